// The closed-form equal-ripple (Chebyshev) bound of ideal quarter-wave
// transformers, the independent figure the design's counts are tested on.
#pragma once

#include <cmath>
#include <numbers>

namespace tran::testing {

// The best worst return loss (dB) n ideal quarter-wave sections reach from
// R1 to R2 (ohm) over fmin..fmax (MHz), the quarter waves at the band's centre.
inline double bound_db(int n, double R1, double R2, double fmin, double fmax) {
  const double R = R2 / R1;
  const double x = 1 / std::cos(std::numbers::pi / 2 * fmin / ((fmin + fmax) / 2));
  const double T = std::cosh(n * std::acosh(x));
  const double k2 = (R - 1) * (R - 1) / (4 * R) / (T * T);
  return -10 * std::log10(k2 / (1 + k2));
}

}  // namespace tran::testing
