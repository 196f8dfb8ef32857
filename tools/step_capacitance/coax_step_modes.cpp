#include "tools/step_capacitance/coax_step_modes.h"

#include <Eigen/Dense>
#include <algorithm>
#include <cmath>
#include <stdexcept>

#include "model/field/field_model.h"

namespace tran::field {

namespace {

// J0(x c) Y0(x) - Y0(x c) J0(x): zero at the TM0n cut-offs.
double tm_condition(double x, double c) {
  return std::cyl_bessel_j(0.0, x * c) * std::cyl_neumann(0.0, x) -
         std::cyl_neumann(0.0, x * c) * std::cyl_bessel_j(0.0, x);
}

// The TM0n modes of one line with inner radius a (outer 1): cut-off wave
// numbers k, and at r the radial functions
//   Phi(r) = J0(k r) Y0(k a) - Y0(k r) J0(k a)  (E_z, 0 at a and 1)
//   R(r)   = J1(k r) Y0(k a) - Y1(k r) J0(k a)  (E_r and H_phi, -Phi'/k)
// with the norm of R: the integral of R^2 r dr over a..1.
struct LineModes {
  double a = 0;
  std::vector<double> k, norm;
};

double phi(double k, double a, double r) {
  return std::cyl_bessel_j(0.0, k * r) * std::cyl_neumann(0.0, k * a) -
         std::cyl_neumann(0.0, k * r) * std::cyl_bessel_j(0.0, k * a);
}

double radial(double k, double a, double r) {
  return std::cyl_bessel_j(1.0, k * r) * std::cyl_neumann(0.0, k * a) -
         std::cyl_neumann(1.0, k * r) * std::cyl_bessel_j(0.0, k * a);
}

LineModes line_modes(double a, int count) {
  LineModes m{a, tm0n_roots(a, count), {}};
  for (const double k : m.k) {
    // With Phi 0 at both ends, the integral of R^2 r is [r^2 (Phi^2 + R^2) / 2].
    const double rb = radial(k, a, 1), ra = radial(k, a, a);
    m.norm.push_back((rb * rb - a * a * ra * ra) / 2);
  }
  return m;
}

// Coupling of the normalised transverse fields (each of unit power norm,
// 2 pi times the integral of e^2 r dr over its own line) of the narrow line
// (row 0 TEM, then its TM modes) and the wide line (column 0 TEM, then its TM
// modes), integrated over the aperture aL..1. The TM modes of the narrow line
// are orthogonal to the TEM field 1/r, so column 0 has only its first row.
Eigen::MatrixXd coupling(const LineModes& narrow, const LineModes& wide) {
  const double aL = narrow.a, aS = wide.a;
  const int n1 = static_cast<int>(narrow.k.size()), n2 = static_cast<int>(wide.k.size());
  Eigen::MatrixXd M = Eigen::MatrixXd::Zero(n1 + 1, n2 + 1);
  const double lnL = -std::log(aL), lnS = -std::log(aS);
  M(0, 0) = std::sqrt(lnL / lnS);
  // TEM field N0 / r, N0 = 1 / sqrt(2 pi ln(1/a)).
  const double n0L = 1 / std::sqrt(2 * kPi * lnL);
  std::vector<double> r1(n1), scale1(n1);
  for (int i = 0; i < n1; ++i) {
    r1[i] = radial(narrow.k[i], aL, aL);
    scale1[i] = 1 / std::sqrt(2 * kPi * narrow.norm[i]);
  }
  for (int j = 0; j < n2; ++j) {
    const double k2 = wide.k[j];
    const double phi2 = phi(k2, aS, aL);
    const double scale2 = 1 / std::sqrt(2 * kPi * wide.norm[j]);
    // The integral of R2 dr over aL..1 is Phi2(aL) / k2.
    M(0, j + 1) = 2 * kPi * n0L * phi2 / k2 * scale2;
    for (int i = 0; i < n1; ++i) {
      const double k1 = narrow.k[i];
      // Lommel's integral of r R1 R2 over aL..1; the terms at r = 1 and
      // Phi1(aL) vanish.
      const double integral = -aL * k2 * r1[i] * phi2 / (k1 * k1 - k2 * k2);
      M(i + 1, j + 1) = 2 * kPi * integral * scale1[i] * scale2;
    }
  }
  return M;
}

// 1 / sqrt(kc^2 - k^2): the TM wave admittance over j k eta0.
double evanescent_admittance(double kc, double kb) { return 1 / std::sqrt(kc * kc - kb * kb); }

}  // namespace

std::vector<double> tm0n_roots(double c, int count) {
  if (!(c > 0 && c < 1)) throw std::invalid_argument("tm0n_roots: inner radius outside (0, 1)");
  std::vector<double> roots;
  // The roots lie about pi / (1 - c) apart, the first one above 2.4 (the
  // hollow tube's) for every c; a scan in steps of a sixteenth of that
  // spacing meets each sign change alone.
  const double h = kPi / (1 - c) / 16;
  double lo = std::min(2.0, kPi / (1 - c) / 2);
  double f_lo = tm_condition(lo, c);
  while (static_cast<int>(roots.size()) < count) {
    const double hi = lo + h;
    const double f_hi = tm_condition(hi, c);
    if ((f_lo < 0) != (f_hi < 0)) {
      double a = lo, b = hi, fa = f_lo;
      for (int it = 0; it < 200 && b - a > 1e-15 * b; ++it) {
        const double mid = 0.5 * (a + b);
        const double fm = tm_condition(mid, c);
        if ((fa < 0) == (fm < 0)) {
          a = mid;
          fa = fm;
        } else {
          b = mid;
        }
      }
      roots.push_back(0.5 * (a + b));
    }
    lo = hi;
    f_lo = f_hi;
  }
  return roots;
}

std::vector<double> mode_matching_capacitances(const StepGeometry& g, const std::vector<double>& kb,
                                               int modes) {
  if (!(g.b == 1 && g.a1 > 0 && g.a1 < 1 && g.a2 > 0 && g.a2 < 1))
    throw std::invalid_argument("mode matching: radii outside 0 < a < b = 1");
  if (modes < 1) throw std::invalid_argument("mode matching: fewer than one mode");
  std::vector<double> result(kb.size(), 0.0);
  if (g.a1 == g.a2) return result;
  const double aL = std::max(g.a1, g.a2), aS = std::min(g.a1, g.a2);
  const int wide_modes = std::max(1, static_cast<int>(std::lround(modes * (1 - aS) / (1 - aL))));
  const LineModes narrow = line_modes(aL, modes), wide = line_modes(aS, wide_modes);
  const Eigen::MatrixXd M = coupling(narrow, wide);
  const double lowest = std::min(narrow.k[0], wide.k[0]);
  const int n1 = modes;
  for (std::size_t f = 0; f < kb.size(); ++f) {
    if (!(kb[f] >= 0 && kb[f] < lowest))
      throw std::invalid_argument("mode matching: k b outside 0 to the lowest TM01 cut-off");
    // The wide line's TM modes, matched (they decay away from the step), seen
    // from the narrow line: A = M Y M^T over j k eta0.
    Eigen::VectorXd y2(wide_modes + 1);
    y2(0) = 0;  // the TEM part is the real admittance of the ideal step
    for (int j = 0; j < wide_modes; ++j) y2(j + 1) = evanescent_admittance(wide.k[j], kb[f]);
    const Eigen::MatrixXd A = M * y2.asDiagonal() * M.transpose();
    // The narrow line's own TM modes, also decaying away, are driven by the
    // aperture field; eliminating them leaves the TEM susceptance as the
    // Schur complement.
    Eigen::MatrixXd K = A.bottomRightCorner(n1, n1);
    for (int i = 0; i < n1; ++i) K(i, i) += evanescent_admittance(narrow.k[i], kb[f]);
    const Eigen::VectorXd a0 = A.col(0).tail(n1);
    const double schur = A(0, 0) - a0.dot(K.llt().solve(a0));
    // B Z_narrow = k eta0 ... / (k eta0): C / (eps0 b) = 2 pi S / ln(1/aL).
    result[f] = 2 * kPi * schur / -std::log(aL);
  }
  return result;
}

double mode_matching_capacitance(const StepGeometry& g, double kb, int modes) {
  return mode_matching_capacitances(g, {kb}, modes)[0];
}

}  // namespace tran::field
