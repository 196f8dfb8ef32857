// What a tolerance analysis is asked for: the machining tolerances and the
// size of the sample.
#pragma once

#include <cstdint>
#include <optional>

namespace tran {

// Half-widths (mm, 0 or more) of the uniform bands the machined values lie in.
struct ToleranceSpec {
  double length = 0;            // every section length
  double diameter = 0;          // every section's inner diameter
  std::optional<double> outer;  // the outer diameter DIAM1, when given
};

struct ToleranceRequest {
  ToleranceSpec tolerance;
  std::int32_t samples = 1000;  // 1 to kMostSamples
  std::uint64_t seed = 1;       // the same seed gives the same samples
  double goal_db = 20;          // return loss (dB) the whole band must keep
};

inline constexpr std::int32_t kMostSamples = 1000000;

}  // namespace tran
