#include "driver/problem_state.h"
#include "model/two_port.h"

namespace tran {

real shunt_admittance(const real& R) { return store(quot(1, R)); }

void shunt_capacitance(const real& C, const real& FC, const real& Y, TwoPort& shunt) {
  const XComplex IM1{0, 1};
  // Susceptance b = FC * C * 10^6 (S), FC being in 10^6 rad/s.
  const Complex YC = store(IM1 * static_cast<xreal>(FC) * static_cast<xreal>(C) * 1000000.0L);
  const xreal two_y = 2 * static_cast<xreal>(Y);
  const Complex DS = store(ext(YC) + XComplex{two_y, 0});
  const XComplex ds = ext(DS);
  const xreal den = divisor(ds);
  shunt.S11 = store(divide(-ext(YC), ds, den));
  shunt.S21 = store(divide(XComplex{two_y, 0}, ds, den));
  shunt.S22 = shunt.S11;  // -YC/DS once more: the same value
}

void MATRCAP(const real& C, const real& FC, const real& R, Complex& S11, Complex& S21,
             Complex& S22) {
  const real Y = shunt_admittance(R);
  TwoPort shunt;
  shunt_capacitance(C, FC, Y, shunt);
  S11 = shunt.S11;
  S21 = shunt.S21;
  S22 = shunt.S22;
}

TwoPort impedance_step(const real& R1, const real& R2) {
  const real TN = store(xsqrt(quot(R2, R1)));
  const xreal tn = TN;
  const real DS = store(tn * tn + 1);
  TwoPort step;
  step.S11 = {store(quot(tn * tn - 1, DS)), 0};
  step.S21 = {store(quot(2 * tn, DS)), 0};
  step.S22 = {store(quot(1 - tn * tn, DS)), 0};
  return step;
}

void TRCAP(const real& R1, const real& R2, const real& C, const real& FC, Complex& S11,
           Complex& S21, Complex& S22) {
  const bool with_capacitance = CLF.DIAM1 != 0;
  TwoPort shunt;
  if (with_capacitance) MATRCAP(C, FC, R1, shunt.S11, shunt.S21, shunt.S22);
  TwoPort step = impedance_step(R1, R2);
  if (with_capacitance) GRAF(shunt.S11, shunt.S21, shunt.S22, step.S11, step.S21, step.S22);
  S11 = step.S11;
  S21 = step.S21;
  S22 = step.S22;
}

}  // namespace tran
