// The frequencies at which the structure is evaluated: the angular frequency
// of a frequency, and the six equally spaced points of the band FMIN..FMAX
// that the objective rates, as each model forms them.
#pragma once

#include "structure/problem_state.h"

namespace tran {

// The angular frequency (10^6 rad/s) of the frequency F (MHz), as the walk
// takes it: F 2 PI, in extended precision, stored. Faults: an overflow
// beyond the single range (F above about 5e37 MHz).
real angular_frequency(const xreal& F);

// Band point M (1 to kBandPoints) of the classic objective (MHz), in extended
// precision: FMIN + (M - 1) DF with the stored step DF = (FMAX - FMIN)/5.
xreal band_point(int M);

// Its angular frequency as the classic objective evaluates it.
inline real band_point_angular_frequency(int M) { return angular_frequency(band_point(M)); }

// Band point M of the field objective (MHz), in double precision:
// FMIN + (M - 1)(FMAX - FMIN)/5.
double field_band_point(int M);

}  // namespace tran
