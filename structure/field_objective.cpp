/*
 * Takes the largest |S11| of the trial structure over the band points, with an early stop at the
 * threshold.
 */
#include "structure/field_objective.h"

#include <complex>

#include "structure/band_points.h"
#include "structure/field_circuit_model.h"
#include "structure/field_walk.h"

namespace tran {

void FieldObjective::evaluate(real& F, const real& F0) const {
  F = 0;
  BandMaximum band;
  // The junctions' steps once for the six points.
  const FieldStructure structure({CLF.R1, CLF.DIAM1, COMMQQ.IMAX, OPT1.PAR, OPT1.DPAR}, sigma_);
  for (int M = 1; M <= kBandPoints; ++M) {
    const real RM = static_cast<real>(std::abs(structure.at(field_band_point(M)).S11));
    const bool stop = band.stops_at(RM, F0);
    // Copied out before the stop is acted on, so an early return also hands back the value.
    F = band.F;
    if (stop) return;
  }
}

}  // namespace tran
