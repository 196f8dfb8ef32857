// The objective of one trial of the search as an object, so that a model
// gives the search its own (CircuitModel::objective), made with its
// materials, and the band maximum every objective builds point by point.
#pragma once

#include "base/numeric.h"

namespace tran {

// The objective of one trial as the search sees it, CELF's contract: F
// receives the objective of the trial in PAR/DPAR against the threshold F0.
// An object, so that a model's state (its materials) reaches it.
class TrialObjective {
 public:
  virtual ~TrialObjective() = default;
  virtual void evaluate(real& F, const real& F0) const = 0;
};

// The objective built up point by point: the largest |S11| so far, and the
// stop at the first point whose |S11| reaches the threshold. The one place
// of that rule, for every way the objective is evaluated.
struct BandMaximum {
  real F = 0;
  // Takes the |S11| of the next point; true when the evaluation stops there.
  bool stops_at(real RM, real threshold) {
    if (!(threshold > RM)) {
      F = RM;
      return true;
    }
    if (F <= RM) F = RM;
    return false;
  }
};

}  // namespace tran
