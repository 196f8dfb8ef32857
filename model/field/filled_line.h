// The TEM line with a filling and, optionally, conductor loss: its complex
// line constants, in double precision.
#pragma once

#include "model/field/field_model.h"
#include "model/field/line_filling.h"

namespace tran::field {

// The line of impedance Z (ohm, > 0, as lossless: Z = eta0 / (2 pi sqrt(er))
// ln(b/a)) with outer diameter D (mm, > 0) and the filling f, both
// conductors of conductivity sigma (S/m; 0: lossless conductors), at the
// angular frequency omega (rad/s, > 0). Per metre: L' = Z sqrt(er) / c, C' =
// sqrt(er) / (Z c) (phase velocity c / sqrt(er)), the dielectric's
// conductance G' = omega C' tan(delta), the conductors' resistance R' = Rs
// (1/a + 1/b) / (2 pi) with Rs = sqrt(omega mu0 / (2 sigma)) and as much
// internal reactance, inner radius a = b exp(-Z / (eta0 / (2 pi sqrt(er)))).
// Zc = sqrt((R' (1 + j) + j omega L') / (G' + j omega C')), gamma the square
// root of their product: alpha close to R' / (2 Z) + G' Z / 2, the second
// term the dielectric's pi f sqrt(er) tan(delta) / c.
LossyLine filled_line(double Z, double D, const LineFilling& f, double sigma, double omega);

// The slopes d Zc / d omega (ohm s/rad) and d gamma / d omega (s/m) of
// filled_line at the same arguments, for the group delay.
LossyLine filled_line_slope(double Z, double D, const LineFilling& f, double sigma, double omega);

// The dielectric's attenuation (Np/m) at the frequency f (MHz): pi f
// sqrt(er) tan(delta) / c.
double dielectric_attenuation(const LineFilling& filling, double f);

}  // namespace tran::field
