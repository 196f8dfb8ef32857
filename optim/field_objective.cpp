/*
 * Scores the point in PAR/DPAR across the band, giving up early against F0.
 */
#include "optim/field_objective.h"

#include "optim/celf.h"
#include "structure/field_circuit_model.h"

namespace tran {

void field_objective(real& F, const real& F0) {
  F = 0;
  BandMaximum band;
  for (int M = 1; M <= kBandPoints; ++M) {
    const real RM = field_band_point_reflection(M, OPT1.PAR, OPT1.DPAR);
    const bool stop = band.stops_at(RM, F0);
    // Set before the return, so a stopped trial still reports its F.
    F = band.F;
    if (stop) return;
  }
}

}  // namespace tran
