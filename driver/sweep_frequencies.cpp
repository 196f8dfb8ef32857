#include "driver/sweep_frequencies.h"

#include <cmath>

namespace tran {

std::vector<real> sweep_frequencies(const SweepSpec& spec) {
  std::vector<real> F;
  if (spec.points < 2 || !std::isfinite(spec.start) || !std::isfinite(spec.stop) ||
      !(spec.start <= spec.stop)) {
    return F;
  }
  F.reserve(static_cast<std::size_t>(spec.points));
  const double last = spec.points - 1;
  for (std::int32_t k = 0; k < spec.points; ++k) {
    // lerp is exact at both ends and monotonic in between.
    F.push_back(static_cast<real>(std::lerp(spec.start, spec.stop, k / last)));
  }
  return F;
}

}  // namespace tran
