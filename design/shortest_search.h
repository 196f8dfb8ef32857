// The search of --design=shortest: the least total length whose continuous
// worst in band by the exact walk meets the goal, as one constrained problem
// (minimise the sum of the varied lengths subject to |S11|^2 at the grid and
// the located maxima at most the goal's) solved from spread starts around
// the minimax design.
#pragma once

#include <cmath>

#include "design/circuit_physics.h"
#include "design/design_outcome.h"
#include "design/minimax.h"
#include "design/workshop_limits.h"
#include "structure/circuit_model.h"

namespace tran::design {

// A design as the problem state stores it, with its exact worst in band.
struct StoredDesign {
  RealArray10 PAR, DPAR;
  ExactWorst worst;
  double db() const { return -20 * std::log10(worst.magnitude); }
};

struct ShortestFound {
  StoredDesign design;
  int starts = 0;  // starts the search solved from
};

// The shortest design meeting goal_db (dB of return loss) at every point of
// the band by `model`'s exact walk, within `bounds`, no longer than `longest`
// (a design that meets it: the minimax design within the limits, returned
// when nothing shorter meets the goal). `problem` is the minimax design's
// problem (its variables and bounds), its start `longest`'s lines. The
// first solves run on `threads` threads (1 or more), the result the same
// on any number. Faults: SolverFailure (design/slsqp.h).
ShortestFound shortest_search(CircuitModel& model, const CircuitPhysics& physics,
                              const SectionBounds& bounds, const MinimaxProblem& problem,
                              const StoredDesign& longest, double goal_db, int threads);

}  // namespace tran::design
