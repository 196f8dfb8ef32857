// Reciprocal two-ports and the routines of the circuit model.
//
// A two-port is the triple (S11, S21, S22) of scattering parameters, each
// port referred to the characteristic impedance of its own line; S12 equals
// S21 and is not carried. Port 1 faces the input end of the structure.
// Units: impedances in ohms, lengths in mm, capacitances in farads, angular
// frequencies in 10^6 rad/s (2*pi*f with f in MHz).
#pragma once

#include "model/numeric.h"

namespace tran {

struct TwoPort {
  Complex S11;
  Complex S21;
  Complex S22;
};

// The matched lossless through-connection.
inline constexpr TwoPort kThrough{{0, 0}, {1, 0}, {0, 0}};

// Cascade of A (SA..) followed by B (SB..); the result replaces B. Stores the
// denominator DS = 1 - SA22*SB11 in single precision, then each result.
void GRAF(const Complex& SA11, const Complex& SA21, const Complex& SA22, Complex& SB11,
          Complex& SB21, Complex& SB22);

// Step capacitance C (F) of the junction of two air lines of impedances R1 and
// R2 (ohm) under one outer conductor of diameter B (mm). The correction term
// uses the diameter ratio of the R1 line, so the order of R1 and R2 matters.
void VCS(const real& R1, const real& R2, real& C, const real& B);

// The shunt capacitance C (F) between two lines of impedance R (ohm) at the
// angular frequency FC.
void MATRCAP(const real& C, const real& FC, const real& R, Complex& S11, Complex& S21,
             Complex& S22);

// Junction from line R1 (port 1) to line R2 (port 2), with the shunt
// capacitance C in front of the step when DIAM1 is not 0.
void TRCAP(const real& R1, const real& R2, const real& C, const real& FC, Complex& S11,
           Complex& S21, Complex& S22);

// The pieces TRCAP is made of, so that the walk along a structure can keep
// what does not depend on the frequency.

// The inner diameter of the air line of impedance Z (ohm) under the outer
// conductor B, in the unit of B: B exp(-Z/60).
real inner_diameter(const real& Z, const real& B);

// VCS once the inner diameters D1 (of the R1 line) and D2 are known.
void step_capacitance(const real& D1, const real& D2, real& C, const real& B);

// The characteristic admittance 1/R (S) that MATRCAP refers the capacitance to.
real shunt_admittance(const real& R);

// MATRCAP once its admittance Y = 1/R is known.
void shunt_capacitance(const real& C, const real& FC, const real& Y, TwoPort& shunt);

// The bare impedance step from R1 to R2, independent of the frequency.
TwoPort impedance_step(const real& R1, const real& R2);

}  // namespace tran
