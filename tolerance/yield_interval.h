// The confidence interval of a yield estimated from a sample.
#pragma once

#include <cstdint>

namespace tran {

struct Interval {
  double low = 0;  // share, 0 to 1
  double high = 0;
};

// The Wilson score interval at 95% (z = 1.959963984540054) for `passed`
// successes among `total` trials (total > 0, 0 <= passed <= total). Unlike
// the normal approximation it stays within [0, 1] and is not empty at 0 or
// all successes.
Interval wilson_interval(std::int64_t passed, std::int64_t total);

}  // namespace tran
