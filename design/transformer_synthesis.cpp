#include "design/transformer_synthesis.h"

#include <cmath>
#include <complex>
#include <numbers>

#include "design/minimax.h"

namespace tran::design {

namespace {

// T_n(x) for any real x.
double chebyshev_polynomial(int n, double x) {
  if (std::fabs(x) <= 1) return std::cos(n * std::acos(x));
  const double t = std::cosh(n * std::acosh(std::fabs(x)));
  return x < 0 && n % 2 == 1 ? -t : t;
}

Lines from_log_steps(int n, double R1, const double* steps) {
  Lines lines;
  lines.sections = n;
  double z = std::log(R1);
  for (int i = 0; i < n; ++i) {
    z += steps[i];
    lines.impedance[i] = std::exp(z);
  }
  return lines;
}

}  // namespace

Lines binomial_transformer(int n, double R1, double R2) {
  double steps[kMostSections + 1];
  double binomial = 1;  // C(n, i)
  for (int i = 0; i <= n; ++i) {
    steps[i] = std::ldexp(binomial, -n) * std::log(R2 / R1);
    binomial = binomial * (n - i) / (i + 1);
  }
  return from_log_steps(n, R1, steps);
}

Lines chebyshev_transformer(int n, double R1, double R2, double fmin, double fmax) {
  // In the small-reflection, logarithmic form the steps rho_i = ln(Z(i+1)/Z(i))
  // give sum_i rho_i e^{j(n - 2i) theta} = K T_n(cos theta / cos theta_m),
  // K = ln(R2/R1) / T_n(1 / cos theta_m): the coefficients of that
  // trigonometric polynomial, exactly by a sum over 2n + 2 points of [0, pi).
  const double theta_m = std::numbers::pi / 2 * fmin / ((fmin + fmax) / 2);
  const double sec = 1 / std::cos(theta_m);
  const double K = std::log(R2 / R1) / chebyshev_polynomial(n, sec);
  const int points = 2 * n + 2;
  double steps[kMostSections + 1];
  for (int i = 0; i <= n; ++i) {
    std::complex<double> sum = 0;
    for (int k = 0; k < points; ++k) {
      const double theta = std::numbers::pi * k / points;
      const double g = K * chebyshev_polynomial(n, std::cos(theta) * sec);
      sum += g * std::polar(1.0, -(n - 2 * i) * theta);
    }
    steps[i] = sum.real() / points;
  }
  Lines start = from_log_steps(n, R1, steps);
  // The exact equal ripple: the minimax of the impedances on ideal sections.
  CircuitPhysics ideal(Physics::classic, R1, R2, 0);
  quarter_wave_lengths(start, ideal, fmin, fmax);
  MinimaxProblem problem;
  problem.start = start;
  problem.fmin = fmin;
  problem.fmax = fmax;
  for (int i = 0; i < n; ++i) {
    problem.variables.push_back({Variable::Kind::impedance, i, 1e-3, HUGE_VAL});
  }
  Lines exact = minimax(ideal, problem).lines;
  exact.length = {};
  return exact;
}

void quarter_wave_lengths(Lines& lines, const CircuitPhysics& physics, double fmin, double fmax) {
  for (int i = 0; i < lines.sections; ++i)
    lines.length[i] = physics.quarter_wave((fmin + fmax) / 2, i);
}

double equal_ripple_bound(int n, double R1, double R2, double fmin, double fmax) {
  const double R = R2 / R1;
  const double step = (R - 1) * (R - 1) / (4 * R);
  const double theta_m = std::numbers::pi / 2 * fmin / ((fmin + fmax) / 2);
  const double T = chebyshev_polynomial(n, 1 / std::cos(theta_m));
  const double k2 = step / (T * T);
  return k2 / (1 + k2);
}

}  // namespace tran::design
