// --design=yield: design centring. The section values whose yield at --goal
// under the tolerances of --tolerance is highest, every candidate judged by
// the same samples as the tolerance analysis after the run (common random
// numbers: sample n's deviations come from the seed and n alone), so the
// result is deterministic and the same on any number of threads.
#pragma once

#include <cstdint>
#include <optional>

#include "design/design_outcome.h"
#include "design/design_request.h"
#include "display/text_screen.h"
#include "structure/circuit_model.h"
#include "structure/problem_state.h"

namespace tran::design {

// The minimax design (run_design) as the start, then the values that raise
// a smoothed yield (each sample's margin over the goal through a logistic
// function of narrowing width), by SLSQP with the derivatives of each
// sample's worst point; a candidate is taken only when more samples pass,
// so the design is never worse in yield than the minimax design. Leaves the
// design in PAR/DPAR and `outcome` (prepare_run's) as run_design does, with
// its yield.
void run_yield_design(const DesignRequest& request, CircuitModel& model, TextScreen& screen,
                      DesignOutcome& outcome);

}  // namespace tran::design
