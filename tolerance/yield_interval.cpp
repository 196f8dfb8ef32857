#include "tolerance/yield_interval.h"

#include <algorithm>
#include <cmath>

namespace tran {

Interval wilson_interval(std::int64_t passed, std::int64_t total) {
  constexpr double z = 1.959963984540054;  // the two-sided 95% quantile of the normal
  const double n = static_cast<double>(total);
  const double p = static_cast<double>(passed) / n;
  const double z2n = z * z / n;
  const double centre = (p + z2n / 2) / (1 + z2n);
  const double half = z * std::sqrt(p * (1 - p) / n + z2n / (4 * n)) / (1 + z2n);
  // At p = 0 or 1 one end is the exact bound; rounding must not cross it.
  return {std::clamp(passed == 0 ? 0.0 : centre - half, 0.0, 1.0),
          std::clamp(passed == total ? 1.0 : centre + half, 0.0, 1.0)};
}

}  // namespace tran
