// The fonts and colours the pictures share.
#pragma once

namespace tran {

inline constexpr const char* kFont = "DejaVu Sans, Helvetica, Arial, sans-serif";
inline constexpr const char* kOhm = "\xCE\xA9";
inline constexpr const char* kCurve = "#1f4e9c";       // the response's curve
inline constexpr const char* kBandColour = "#d9480f";  // the band's part of a trace

}  // namespace tran
