// The band's worst |S11| by the exact walk of the chosen model: the figure
// every design is judged by and reported with.
#pragma once

#include "design/design_outcome.h"
#include "structure/circuit_model.h"
#include "structure/problem_state.h"

namespace tran::design {

// The largest |S11| by `model`'s walk over FMIN..FMAX (FMIN < FMAX) of the
// structure of the problem state with the
// lengths PAR and impedances DPAR (DPAR(IMAX+1) = R2), located as a
// continuous maximum: the exact walk on a dense grid of the band, each local
// maximum refined by golden sections on single-precision frequencies until
// they meet, so well within 0.01 dB. Faults: those of the walk.
ExactWorst exact_band_worst(CircuitModel& model, const RealArray10& PAR, const RealArray10& DPAR);

}  // namespace tran::design
