#include "optim/celf.h"

#include "structure/junction_walk.h"

namespace tran {

real band_point_reflection(JunctionWalk& walk, int M, const RealArray10& PAR,
                           const RealArray10& DPAR) {
  const real DF = store(quot(static_cast<xreal>(CLF.FMAX) - CLF.FMIN, 5));
  const real FC = store(((static_cast<xreal>(M - 1) * DF + CLF.FMIN) * COMMQQ.PI) * 2);
  const TwoPort s = walk.walk(FC, M - 1, PAR, DPAR);
  return store(xabs(s.S11));
}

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
