// The design mode: the minimax design of the section values in place of the
// random search, from several starts, judged by the exact walk of the chosen
// model; and the synthesised starts of --start for either.
#pragma once

#include <optional>
#include <string>
#include <vector>

#include "design/design_outcome.h"
#include "design/design_request.h"
#include "design/exact_band.h"
#include "design/minimax.h"
#include "design/workshop_limits.h"
#include "display/text_screen.h"
#include "structure/circuit_model.h"

namespace tran::design {

// After tran.dat has been read: refuses (InputRejected, before anything is
// written) a limit that needs DIAM1 when it is 0, and, for --design, OPTREG
// 0, a band that is not 0 <= FMIN < FMAX or impedances R1, R2 that are not
// positive; puts the synthesised start of `request.start` into PAR/DPAR
// (values that the masks hold fixed in mode 3 stay as read; with OPTREG 0
// every value is replaced); and takes the start's worst in band. Returns
// the run's outcome as far as it is known: the start, its notes and worst.
DesignOutcome prepare_run(const DesignRequest& request, CircuitModel& model);

// The design: varies what OPTREG and the masks allow, within the search's
// floor of 5 ohm, lengths of 0 or more and the workshop limits, to make the
// largest |S11| over the band as small as possible under `model`.
// Leaves the best design in PAR/DPAR, never worse over the band by the exact
// walk than the start (brought within the limits). On a terminal (`screen`
// draws) a design that takes over half a second shows its progress on row
// 11. Faults of the exact walk at the start travel on; a design whose exact
// walk faults is not taken. `outcome` is prepare_run's, which the design
// completes (its starts, the worsts, the notes on the floors).
void run_design(const DesignRequest& request, CircuitModel& model, TextScreen& screen,
                DesignOutcome& outcome);

// The chosen model's physics for the problem state's R1, R2 and DIAM1.
CircuitPhysics physics_of(const CircuitModel& model);

// The design problem of the problem state under `bounds`: the start its
// values, the variables what OPTREG and the masks allow, the band and the
// length budget. Raises InputRejected for a budget below what the fixed
// lengths and the least length need.
MinimaxProblem design_problem(const SectionBounds& bounds);

// After the run (the design or the search): the final values' notes on the
// limits, in `outcome`.
void note_final_values(const DesignRequest& request, const CircuitModel& model,
                       DesignOutcome& outcome);

}  // namespace tran::design
