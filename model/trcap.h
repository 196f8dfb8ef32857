// The junction of two coaxial lines: an ideal impedance step with, when step
// capacitances are on (DIAM1 not 0), the junction's shunt capacitance in
// front of it at the same plane.
//
// A junction is built from its frequency-independent parts (the step
// capacitance, the admittance it is referred to, the impedance step) and the
// shunt at the frequency. TRCAP builds it from nothing; a walk that keeps the
// parts of a junction builds it again at another frequency from them. Both go
// through the same routines, so they give the same bits and meet a fault at
// the same operation.
#pragma once

#include "model/two_port.h"

namespace tran {

// The frequency-independent parts of the junction from line R1 (port 1) to
// line R2 (port 2).
struct JunctionParts {
  real C = 0;    // step capacitance (F); 0 without step capacitances
  real Y = 0;    // admittance 1/R1 (S) the capacitance is referred to; 0 without
  TwoPort step;  // the bare impedance step
};

// The characteristic admittance 1/R (S) of the line of impedance R (ohm).
// Faults: R = 0 is a division by zero; |R| below about 3e-39 ohm an overflow.
real shunt_admittance(const real& R);

// MATRCAP once Y is known: the shunt capacitance C (F, 0 or more) at FC
// between two lines of admittance Y (S), with YC = (0, FC C 10^6) and
// DS = YC + 2Y: S11 = S22 = -YC/DS, S21 = 2Y/DS.
// Faults: FC C 10^6, or 2Y, beyond the single range is an overflow.
TwoPort shunt_capacitance(const real& C, const real& FC, const real& Y);

// The bare impedance step from line R1 to line R2 (ohm), independent of the
// frequency: TN = sqrt(R2/R1), DS = TN^2 + 1, S11 = (TN^2 - 1)/DS,
// S21 = 2 TN/DS, S22 = (1 - TN^2)/DS, all imaginary parts 0. R2 = 0 gives the
// short circuit (-1, 0, 1).
// Faults: R1 = 0 is a division by zero (invalid when R2 = 0 too); R2/R1 < 0 a
// sqrt domain error; R2/R1 beyond the single range (about 3.4e38) an
// overflow.
TwoPort impedance_step(const real& R1, const real& R2);

// The junction from line R1 to line R2 (ohm) at FC, with the shunt
// capacitance C (F, read only `with_capacitance`) in front of the step, and
// its frequency-independent parts into `parts`. Computed in TRCAP's order:
// the admittance, the shunt at FC, the step, their cascade.
// Faults: those of shunt_admittance(R1) and shunt_capacitance (with
// capacitance only), then those of impedance_step, in this order.
TwoPort new_junction(const real& R1, const real& R2, const real& C, const real& FC,
                     bool with_capacitance, JunctionParts& parts);

// The same junction at FC from parts that new_junction computed: with
// capacitance the shunt at FC in front of parts.step, else parts.step.
// Faults: those of shunt_capacitance (with capacitance only).
TwoPort junction_at(const JunctionParts& parts, const real& FC, bool with_capacitance);

// The shunt capacitance C (F, 0 or more) at FC between two lines of
// impedance R (ohm, not 0): shunt_capacitance(C, FC, shunt_admittance(R)).
// Faults: those of the two, in this order.
void MATRCAP(const real& C, const real& FC, const real& R, Complex& S11, Complex& S21,
             Complex& S22);

// The junction from line R1 to line R2 (ohm, positive for a physical
// junction) at FC, with the shunt capacitance C (F, 0 or more) in front of
// the step when `with_capacitance` (the walk passes DIAM1 != 0); without it,
// C and FC are not read. new_junction without the parts; its faults: with
// capacitance, R1 = 0 is a division by zero at 1/R1 and FC C 10^6 beyond the
// single range an overflow; then R1 = 0 a division by zero (invalid with
// R2 = 0 too), one impedance negative a sqrt domain error, R2/R1 beyond the
// single range an overflow.
void TRCAP(const real& R1, const real& R2, const real& C, const real& FC, bool with_capacitance,
           Complex& S11, Complex& S21, Complex& S22);

}  // namespace tran
