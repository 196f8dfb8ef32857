/*
 * Scores the trial structure held in the problem state: a geometric check first, then the model's
 * reflection at one band point after another until the threshold stops it.
 */
#include "structure/part_objective.h"

#include <algorithm>

#include "structure/band_points.h"
#include "structure/field_circuit_model.h"
#include "structure/part_walk.h"
#include "structure/problem_state.h"

namespace tran {

namespace {

// Whether the lines of `s` under `g` share an annulus at every junction.
bool every_junction_open(const Structure& s, const PartGeometry& g) {
  for (int j = 1; j <= s.IMAX + 1; ++j) {
    const field::CoaxRegion left = line_region(s, g, j - 1), right = line_region(s, g, j);
    // Strict, so touching radii fail: 1 to 3 beside 3 to 5 compares 3 < 3.
    if (!(std::max(left.a, right.a) < std::min(left.b, right.b))) return false;
  }
  return true;
}

}  // namespace

PartObjective::PartObjective(const ModelSetup& setup)
    : model_(make_field_model(setup)), geometry_(setup.geometry) {}

void PartObjective::evaluate(real& F, const real& F0) const {
  F = 0;
  if (!every_junction_open({CLF.R1, CLF.DIAM1, COMMQQ.IMAX, OPT1.PAR, OPT1.DPAR}, geometry_)) {
    F = 1;
    return;
  }
  BandMaximum band;
  for (int M = 1; M <= kBandPoints; ++M) {
    const real RM = model_->band_point_reflection(M, OPT1.PAR, OPT1.DPAR);
    const bool stop = band.stops_at(RM, F0);
    // Copied before the stop is tested, so an early return still hands back this point's value.
    F = band.F;
    if (stop) return;
  }
}

}  // namespace tran
