/*
 * Builds frequency lists from a sweep's ends and point count or from the problem state; an
 * unusable sweep gives an empty list, not a fault.
 */
#include "structure/sweep_frequencies.h"

#include <cmath>

#include "structure/problem_state.h"
#include "structure/response.h"

namespace tran {

std::vector<real> sweep_frequencies(const SweepSpec& sweep) {
  std::vector<real> F;
  // A single point would make `last` 0 and k / last 0/0.
  if (sweep.points < 2 || !std::isfinite(sweep.start) || !std::isfinite(sweep.stop) ||
      !(sweep.start <= sweep.stop)) {
    return F;
  }
  F.reserve(static_cast<std::size_t>(sweep.points));
  // A double, so k / last keeps its fraction: with 5 points, k = 1 gives 0.25.
  const double last = sweep.points - 1;
  for (std::int32_t k = 0; k < sweep.points; ++k) {
    // lerp is exact at both ends and monotonic in between.
    F.push_back(static_cast<real>(std::lerp(sweep.start, sweep.stop, k / last)));
  }
  return F;
}

std::vector<real> band_sweep_frequencies() {
  if (!(CLF.FMIN < CLF.FMAX)) return {};
  return sweep_frequencies({CLF.FMIN, CLF.FMAX, kBandSweepPoints});
}

std::vector<real> output_frequencies(const std::optional<SweepSpec>& sweep) {
  if (sweep) return sweep_frequencies(*sweep);
  return listed_frequencies();
}

}  // namespace tran
