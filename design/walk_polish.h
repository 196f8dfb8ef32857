// The last step of the design of a part: a minimax on the exact walk
// itself. The design steers by its physics (design/part_steps.h: each
// junction a lumped capacitance), and the part's walk cascades junctions
// that stand close as one network; where the two differ (a thin bead, its
// faces a few mm apart) the physics' optimum lies a little off the walk's.
// From the best design, NLopt's derivative-free COBYLA bounds |S11| of the
// walk at a fixed grid of the band (the design then judges its result by
// the walk's continuous worst, as every other).
#pragma once

#include "design/minimax.h"
#include "structure/circuit_model.h"

namespace tran::design {

// `from` (within the bounds of `problem`'s variables and its length budget)
// with the worst |S11| of `model`'s walk at `grid` points of the band
// lowered, in at most `most_walks` evaluations of the grid (each of the
// structure of the problem state with the lengths and impedances of the
// lines). Faults of the walk end the search at the last point it could
// evaluate; the result keeps the bounds and the budget.
Lines minimax_on_walk(CircuitModel& model, const MinimaxProblem& problem, const Lines& from,
                      int grid, int most_walks);

}  // namespace tran::design
