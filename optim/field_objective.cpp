#include "optim/field_objective.h"

#include <complex>

#include "driver/field_walk.h"
#include "optim/celf.h"

namespace tran {

void field_objective(real& F, const real& F0) {
  const double fmin = CLF.FMIN;
  const double step = (static_cast<double>(CLF.FMAX) - fmin) / (kBandPoints - 1);
  F = 0;
  BandMaximum band;
  for (int M = 1; M <= kBandPoints; ++M) {
    const double f = fmin + (M - 1) * step;
    const real RM = static_cast<real>(std::abs(field_walk(f).S11));
    const bool stop = band.stops_at(RM, F0);
    F = band.F;
    if (stop) return;
  }
}

}  // namespace tran
