// The optimiser: a reproducible random search with relative steps that
// minimises the objective over the lengths PAR and impedances DPAR.
#pragma once

#include "optim/celf.h"
#include "optim/optimiser_stop.h"
#include "optim/text_screen.h"

namespace tran {

// Searches from the point in PAR/DPAR and leaves the best point there; shows
// its progress on the screen. A trial whose objective exceeds 100 ends the
// run (OptimiserStop); unusable control values are rejected before anything
// is shown (UnusableControlValues).
void FFMK(TextScreen& screen, Objective objective = CELF);

// How many threads the search with CELF may evaluate the trials of a batch
// on: 0 (the default) as many as there are processors to run on, 1 one trial
// after another. The result is the same in every case, to the bit.
void set_search_threads(int threads);

}  // namespace tran
