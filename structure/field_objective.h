// The objective of the field model.
#pragma once

#include "base/numeric.h"
#include "structure/trial_objective.h"

namespace tran {

// CELF's contract with the field model: F receives the largest |S11| of the
// structure in PAR/DPAR at six equally spaced points of the band FMIN..FMAX
// (MHz), unless a point's |S11| reaches the threshold F0; then F is that
// point's value and the later points are not evaluated. The points and |S11|
// are computed in double precision; each |S11| is rounded to single
// precision, the precision the optimiser keeps its values in. The lines have
// the conductor loss of `sigma` (S/m) above 0, the model's materials.
class FieldObjective final : public TrialObjective {
 public:
  explicit FieldObjective(double sigma = 0) : sigma_(sigma) {}
  void evaluate(real& F, const real& F0) const override;

 private:
  double sigma_;  // S/m; 0: lossless
};

}  // namespace tran
