// The objective: the largest input reflection |S11| of the structure in
// PAR/DPAR at six equally spaced points of the band FMIN..FMAX (MHz).
#pragma once

#include "model/numeric.h"

namespace tran {

// F receives the band maximum, unless a point's |S11| reaches the threshold
// F0 (RM >= F0): then F is that point's value and the later points are not
// evaluated. F0 is only read.
void CELF(real& F, const real& F0);

// The objective as the optimiser sees it, replaceable for testing.
using Objective = void (*)(real& F, const real& F0);

}  // namespace tran
