// The stretch of frequencies around the band's centre where the final
// structure's return loss reaches a goal (the summary's line).
#pragma once

#include "base/numeric.h"
#include "structure/circuit_model.h"

namespace tran {

struct GoalStretch {
  double goal = 20;         // dB
  double width = 0;         // the band's width FMAX - FMIN (MHz)
  real looked_from = 0;     // the first frequency looked at (MHz)
  real looked_to = 0;       // the last (MHz)
  bool found = false;       // some frequency looked at meets the goal
  real from = 0, to = 0;    // the stretch's first and last frequency (MHz)
  bool from_first = false;  // it begins at the first frequency looked at
  bool to_last = false;     // it ends at the last
  bool at_centre = false;   // it holds the point nearest the band's centre
};

// The stretch around the band's centre where the return loss of the
// structure in the problem state is `goal` dB or more, looked for on the
// band (FMIN < FMAX) widened by its width on each side (not below 0) in
// steps of a thousandth of the band; where the centre falls short, the
// widest stretch there (the first of equal ones). Raises the walk's faults,
// with `fault_at` their frequency (MHz).
GoalStretch goal_stretch(CircuitModel& model, double goal, real& fault_at);

}  // namespace tran
