#include "optim/celf.h"

#include "structure/junction_walk.h"

namespace tran {

void CELF(real& F, const real& F0) {
  static JunctionWalk walk;  // the objective's own capacitances, apart from the sweep's
  F = 0;
  BandMaximum band;
  evaluate_band(walk, OPT1.PAR, OPT1.DPAR, F0, band, [&](real) {
    F = band.F;
    return true;
  });
}

}  // namespace tran
