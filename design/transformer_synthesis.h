// Textbook stepped transformers from R1 to R2 for a band, as starts of a
// design, and the equal-ripple bound a design is measured against.
#pragma once

#include "design/circuit_physics.h"

namespace tran::design {

// The impedances (ohm) of the maximally flat (binomial) transformer of `n`
// sections (1 to 9) from R1 to R2 (ohm, > 0): ln(Z(i+1)/Z(i)) =
// 2^-n C(n, i) ln(R2/R1), the logarithmic form that keeps Z(n+1) = R2
// exactly.
Lines binomial_transformer(int n, double R1, double R2);

// The impedances (ohm) of the equal-ripple (Chebyshev) transformer of `n`
// sections (1 to 9) from R1 to R2 for the band fmin..fmax (MHz,
// 0 < fmin < fmax): ideal quarter-wave sections at the band's centre
// without step capacitances, whose |S11| over the band has n + 1 equal
// maxima. Synthesised in the logarithmic form and then made exact by the
// minimax design of the impedances on those ideal sections.
Lines chebyshev_transformer(int n, double R1, double R2, double fmin, double fmax);

// Lengths (mm) a quarter wave at the band's centre in `physics`, for each
// of lines.sections.
void quarter_wave_lengths(Lines& lines, const CircuitPhysics& physics, double fmin, double fmax);

// The least largest |S11|^2 over fmin..fmax (0 <= fmin < fmax, MHz) of `n`
// commensurate sections (0 to 9) without step capacitances from R1 to R2:
// the Chebyshev transformer's k^2 / (1 + k^2), k^2 = ((R - 1)^2 / (4R)) /
// T_n(1 / cos theta_m)^2 with R = R2/R1 and theta_m = (pi/2) fmin / f0,
// f0 = (fmin + fmax)/2. For n = 0 the bare step.
double equal_ripple_bound(int n, double R1, double R2, double fmin, double fmax);

}  // namespace tran::design
