// The optimiser: a reproducible random search with relative steps that
// minimises the objective over the lengths PAR and impedances DPAR.
#pragma once

#include "display/text_screen.h"
#include "optim/celf.h"
#include "optim/optimiser_stop.h"
#include "optim/search_threads.h"

namespace tran {

// Searches from the point in PAR/DPAR and leaves the best point there; shows
// its progress on the screen. A trial whose objective exceeds 100 ends the
// run (OptimiserStop); unusable control values are rejected before anything
// is shown (UnusableControlValues). Each call is a search of its own, from the
// generator's start value; with SearchObjective::celf() its batches run on
// `threads` threads, to the same result.
void FFMK(TextScreen& screen, const SearchObjective& objective = SearchObjective::celf(),
          int threads = processor_threads());

}  // namespace tran
