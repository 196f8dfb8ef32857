/*
 * Reduces the mode matching rise of one step's capacitance to a few coefficients. Fitting and
 * evaluation share one basis in u, so changing it invalidates coefficients fitted before. Every
 * basis function is zero at u = 0, so the fitted rise vanishes there.
 */
#include "tools/step_capacitance/step_rise_fit.h"

#include <Eigen/Dense>
#include <cmath>
#include <vector>

#include "tools/step_capacitance/coax_step_modes.h"

namespace tran::field {

namespace {

constexpr int kPoints = 40;
constexpr int kTerms = kRiseValues - 1;

// The six functions of u the fit combines.
std::array<double, kTerms> basis(double u) {
  // Grows without bound as u nears 1, the cut-off, so u must stay below 1.
  const double g = 1 / std::sqrt(1 - u) - 1;
  return {u, u * u, u * u * u, u * u * u * u, g, g * g};
}

}  // namespace

int rise_modes(double zs, double zl) {
  const double aL = std::exp(-zs / 60), aS = std::exp(-zl / 60);
  const double n = 2 * (1 - aL) / (aL - aS);
  // Clamped before the cast, so equal impedances, whose quotient is infinite, give 640; 50 and 51
  // ohm give 157.
  return n > 640 ? 640 : n < 80 ? 80 : static_cast<int>(n);
}

std::array<double, kRiseValues> fit_step_rise(double zs, double zl) {
  const StepGeometry g{std::exp(-zs / 60), std::exp(-zl / 60), 1};
  const double x01 = tm0n_roots(g.a2, 1)[0];
  std::vector<double> kb{0};
  const double x_last = std::sqrt(kRiseFitLimit);
  for (int p = 1; p <= kPoints; ++p) kb.push_back(x_last * p / kPoints * x01);
  const std::vector<double> c = mode_matching_capacitances(g, kb, rise_modes(zs, zl));
  Eigen::MatrixXd A(kPoints, kTerms);
  Eigen::VectorXd rho(kPoints);
  for (int p = 1; p <= kPoints; ++p) {
    const double x = kb[p] / x01;
    const std::array<double, kTerms> b = basis(x * x);
    for (int t = 0; t < kTerms; ++t) A(p - 1, t) = b[t];
    // c[0] is the solution at kb = 0, the static reference.
    rho(p - 1) = c[p] / c[0] - 1;
  }
  // Least squares, with 40 equations for 6 coefficients.
  const Eigen::VectorXd coefficient = A.colPivHouseholderQr().solve(rho);
  std::array<double, kRiseValues> v{x01 * (1 - g.a2)};
  for (int t = 0; t < kTerms; ++t) v[1 + t] = coefficient(t);
  return v;
}

double rise_of_fit(const std::array<double, kRiseValues>& v, double u) {
  const std::array<double, kTerms> b = basis(u);
  double rho = 0;
  for (int t = 0; t < kTerms; ++t) rho += v[1 + t] * b[t];
  return rho;
}

}  // namespace tran::field
