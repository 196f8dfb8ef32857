// The field model: a second circuit model of the transition, chosen in place
// of the classic one. It keeps the classic topology (at each junction a shunt
// capacitance in front of the impedance step, a delay along each section) and
// computes in double precision throughout, with the step capacitance of the
// field solution of the coaxial step (tabulated), the speed of light
// 299,792,458 m/s and pi to full precision.
//
// Units: impedances in ohms, lengths and diameters in mm, frequencies in MHz,
// capacitances in farads.
#pragma once

#include <complex>

namespace tran::field {

inline constexpr double kPi = 3.141592653589793238462643383279502884;
inline constexpr double kSpeedOfLight = 299792458.0;   // m/s, exact
inline constexpr double kEpsilon0 = 8.8541878128e-12;  // F/m
inline constexpr double kMu0 = 1.25663706212e-6;       // H/m
// The wave impedance of free space, eta0 = 1 / (eps0 c) (ohm), and the
// impedance of an air line per neper of ln(D/d): Z = (eta0 / 2 pi) ln(D/d),
// eta0 / 2 pi = 59.9585 ohm (the classic model rounds it to 60).
inline constexpr double kFreeSpaceImpedance = 1 / (kEpsilon0 * kSpeedOfLight);
inline constexpr double kAirLineImpedancePerNeper = kFreeSpaceImpedance / (2 * kPi);

using Cplx = std::complex<double>;

// A reciprocal two-port (S12 = S21), each port referred to its own line.
struct FieldTwoPort {
  Cplx S11{0, 0};
  Cplx S21{1, 0};
  Cplx S22{0, 0};
};

// Step capacitance per unit width, divided by eps0, of a parallel-plate line
// whose spacing changes in the ratio alpha (0 < alpha <= 1) at a step of one
// plate; 0 for alpha = 1. Exact (conformal mapping) for the static field.
double parallel_plate_step(double alpha);

// 2 pi P(alpha) with alpha the ratio of the gaps b - a of the lines of
// impedances Z1 and Z2 (ohm, > 0): the step capacitance / (eps0 b) of the
// junction in the limit of thin gaps, the shape the table is relative to.
double thin_gap_step(double Z1, double Z2);

// Step capacitance / (eps0 b) of the junction of two air lines of impedances
// Z1 and Z2 (ohm, > 0) under one outer conductor of radius b, from the table:
// the same for (Z1, Z2) and (Z2, Z1), 0 for Z1 = Z2. With both impedances in
// 5..200 ohm it follows the field solution to better than 0.05%. Outside the
// table the ratio to the thin-gap shape is taken at the table's nearest edge
// (and for steps below 0.01 ohm at 0.01 ohm), which keeps the value
// continuous and of the right order.
double normalised_step_capacitance(double Z1, double Z2);

// Step capacitance (F) of that junction under an outer conductor of diameter
// D (mm).
double step_capacitance(double Z1, double Z2, double D);

// The step between the lines Z1 and Z2 (ohm, > 0) under an outer conductor
// of diameter D (mm, >= 0) as the walk needs it at every frequency: the
// static capacitance of step_capacitance and what its rise with frequency
// takes (model/step_rise_table.h). All 0 for Z1 = Z2 or D = 0.
struct FieldStep {
  double C0 = 0;       // F, static
  double omega01 = 0;  // rad/s, the TM01 cut-off of the wider gap (from the table)
  double c[6] = {};    // the fit's coefficients
};
FieldStep field_step(double Z1, double Z2, double D);

// The step capacitance (F) at the angular frequency omega (rad/s, >= 0):
// C0 (1 + rho), rho the mode matching rise (within 1e-4 of C0 of the mode
// matching solution up to 95% of the TM01 cut-off; held at its value there
// above). Equals C0 at omega = 0. The rise holds for impedances of the table
// (5 to 200 ohm); outside it, that of the nearest edge is taken.
double capacitance_at(const FieldStep& step, double omega);

// The slope d capacitance_at / d omega (F s/rad) of the same fit, for the
// group delay; 0 where the rise is held (from 95% of the TM01 cut-off on).
double capacitance_slope_at(const FieldStep& step, double omega);

// The junction from line Z1 (port 1) to line Z2 (port 2) at the angular
// frequency omega (rad/s): the shunt capacitance C (F) at the junction plane,
// referred to Z1, then the impedance step.
FieldTwoPort junction(double Z1, double Z2, double C, double omega);

// The same junction between lines of complex characteristic impedances Z1
// and Z2 (ohm, real parts > 0), each port referred to its own line by waves
// a = (V + Z I) / (2 sqrt(Z)), so that S21 = S12 and the cascade below holds.
// For real impedances the values equal those of the real junction up to
// rounding.
FieldTwoPort junction(Cplx Z1, Cplx Z2, double C, double omega);

// The same with a complex shunt "capacitance" C: the admittance j omega C,
// lossy where C has an imaginary part (a junction above a TM cut-off,
// model/field/coax_modes.h).
FieldTwoPort junction(Cplx Z1, Cplx Z2, Cplx C, double omega);

// An air line of impedance Z (ohm, > 0, as lossless) and outer diameter D
// (mm, > 0), both conductors of conductivity sigma (S/m, > 0), at the
// angular frequency omega (rad/s, > 0), with the skin effect: surface
// resistance Rs = sqrt(omega mu0 / (2 sigma)), series resistance R' = Rs (1/a
// + 1/b) / (2 pi) and as much internal reactance, inner radius a = b exp(-Z /
// 60). Its characteristic impedance sqrt((R' (1 + j) + j omega L') / (j omega
// C')) and propagation constant gamma = alpha + j beta (1/m) with L' = Z / c,
// C' = 1 / (Z c). alpha is close to R' / (2 Z).
struct LossyLine {
  Cplx Zc;
  Cplx gamma;
};
LossyLine lossy_line(double Z, double D, double sigma, double omega);

// The slopes d Zc / d omega (ohm s/rad) and d gamma / d omega (s/m) of
// lossy_line at the same arguments, for the group delay: R' grows as
// sqrt(omega), so d series / d omega = (1 + j) R' / (2 omega) + j L'.
LossyLine lossy_line_slope(double Z, double D, double sigma, double omega);

// Cascade of a followed by b; the result replaces b.
void cascade(const FieldTwoPort& a, FieldTwoPort& b);

// Cut-off frequency (MHz) of the first higher-order mode, TE11, of the air
// line of impedance Z (ohm, > 0) with outer diameter D (mm): the lowest root
// of the cross product of the derivatives of the Bessel functions of order 1.
double te11_cutoff(double Z, double D);

// k b at the TE11 cut-off of a line with a / b = c (0 <= c < 1): the lowest
// root of the Bessel cross product.
double te11_root(double c);

// The TE11 and TM01 cut-offs (MHz) of a line of inner and outer diameters d
// and D (mm, 0 < d < D) filled with the relative permittivity er: the air
// line's divided by sqrt(er).
struct LineCutoffs {
  double te11 = 0, tm01 = 0;
};
LineCutoffs line_cutoffs(double d, double D, double permittivity);

// Cut-off frequency (MHz) of the lowest TM mode, TM01, of the same line: the
// lowest root of J0(k a) Y0(k b) - Y0(k a) J0(k b). Every step of the inner
// conductor excites it, concentric or not. Higher than the TE11 cut-off;
// close to c / (2 (b - a)) for a narrow gap.
double tm01_cutoff(double Z, double D);

// The factor (0 to 1) by which the TM01 field of a junction has decayed
// after a length L (mm, >= 0) of the line of impedance Z (ohm) and outer
// diameter D (mm) at the frequency f (MHz): exp(-L sqrt(kc^2 - k^2)); 1 at
// and above the cut-off, where it does not decay.
double tm01_decay(double Z, double D, double L, double f);

}  // namespace tran::field
