/*
 * Judges sweep points against the band in the problem state, both ends included.
 */
#include "plot/response_points.h"

#include "structure/problem_state.h"

namespace tran::picture {

bool has_band() { return CLF.FMIN < CLF.FMAX; }
bool in_band(real F) { return has_band() && CLF.FMIN <= F && F <= CLF.FMAX; }

real magnitude(const Complex& z) { return store(xabs(z)); }

std::optional<std::size_t> worst_point(std::span<const ResponsePoint> sweep) {
  std::optional<std::size_t> worst;
  real worst_m = -1;
  for (std::size_t k = 0; k < sweep.size(); ++k) {
    // Without a band in_band is false everywhere, so has_band is asked first.
    if (has_band() && !in_band(sweep[k].F)) continue;
    const real m = magnitude(sweep[k].s.S11);
    // Strictly greater: the first of equal points wins.
    if (m > worst_m) {
      worst_m = m;
      worst = k;
    }
  }
  return worst;
}

}  // namespace tran::picture
