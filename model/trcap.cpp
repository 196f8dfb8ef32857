/*
 * Builds a junction as a shunt two-port cascaded in front of an impedance step. The first build
 * also fills the frequency-independent parts, from which later builds at other frequencies redo
 * only the shunt and the cascade.
 */
#include "model/trcap.h"

#include "model/constants.h"

namespace tran {

real shunt_admittance(const real& R) { return store(quot(1, R)); }

TwoPort shunt_capacitance(const real& C, const real& FC, const real& Y) {
  const XComplex IM1{0, 1};
  const Complex YC =
      store(IM1 * static_cast<xreal>(FC) * static_cast<xreal>(C) * kAngularFrequencyUnit);
  const xreal two_y = 2 * static_cast<xreal>(Y);
  // If YC is j2Y, S11 comes to -0.5 - 0.5j and S21 to 0.5 - 0.5j.
  const Complex DS = store(ext(YC) + XComplex{two_y, 0});
  const XComplex ds = ext(DS);
  const xreal den = divisor(ds);
  TwoPort shunt;
  shunt.S11 = store(divide(-ext(YC), ds, den));
  shunt.S21 = store(divide(XComplex{two_y, 0}, ds, den));
  shunt.S22 = shunt.S11;  // -YC/DS once more: the same value
  return shunt;
}

TwoPort impedance_step(const real& R1, const real& R2) {
  // The root is rounded to single first, and the terms below square that rounded value rather than
  // reuse R2/R1.
  const real TN = store(xsqrt(quot(R2, R1)));
  const xreal tn = TN;
  const real DS = store(tn * tn + 1);
  TwoPort step;
  // For R1 = 50 and R2 = 200, TN = 2 and DS = 5, giving S11 = 0.6, S21 = 0.8 and S22 = -0.6.
  step.S11 = {store(quot(tn * tn - 1, DS)), 0};
  step.S21 = {store(quot(2 * tn, DS)), 0};
  step.S22 = {store(quot(1 - tn * tn, DS)), 0};
  return step;
}

TwoPort new_junction(const real& R1, const real& R2, const real& C, const real& FC,
                     bool with_capacitance, JunctionParts& parts) {
  TwoPort shunt;
  // Cleared first, so a reused parts object keeps no capacitance from an earlier junction.
  parts.C = 0;
  parts.Y = 0;
  if (with_capacitance) {
    parts.C = C;
    parts.Y = shunt_admittance(R1);
    shunt = shunt_capacitance(C, FC, parts.Y);
  }
  // The step after the shunt, as TRCAP orders them: when both would fail, the
  // shunt's fault is the one reported.
  parts.step = impedance_step(R1, R2);
  // GRAF overwrites its second operand, so it works on a copy and parts.step stays the bare step.
  TwoPort junction = parts.step;
  if (with_capacitance) {
    GRAF(shunt.S11, shunt.S21, shunt.S22, junction.S11, junction.S21, junction.S22);
  }
  return junction;
}

// Pass the flag the parts were built with: parts built without capacitance hold C = Y = 0, which
// would make the shunt's DS zero.
TwoPort junction_at(const JunctionParts& parts, const real& FC, bool with_capacitance) {
  TwoPort junction = parts.step;
  if (with_capacitance) {
    const TwoPort shunt = shunt_capacitance(parts.C, FC, parts.Y);
    GRAF(shunt.S11, shunt.S21, shunt.S22, junction.S11, junction.S21, junction.S22);
  }
  return junction;
}

void MATRCAP(const real& C, const real& FC, const real& R, Complex& S11, Complex& S21,
             Complex& S22) {
  const TwoPort shunt = shunt_capacitance(C, FC, shunt_admittance(R));
  S11 = shunt.S11;
  S21 = shunt.S21;
  S22 = shunt.S22;
}

void TRCAP(const real& R1, const real& R2, const real& C, const real& FC, bool with_capacitance,
           Complex& S11, Complex& S21, Complex& S22) {
  JunctionParts parts;
  const TwoPort junction = new_junction(R1, R2, C, FC, with_capacitance, parts);
  S11 = junction.S11;
  S21 = junction.S21;
  S22 = junction.S22;
}

}  // namespace tran
