// The frequency list of a sweep given as START:STOP:POINTS, shared by the
// outputs beyond the report.
#pragma once

#include <cstdint>
#include <optional>
#include <vector>

#include "base/numeric.h"

namespace tran {

// Equally spaced frequencies (MHz) from start to stop inclusive.
struct SweepSpec {
  double start = 0;
  double stop = 0;
  std::int32_t points = 0;
};

// sweep.points values (MHz) equally spaced from sweep.start to sweep.stop
// inclusive, each rounded to single precision as a stored frequency. The
// first is start and the last stop, exactly as single values; the list never
// decreases (neighbours may coincide in single precision when the spacing is
// below its resolution). Needs points >= 2 and finite start <= stop; any other
// sweep gives an empty list.
std::vector<real> sweep_frequencies(const SweepSpec& sweep);

// The dense sweep of the band: kBandSweepPoints values from FMIN to FMAX of
// the problem state (empty unless FMIN < FMAX). The summary's worst over the
// band and the picture's worst in band are taken over it.
constexpr std::int32_t kBandSweepPoints = 1001;
std::vector<real> band_sweep_frequencies();

// The frequencies of `sweep` when given (--sweep), otherwise F(1..NEF) of the
// problem state. The report itself always keeps the file's list.
std::vector<real> output_frequencies(const std::optional<SweepSpec>& sweep);

}  // namespace tran
