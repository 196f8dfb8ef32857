#include <cmath>

#include "model/field/field_model.h"

namespace tran::field {

FieldTwoPort junction(double Z1, double Z2, double C, double omega) {
  // The shunt: susceptance b = omega C against the admittance Y = 1 / Z1 on
  // both sides.
  const double two_y = 2 / Z1;
  const Cplx yc{0, omega * C};
  const Cplx ds = yc + two_y;
  const FieldTwoPort shunt{-yc / ds, two_y / ds, -yc / ds};
  // The impedance step, each port referred to its own line.
  const double rho = (Z2 - Z1) / (Z2 + Z1);
  FieldTwoPort step{rho, 2 * std::sqrt(Z1 * Z2) / (Z1 + Z2), -rho};
  if (C != 0) cascade(shunt, step);
  return step;
}

FieldTwoPort junction(Cplx Z1, Cplx Z2, double C, double omega) {
  return junction(Z1, Z2, Cplx(C, 0), omega);
}

FieldTwoPort junction(Cplx Z1, Cplx Z2, Cplx C, double omega) {
  const Cplx two_y = 2.0 / Z1;
  // j omega C formed part by part: for a real C exactly {0, omega C}.
  const Cplx yc{C.imag() == 0 ? 0.0 : -omega * C.imag(), omega * C.real()};
  const Cplx ds = yc + two_y;
  const FieldTwoPort shunt{-yc / ds, two_y / ds, -yc / ds};
  const Cplx rho = (Z2 - Z1) / (Z2 + Z1);
  FieldTwoPort step{rho, 2.0 * std::sqrt(Z1) * std::sqrt(Z2) / (Z1 + Z2), -rho};
  if (C != 0.0) cascade(shunt, step);
  return step;
}

namespace {

// The series resistance R' (ohm/m) and inductance L' (H/m), the shunt
// capacitance C' (F/m) of lossy_line.
struct LineConstants {
  double R, L, Cp;
};

LineConstants line_constants(double Z, double D, double sigma, double omega) {
  const double b = D / 2 * 1e-3, a = b * std::exp(-Z / 60);  // m
  const double Rs = std::sqrt(omega * kMu0 / (2 * sigma));   // ohm
  return {Rs * (1 / a + 1 / b) / (2 * kPi), Z / kSpeedOfLight, 1 / (Z * kSpeedOfLight)};
}

}  // namespace

LossyLine lossy_line(double Z, double D, double sigma, double omega) {
  const auto [R, L, Cp] = line_constants(Z, D, sigma, omega);
  const Cplx series{R, R + omega * L}, shunt{0, omega * Cp};
  return {std::sqrt(series / shunt), std::sqrt(series * shunt)};
}

LossyLine lossy_line_slope(double Z, double D, double sigma, double omega) {
  const auto [R, L, Cp] = line_constants(Z, D, sigma, omega);
  const Cplx series{R, R + omega * L}, shunt{0, omega * Cp};
  const Cplx d_series{R / (2 * omega), R / (2 * omega) + L};
  // d shunt / shunt = 1 / omega.
  const Cplx Zc = std::sqrt(series / shunt), gamma = std::sqrt(series * shunt);
  const Cplx relative = d_series / series;
  return {Zc / 2.0 * (relative - 1 / omega), gamma / 2.0 * (relative + 1 / omega)};
}

void cascade(const FieldTwoPort& a, FieldTwoPort& b) {
  // The multiple reflections between a and b sum to 1 / ds.
  const Cplx ds = 1.0 - a.S22 * b.S11;
  const Cplx s11 = a.S11 + a.S21 * a.S21 * b.S11 / ds;
  const Cplx s21 = a.S21 * b.S21 / ds;
  const Cplx s22 = b.S22 + b.S21 * b.S21 * a.S22 / ds;
  b = {s11, s21, s22};
}

}  // namespace tran::field
