/*
 * Supplies the output frequencies, from an equally spaced sweep if one is given and otherwise from
 * the listed ones.
 */
#include "driver/output_frequencies.h"

#include "driver/response.h"

namespace tran {

std::vector<real> sweep_frequencies(const SweepSpec& sweep) {
  std::vector<real> F;
  // Leaving here also keeps `last` from being 0 as a divisor.
  if (sweep.points < 2) return F;
  F.reserve(static_cast<std::size_t>(sweep.points));
  const double span = sweep.stop - sweep.start;
  const std::int32_t last = sweep.points - 1;
  for (std::int32_t k = 0; k < last; ++k) {
    // From 0 to 10 with 5 points, `last` is 4 and this gives 0, 2.5, 5 and 7.5.
    F.push_back(static_cast<real>(sweep.start + span * k / last));
  }
  F.push_back(static_cast<real>(sweep.stop));
  return F;
}

std::vector<real> output_frequencies(const Options& options) {
  if (options.sweep) return sweep_frequencies(*options.sweep);
  return listed_frequencies();
}

}  // namespace tran
