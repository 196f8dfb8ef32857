#include "optim/celf.h"

#include "driver/junction_walk.h"
#include "driver/problem_state.h"

namespace tran {

void CELF(real& F, const real& F0) {
  static JunctionWalk walk;  // the objective's own capacitances, apart from the sweep's
  F = 0;
  const real DF = store(quot(static_cast<xreal>(CLF.FMAX) - CLF.FMIN, 5));
  for (int M = 1; M <= 6; ++M) {
    const real FC =
        store(((static_cast<xreal>(M - 1) * DF + CLF.FMIN) * COMMQQ.PI) * 2);
    const TwoPort s = walk.walk(FC, M - 1);
    const real RM = store(xabs(s.S11));
    if (!(F0 > RM)) {
      F = RM;
      return;
    }
    if (F <= RM) F = RM;
  }
}

}  // namespace tran
