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

// The junction from line Z1 (port 1) to line Z2 (port 2) at the angular
// frequency omega (rad/s): the shunt capacitance C (F) at the junction plane,
// referred to Z1, then the impedance step.
FieldTwoPort junction(double Z1, double Z2, double C, double omega);

// Cascade of a followed by b; the result replaces b.
void cascade(const FieldTwoPort& a, FieldTwoPort& b);

// Cut-off frequency (MHz) of the first higher-order mode, TE11, of the air
// line of impedance Z (ohm, > 0) with outer diameter D (mm): the lowest root
// of the cross product of the derivatives of the Bessel functions of order 1.
double te11_cutoff(double Z, double D);

}  // namespace tran::field
