// --round with --design: the design ended on the machining grid. The values
// are rounded one by one, the bore first, then every inner diameter, then
// every step's position from the input face; after each, the values still
// free are designed again (the minimax) to repair what it cost. Then each
// varied value moves a grid step either way while that lowers the worst in
// band. The result is judged against the design rounded at once, by the
// model's walk over the band's dense sweep, and kept only when better.
#pragma once

#include "design/design_outcome.h"
#include "design/design_request.h"
#include "structure/circuit_model.h"
#include "structure/machining_grid.h"

namespace tran::design {

// Rounds the final design in the problem state to the grid
// `step` (mm): PAR, DPAR and DIAM1 take the kept values, `outcome` the
// figures (the caller has set step, before and before_worst), `design` the
// kept values' worst in band where it has the design's. GridError before
// anything changes when a diameter cannot be rounded.
void round_design_on_grid(const DesignRequest& request, CircuitModel& model, double step,
                          RoundingOutcome& outcome, DesignOutcome& design);

}  // namespace tran::design
