/*
 * Forms the band's frequencies from the problem state, in extended precision or wholly in double.
 */
#include "structure/band_points.h"

namespace tran {

real angular_frequency(const xreal& F) { return store((F * COMMQQ.PI) * 2); }

xreal band_point(int M) {
  // Rounded to single before it is multiplied, so point 6 can miss FMAX slightly.
  const real DF = store(quot(static_cast<xreal>(CLF.FMAX) - CLF.FMIN, kBandPoints - 1));
  return static_cast<xreal>(M - 1) * DF + CLF.FMIN;
}

double field_band_point(int M) {
  const double fmin = CLF.FMIN;
  const double step = (static_cast<double>(CLF.FMAX) - fmin) / (kBandPoints - 1);
  return fmin + (M - 1) * step;
}

}  // namespace tran
