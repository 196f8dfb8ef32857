// What a tolerance analysis is asked for: the machining tolerances and the
// size of the sample.
#pragma once

#include <cstdint>
#include <functional>
#include <optional>

namespace tran {

// What `length` tolerances: each section's length on its own, or each
// step's position from the input face, so that neighbouring lengths move
// together as on a lathe.
enum class LengthTolerance { sections, positions };

// Half-widths (mm, 0 or more) of the bands the machined values lie in.
struct ToleranceSpec {
  double length = 0;            // every section length (or step position)
  double diameter = 0;          // every section's inner diameter
  std::optional<double> outer;  // the outer diameter DIAM1, when given
  LengthTolerance lengths = LengthTolerance::sections;
  double eccentricity = 0;  // the inner conductor's offset from the axis, up to (mm)
};

// How a machined value lies in its band: uniformly, or normally with the
// half-width as three standard deviations (a process capability of 1).
enum class Distribution { uniform, normal };

// The analysis's progress: samples and limits done of all, from any thread.
using ToleranceProgress = std::function<void(std::int64_t done, std::int64_t total)>;

struct ToleranceRequest {
  ToleranceSpec tolerance;
  std::int32_t samples = 1000;  // 1 to kMostSamples
  std::uint64_t seed = 1;       // the same seed gives the same samples
  double goal_db = 20;          // return loss (dB) the whole band must keep
  Distribution distribution = Distribution::uniform;
};

inline constexpr std::int32_t kMostSamples = 1000000;

}  // namespace tran
