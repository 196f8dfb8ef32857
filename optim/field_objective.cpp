#include "optim/field_objective.h"

#include <complex>

#include "driver/field_walk.h"
#include "optim/celf.h"

namespace tran {

double field_band_point(int M) {
  const double fmin = CLF.FMIN;
  const double step = (static_cast<double>(CLF.FMAX) - fmin) / (kBandPoints - 1);
  return fmin + (M - 1) * step;
}

real field_band_point_reflection(int M) {
  return static_cast<real>(std::abs(field_walk(field_band_point(M)).S11));
}

void field_objective(real& F, const real& F0) {
  F = 0;
  BandMaximum band;
  // The junctions' steps once for the six points.
  const FieldStructure structure(OPT1.PAR, OPT1.DPAR);
  for (int M = 1; M <= kBandPoints; ++M) {
    const real RM = static_cast<real>(std::abs(structure.at(field_band_point(M)).S11));
    const bool stop = band.stops_at(RM, F0);
    F = band.F;
    if (stop) return;
  }
}

}  // namespace tran
