// The last step of the design of a part: a minimax on the exact walk
// itself. The design steers by its physics (design/part_steps.h: each
// junction a lumped capacitance), and the part's walk cascades junctions
// that stand close as one network; where the two differ (a thin bead, its
// faces a few mm apart) the physics' optimum lies a little off the walk's.
// From the best design, NLopt's derivative-free COBYLA bounds |S11| of the
// walk at a fixed grid of the band (the design then judges its result by
// the walk's continuous worst, as every other). The outer diameters that
// the part's sections mark free are varied here only: the physics steers
// under the bores as drawn.
#pragma once

#include "design/design_request.h"
#include "design/minimax.h"
#include "structure/circuit_model.h"

namespace tran::design {

// A design on the walk: its lines and the bores and fillings they stand in.
struct WalkDesign {
  Lines lines;
  PartGeometry geometry;
};

// `from` (within the bounds of `problem`'s variables and its length budget)
// with the worst |S11| of `model`'s walk at `grid` points of the band
// lowered, in at most `most_walks` evaluations of the grid (each of the
// structure of the problem state with the lengths and impedances of the
// lines, walked by a copy of `model` that keeps the junctions' solutions at
// nodes kCoarseNodeSpacing apart, structure/part_walk.h). The outer
// diameter of each section whose line in `model`'s geometry is free_outer is
// varied too (mm, each section's inner diameter following from its
// impedance, bore and filling): the bore keeps the
// section's inner diameter at least `limits.min_inner_diameter` and its gap
// (D - d) / 2 at least `limits.min_gap`, and every junction touching it an
// aperture, under each free section's impedance bounded by the search's
// floor alone. `first_step` is the size of the search's first moves, a
// share of each variable's value in `from`. Faults of the walk end the
// search at the best point it could evaluate; the result keeps the bounds
// and the budget. `model` is left with the geometry it came with.
WalkDesign minimax_on_walk(CircuitModel& model, const MinimaxProblem& problem,
                           const WorkshopLimits& limits, const Lines& from, int grid,
                           int most_walks, double first_step = 1e-2);

}  // namespace tran::design
