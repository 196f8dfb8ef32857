/*
 * Turns a line's impedance, filling, conductivity and frequency into its complex characteristic
 * impedance and propagation constant, and their slopes in omega. Both functions start from the
 * same per-metre constants, so value and slope describe one model; omega must be above 0, since
 * they divide by it.
 */
#include "model/field/filled_line.h"

#include <cmath>

namespace tran::field {

namespace {

// The series impedance and shunt admittance per metre of filled_line.
struct Constants {
  Cplx series, shunt;
  double R, L;  // ohm/m, H/m
};

Constants constants(double Z, double D, const LineFilling& f, double sigma, double omega) {
  const double root_er = std::sqrt(f.permittivity);
  const double b = D / 2 * 1e-3;                               // m
  const double a = b * std::exp(-Z / line_ohms_per_neper(f));  // m
  // A sigma of 0 or less means lossless conductors, not infinite resistance.
  const double R =
      sigma > 0 ? std::sqrt(omega * kMu0 / (2 * sigma)) * (1 / a + 1 / b) / (2 * kPi) : 0.0;
  // Chosen so that sqrt(L / Cp) = Z and sqrt(L Cp) = sqrt(er) / c.
  const double L = Z * root_er / kSpeedOfLight, Cp = root_er / (Z * kSpeedOfLight);
  return {Cplx(R, R + omega * L), Cplx(omega * Cp * f.loss_tangent, omega * Cp), R, L};
}

}  // namespace

LossyLine filled_line(double Z, double D, const LineFilling& f, double sigma, double omega) {
  const Constants c = constants(Z, D, f, sigma, omega);
  return {std::sqrt(c.series / c.shunt), std::sqrt(c.series * c.shunt)};
}

LossyLine filled_line_slope(double Z, double D, const LineFilling& f, double sigma, double omega) {
  const Constants c = constants(Z, D, f, sigma, omega);
  // R' grows as sqrt(omega); G' and C' omega as omega: d shunt / shunt = 1 / omega.
  const Cplx d_series{c.R / (2 * omega), c.R / (2 * omega) + c.L};
  const Cplx Zc = std::sqrt(c.series / c.shunt), gamma = std::sqrt(c.series * c.shunt);
  // Half the difference or sum of the relative slopes, from the square roots; with R = 0 the Zc
  // slope vanishes.
  const Cplx relative = d_series / c.series;
  return {Zc / 2.0 * (relative - 1 / omega), gamma / 2.0 * (relative + 1 / omega)};
}

// Low-loss limit of gamma's real part, in Np/m with f in MHz: 1000 MHz, er = 4 and loss tangent
// 0.001 give about 0.021.
double dielectric_attenuation(const LineFilling& filling, double f) {
  return kPi * f * 1e6 * std::sqrt(filling.permittivity) * filling.loss_tangent / kSpeedOfLight;
}

}  // namespace tran::field
