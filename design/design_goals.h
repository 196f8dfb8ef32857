// The design for the goal a user states instead of the least worst in band:
// the shortest part, or the fewest sections, whose return loss meets --goal
// at every point of the band (the continuous worst, by the exact walk of the
// chosen model), each candidate designed by the minimax (design_run.h).
#pragma once

#include "design/design_outcome.h"
#include "design/design_request.h"
#include "display/text_screen.h"
#include "structure/circuit_model.h"

namespace tran::design {

// request.goal shortest: the file's sections with the least total length
// (within the workshop limits and the default floors) that meets
// request.goal_db: the minimax design within the limits (which shows
// whether any length can), then the least length that meets the goal from
// spread starts around it (design/shortest_search.h).
// request.goal fewest: the fewest sections, 1 to 9, whose minimax design
// from the Chebyshev transformer (every value varied) meets the goal; the
// problem state then has that many sections. Of a part (request.part), its
// run of free sections (design/fewest_run.h) takes 1 to N sections, each
// count designed as run_design designs the part; the model then has the
// chosen count's geometry. InputRejected for a part without such a run.
// When no design meets the goal, the best one found stays in PAR/DPAR and
// the outcome's goal_unmet says how close it came. Leaves `outcome`
// (prepare_run's) as run_design does, with the goal's line.
void run_design_goal(const DesignRequest& request, CircuitModel& model, TextScreen& screen,
                     DesignOutcome& outcome);

}  // namespace tran::design
