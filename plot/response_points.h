// The sweep's points as the picture judges them: in the band or not, |S11|
// as the report writes it, the worst point in the band.
#pragma once

#include <cstddef>
#include <optional>
#include <span>

#include "structure/response.h"

namespace tran::picture {

// Whether the problem state has a band FMIN < FMAX, and F lies in it.
bool has_band();
bool in_band(real F);

// |S11| as the report writes it: computed from the stored parts, then stored.
real magnitude(const Complex& z);

// The worst point of the sweep in the band (without a band: of the whole
// sweep), or none when the sweep does not reach the band.
std::optional<std::size_t> worst_point(std::span<const ResponsePoint> sweep);

}  // namespace tran::picture
