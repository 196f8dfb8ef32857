#include "tools/step_capacitance/coax_step_modes.h"

#include <Eigen/Dense>
#include <algorithm>
#include <cmath>
#include <optional>
#include <stdexcept>

#include "model/field/coax_modes.h"
#include "model/field/field_model.h"

namespace tran::field {

namespace {

// The TM0n modes of one line with inner radius a (outer 1): cut-off wave
// numbers k, and at r the radial functions
//   Phi(r) = J0(k r) Y0(k a) - Y0(k r) J0(k a)  (E_z, 0 at a and 1)
//   R(r)   = J1(k r) Y0(k a) - Y1(k r) J0(k a)  (E_r and H_phi, -Phi'/k)
// with the norm of R: the integral of R^2 r dr over a..1.
struct LineModes {
  double a = 0;
  std::vector<double> k, norm;
};

LineModes line_modes(double a, int count) {
  LineModes m{a, tm0n_roots(a, count), {}};
  for (const double k : m.k) {
    // With Phi 0 at both ends, the integral of R^2 r is [r^2 (Phi^2 + R^2) / 2].
    const double rb = tm0n_radial(k, a, 1), ra = tm0n_radial(k, a, a);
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
    r1[i] = tm0n_radial(narrow.k[i], aL, aL);
    scale1[i] = 1 / std::sqrt(2 * kPi * narrow.norm[i]);
  }
  for (int j = 0; j < n2; ++j) {
    const double k2 = wide.k[j];
    const double phi2 = tm0n_phi(k2, aS, aL);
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

namespace {

using Matrix = Eigen::MatrixXcd;
using Cplx = std::complex<double>;

// Generalised scattering matrix of a step between two lines, for modal
// voltage waves of fields of unit power norm (TEM entry 0, then the TM
// modes), port 1 on `first`, port 2 on `second`.
struct Gsm {
  Matrix s11, s12, s21, s22;
};

// eta0 times the wave admittance of each mode at kb: 1 for TEM, j k / alpha
// for an evanescent TM mode.
Eigen::VectorXcd admittances(const LineModes& m, double kb) {
  Eigen::VectorXcd y(m.k.size() + 1);
  y(0) = 1;
  for (std::size_t i = 0; i < m.k.size(); ++i) {
    y(static_cast<Eigen::Index>(i) + 1) = Cplx(0, kb / std::sqrt(m.k[i] * m.k[i] - kb * kb));
  }
  return y;
}

Gsm step_gsm(const LineModes& first, const LineModes& second, double kb) {
  const bool first_narrow = first.a > second.a;
  const LineModes& narrow = first_narrow ? first : second;
  const LineModes& wide = first_narrow ? second : first;
  const Matrix M = coupling(narrow, wide).cast<Cplx>();
  const Eigen::VectorXcd y1 = admittances(narrow, kb), y2 = admittances(wide, kb);
  // E on the wide side is M^T times the narrow side's; H on the aperture,
  // narrow side, is M times the wide side's.
  const Matrix W = M * y2.asDiagonal() * M.transpose();
  const Matrix sum = Matrix(y1.asDiagonal()) + W;
  const Eigen::PartialPivLU<Matrix> lu(sum);
  Gsm g;
  g.s11 = lu.solve(Matrix(Matrix(y1.asDiagonal()) - W));
  g.s12 = lu.solve(Matrix(2.0 * M * y2.asDiagonal()));
  g.s21 = M.transpose() * (Matrix::Identity(M.rows(), M.rows()) + g.s11);
  g.s22 = M.transpose() * g.s12 - Matrix::Identity(M.cols(), M.cols());
  if (!first_narrow) {
    std::swap(g.s11, g.s22);
    std::swap(g.s12, g.s21);
  }
  return g;
}

// The reflection at port 1 of step A, the section (propagation factors d),
// then step B, with everything else matched.
Cplx cascade_reflection(const Gsm& A, const Eigen::VectorXcd& d, const Gsm& B) {
  const Matrix D = d.asDiagonal();
  const Matrix loop = B.s11 * D;  // from the section's wave toward B back to A
  const Matrix I = Matrix::Identity(d.size(), d.size());
  const Matrix c = (I - A.s22 * D * loop).partialPivLu().solve(Matrix(A.s21.col(0)));
  return A.s11(0, 0) + (A.s12 * D * loop * c)(0, 0);
}

}  // namespace

TwoSteps two_steps(double aP, double aQ, double aR, double length, double kb,
                   double modes_per_gap) {
  for (const double a : {aP, aQ, aR}) {
    if (!(a > 0 && a < 1)) throw std::invalid_argument("two steps: radius outside (0, 1)");
  }
  if (aQ == aP || aQ == aR || !(length >= 0) || !(kb > 0) || !(modes_per_gap >= 4))
    throw std::invalid_argument("two steps: no steps, a negative length or kb, or few modes");
  auto modes = [&](double a) {
    return line_modes(a, std::max(1, static_cast<int>(std::lround(modes_per_gap * (1 - a)))));
  };
  const LineModes P = modes(aP), Q = modes(aQ), R = modes(aR);
  for (const LineModes* m : {&P, &Q, &R}) {
    if (!(kb < m->k[0])) throw std::invalid_argument("two steps: kb above a TM01 cut-off");
  }
  const Gsm A = step_gsm(P, Q, kb), B = step_gsm(Q, R, kb);
  Eigen::VectorXcd d(Q.k.size() + 1);
  d(0) = std::polar(1.0, -kb * length);
  for (std::size_t i = 0; i < Q.k.size(); ++i) {
    d(static_cast<Eigen::Index>(i) + 1) = std::exp(-std::sqrt(Q.k[i] * Q.k[i] - kb * kb) * length);
  }
  const Cplx coupled = cascade_reflection(A, d, B);
  // Only the TEM entries: each step with its own TM fields, none reaching the
  // other.
  const Cplx a11 = A.s11(0, 0), a12 = A.s12(0, 0), a21 = A.s21(0, 0), a22 = A.s22(0, 0);
  const Cplx b11 = B.s11(0, 0), d0 = d(0);
  const Cplx independent = a11 + a12 * d0 * b11 * d0 * a21 / (1.0 - a22 * d0 * b11 * d0);
  return {coupled, independent};
}

}  // namespace tran::field
