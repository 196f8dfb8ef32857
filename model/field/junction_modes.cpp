// Mode matching of the general coaxial junction (model/field/coax_modes.h).
#include <Eigen/Dense>
#include <algorithm>
#include <cmath>
#include <stdexcept>
#include <utility>

#include "model/field/coax_modes.h"
#include "model/field/tm_mode_store.h"

namespace tran::field {

namespace {

using RMatrix = Eigen::MatrixXd;
using CMatrix = Eigen::MatrixXcd;

// The integral of r R_p R_m over x0..x1 by Simpson's rule, for the rare pair
// of modes whose cut-offs coincide (Lommel's form divides by their
// difference).
double integral_by_quadrature(const TmModes& p, int i, const TmModes& m, int j, double x0,
                              double x1) {
  const int n = 4000;
  const double h = (x1 - x0) / n;
  double sum = 0;
  for (int s = 0; s <= n; ++s) {
    const double r = x0 + s * h;
    const double w = s == 0 || s == n ? 1 : (s % 2 ? 4 : 2);
    sum += w * r * tm0n_radial(p.k[i], p.a, r) * tm0n_radial(m.k[j], m.a, r);
  }
  return sum * h / 3;
}

// The coupling of the aperture's normalised transverse fields (row 0 TEM,
// then its TM modes) with those of a line (column 0 TEM, then its TM
// modes), integrated over the aperture: the line's modal voltages are M^T
// times the aperture's. The aperture's TM fields are orthogonal to any TEM
// field 1/r over the aperture, so column 0 has only its first row.
RMatrix coupling(const TmModes& ap, const TmModes& line) {
  const int n = static_cast<int>(ap.k.size()), m = static_cast<int>(line.k.size());
  // The line is the aperture: its modes are orthonormal, whatever their counts.
  if (ap.a == line.a && ap.b == line.b) return RMatrix::Identity(n + 1, m + 1);
  RMatrix M = RMatrix::Zero(n + 1, m + 1);
  const double ln_ap = std::log(ap.b / ap.a), ln_line = std::log(line.b / line.a);
  M(0, 0) = std::sqrt(ln_ap / ln_line);
  const double n0 = 1 / std::sqrt(2 * kPi * ln_ap);  // the aperture's TEM field is n0 / r
  std::vector<double> r_hi(n), r_lo(n);              // the aperture's R at its ends
  for (int i = 0; i < n; ++i) {
    r_hi[i] = tm0n_radial(ap.k[i], ap.a, ap.b);
    r_lo[i] = tm0n_radial(ap.k[i], ap.a, ap.a);
  }
  for (int j = 0; j < m; ++j) {
    const double k2 = line.k[j];
    // The integral of R dr over the aperture is (Phi(a) - Phi(b)) / k.
    const double phi_a = tm0n_phi(k2, line.a, ap.a), phi_b = tm0n_phi(k2, line.a, ap.b);
    M(0, j + 1) = 2 * kPi * n0 * (phi_a - phi_b) / k2 * line.scale[j];
    for (int i = 0; i < n; ++i) {
      const double k1 = ap.k[i];
      double integral;
      if (std::fabs(k1 * k1 - k2 * k2) > 1e-9 * k1 * k1) {
        // Lommel's integral [r (k2 R1 Phi2 - k1 Phi1 R2)] / (k1^2 - k2^2); the
        // aperture's Phi1 is 0 at both ends.
        const double hi = ap.b * k2 * r_hi[i] * phi_b;
        const double lo = ap.a * k2 * r_lo[i] * phi_a;
        integral = (hi - lo) / (k1 * k1 - k2 * k2);
      } else {
        integral = integral_by_quadrature(ap, i, line, j, ap.a, ap.b);
      }
      M(i + 1, j + 1) = 2 * kPi * integral * ap.scale[i] * line.scale[j];
    }
  }
  return M;
}

int modes_by_gap(int modes, double gap, double aperture_gap) {
  return std::max(1, static_cast<int>(std::lround(modes * gap / aperture_gap)));
}

void check_region(const CoaxRegion& r) {
  if (!(r.a > 0 && r.b > r.a && std::isfinite(r.b)))
    throw std::invalid_argument("junction modes: radii outside 0 < a < b");
  if (!(r.permittivity >= 1 && std::isfinite(r.permittivity)))
    throw std::invalid_argument("junction modes: a permittivity below 1");
}

// sqrt(kc^2 - er k^2) (1/mm): real (decay) below the cut-off, j beta
// (propagation away from the junction) above it.
Cplx tm_gamma(double kc, double er, double k) {
  const double g2 = kc * kc - er * k * k;
  return g2 >= 0 ? Cplx(std::sqrt(g2), 0) : Cplx(0, std::sqrt(-g2));
}

}  // namespace

bool mode_matching_built() { return true; }

struct JunctionModes::Impl {
  CoaxRegion left, right;
  TmModes aperture, line[2];
  RMatrix M[2];  // the couplings of the aperture with each line
  double er[2] = {1, 1};
  double ln_aperture = 0;
};

JunctionModes::JunctionModes(const CoaxRegion& left, const CoaxRegion& right, int modes,
                             int left_modes, int right_modes, TmModeStore* store) {
  check_region(left);
  check_region(right);
  if (modes < 1) throw std::invalid_argument("junction modes: fewer than one mode");
  const double a = std::max(left.a, right.a), b = std::min(left.b, right.b);
  if (!(a < b)) throw std::invalid_argument("junction modes: the lines share no aperture");
  auto impl = std::make_shared<Impl>();
  impl->left = left;
  impl->right = right;
  auto line_modes = [store](double a, double b, int count) {
    return store ? store->modes(a, b, count) : tm_modes(a, b, count);
  };
  impl->aperture = line_modes(a, b, modes);
  impl->ln_aperture = std::log(b / a);
  const CoaxRegion* regions[2] = {&left, &right};
  const int given[2] = {left_modes, right_modes};
  for (int s = 0; s < 2; ++s) {
    const CoaxRegion& r = *regions[s];
    const int count = given[s] > 0 ? given[s] : modes_by_gap(modes, r.b - r.a, b - a);
    impl->line[s] = line_modes(r.a, r.b, count);
    impl->M[s] = coupling(impl->aperture, impl->line[s]);
    impl->er[s] = r.permittivity;
  }
  impl_ = std::move(impl);
}

std::pair<int, int> JunctionModes::line_modes_for(const CoaxRegion& left, const CoaxRegion& right,
                                                  int modes) {
  const double gap = std::min(left.b, right.b) - std::max(left.a, right.a);
  return {modes_by_gap(modes, left.b - left.a, gap), modes_by_gap(modes, right.b - right.a, gap)};
}

const CoaxRegion& JunctionModes::left() const { return impl_->left; }
const CoaxRegion& JunctionModes::right() const { return impl_->right; }
int JunctionModes::aperture_modes() const { return static_cast<int>(impl_->aperture.k.size()); }
int JunctionModes::left_modes() const { return static_cast<int>(impl_->line[0].k.size()); }
int JunctionModes::right_modes() const { return static_cast<int>(impl_->line[1].k.size()); }

double JunctionModes::lowest_cutoff() const {
  const Impl& d = *impl_;
  double lowest = INFINITY;
  for (int s = 0; s < 2; ++s)
    lowest = std::min(lowest, d.line[s].k[0] * 1e3 * kSpeedOfLight / std::sqrt(d.er[s]));
  return lowest;
}

Cplx JunctionModes::capacitance(double omega) const {
  const Impl& d = *impl_;
  const double k = omega / kSpeedOfLight * 1e-3;  // 1/mm
  const Eigen::Index n = d.M[0].rows();
  // The TM modes of both lines, matched (they leave the junction), seen from
  // the aperture: W = sum of M diag(er / gamma) M^T over the TM columns, in
  // mm, the admittances over j k eta0. The TEM modes are the ideal step and
  // left out; eliminating the aperture's TM fields leaves the TEM
  // susceptance as W's Schur complement.
  bool evanescent = true;
  for (int s = 0; s < 2; ++s)
    for (const double kc : d.line[s].k) evanescent = evanescent && kc * kc > d.er[s] * k * k;
  Cplx schur;
  if (evanescent) {
    RMatrix W = RMatrix::Zero(n, n);
    for (int s = 0; s < 2; ++s) {
      RMatrix G = d.M[s].rightCols(d.M[s].cols() - 1);
      for (Eigen::Index j = 0; j < G.cols(); ++j) {
        const double kc = d.line[s].k[static_cast<std::size_t>(j)];
        G.col(j) *= std::sqrt(d.er[s] / std::sqrt(kc * kc - d.er[s] * k * k));
      }
      W.noalias() += G * G.transpose();
    }
    const Eigen::VectorXd w = W.col(0).tail(n - 1);
    schur = W(0, 0) - w.dot(W.bottomRightCorner(n - 1, n - 1).llt().solve(w));
  } else {
    CMatrix W = CMatrix::Zero(n, n);
    for (int s = 0; s < 2; ++s) {
      const RMatrix& M = d.M[s];
      for (Eigen::Index j = 1; j < M.cols(); ++j) {
        const Cplx y = d.er[s] / tm_gamma(d.line[s].k[static_cast<std::size_t>(j - 1)], d.er[s], k);
        W.noalias() += y * (M.col(j) * M.col(j).transpose()).cast<Cplx>();
      }
    }
    const Eigen::VectorXcd w = W.col(0).tail(n - 1);
    schur =
        W(0, 0) - (w.transpose() * W.bottomRightCorner(n - 1, n - 1).partialPivLu().solve(w))(0);
  }
  // The modal admittance referred to the line voltage across the aperture:
  // 2 pi / (eta0 ln(b/a)); over j omega it is 2 pi eps0 schur / ln(b/a).
  return 2 * kPi * kEpsilon0 * schur * 1e-3 / d.ln_aperture;
}

namespace {

// The generalised scattering matrix of a junction for modal voltage waves
// (V = a + b, I = y (a - b)) of fields of unit power norm, TEM entry 0, then
// the TM modes; port 1 on the left line, port 2 on the right.
struct Gsm {
  CMatrix s11, s12, s21, s22;
};

// eta0 times the wave admittance of each mode of a line at k (1/mm):
// sqrt(er) for TEM, j k er / gamma for a TM mode.
Eigen::VectorXcd admittances(const std::vector<double>& kc, double er, double k) {
  Eigen::VectorXcd y(static_cast<Eigen::Index>(kc.size()) + 1);
  y(0) = std::sqrt(er);
  for (std::size_t i = 0; i < kc.size(); ++i)
    y(static_cast<Eigen::Index>(i) + 1) = Cplx(0, k * er) / tm_gamma(kc[i], er, k);
  return y;
}

// M1 diag(w1) M1^T + M2 diag(w2) M2^T for weights w >= 0 (the real and the
// imaginary parts of the lines' admittances are), over the columns whose
// weight is not 0 (the real part is 0 for every evanescent TM mode): one
// symmetric rank update by the columns scaled by sqrt(w).
RMatrix weighted_gram(const RMatrix& M1, const Eigen::VectorXd& w1, const RMatrix& M2,
                      const Eigen::VectorXd& w2) {
  const Eigen::Index n = M1.rows();
  RMatrix G(n, M1.cols() + M2.cols());
  Eigen::Index used = 0;
  for (const auto& [M, w] : {std::pair{&M1, &w1}, std::pair{&M2, &w2}}) {
    for (Eigen::Index j = 0; j < M->cols(); ++j) {
      if ((*w)(j) != 0) G.col(used++) = M->col(j) * std::sqrt((*w)(j));
    }
  }
  RMatrix W = RMatrix::Zero(n, n);
  W.selfadjointView<Eigen::Lower>().rankUpdate(G.leftCols(used));
  W.triangularView<Eigen::StrictlyUpper>() = W.transpose();
  return W;
}

// The solution e of (Wr + j Wi) e = r. While every TM mode is evanescent,
// the real part is the TEM modes' alone, w00 at (0, 0), and the TM block B
// of Wi is positive definite (the TM modes' susceptances): the TEM entry is
// eliminated through B's real Cholesky factors, with q = B^-1 b (b the rest
// of Wi's first column) and U = B^-1 r', r' the TM rows of r:
//   e0 = (r0 - b^T U) / (w00 + j (Wi00 - b^T q)),  e' = -j U - q e0
// (at low frequencies Wi is small beside w00, and this form keeps them
// apart). Otherwise (a mode propagates) the complex LU.
CMatrix aperture_field(const RMatrix& Wr, const RMatrix& Wi, const CMatrix& r, bool evanescent) {
  const Eigen::Index n = Wr.rows(), m = n - 1;
  if (evanescent && m > 0) {
    const Eigen::LLT<RMatrix> llt(Wi.bottomRightCorner(m, m));
    if (llt.info() == Eigen::Success) {
      // q, then the real and the imaginary parts of U, in one solve.
      const Eigen::Index c = r.cols();
      const Eigen::VectorXd b = Wi.col(0).tail(m);
      RMatrix x(m, 2 * c + 1);
      x.col(0) = b;
      x.middleCols(1, c) = r.real().bottomRows(m);
      x.rightCols(c) = r.imag().bottomRows(m);
      llt.solveInPlace(x);
      const Eigen::VectorXd q = x.col(0);
      CMatrix U(m, c);
      U.real() = x.middleCols(1, c);
      U.imag() = x.rightCols(c);
      const Cplx s(Wr(0, 0), Wi(0, 0) - b.dot(q));
      CMatrix e(n, c);
      e.row(0) = (r.row(0) - b.cast<Cplx>().transpose() * U) / s;
      e.bottomRows(m) = Cplx(0, -1) * U - q.cast<Cplx>() * e.row(0);
      return e;
    }
  }
  CMatrix W(n, n);
  W.real() = Wr;
  W.imag() = Wi;
  return Eigen::PartialPivLU<CMatrix>(W).solve(r);
}

// The generalised scattering matrix of the modes `one` of the left line and
// `two` of the right (indices, TEM 0). M is real and the admittances complex:
// the aperture's matrix is formed from its real and imaginary parts by real
// products, and each line's voltages taken by real-by-complex ones.
Gsm junction_gsm(const JunctionModes::Impl& d, double k, const std::vector<Eigen::Index>& one,
                 const std::vector<Eigen::Index>& two) {
  const RMatrix& M1 = d.M[0];
  const RMatrix& M2 = d.M[1];
  const Eigen::VectorXcd y1 = admittances(d.line[0].k, d.er[0], k);
  const Eigen::VectorXcd y2 = admittances(d.line[1].k, d.er[1], k);
  // The aperture's field e from the incident waves: W e = 2 M1 Y1 a1 + 2 M2
  // Y2 a2, W = M1 Y1 M1^T + M2 Y2 M2^T (the magnetic field continuous over
  // the aperture); each line's voltages are M^T e.
  const Eigen::Index n = M1.rows();
  const RMatrix Wr = weighted_gram(M1, y1.real(), M2, y2.real());
  const RMatrix Wi = weighted_gram(M1, y1.imag(), M2, y2.imag());
  const auto n1 = static_cast<Eigen::Index>(one.size()), n2 = static_cast<Eigen::Index>(two.size());
  // The incident waves of both ports at once, and the voltages of both
  // lines' modes they give.
  CMatrix incident(n, n1 + n2);
  RMatrix project(n1 + n2, n);
  for (Eigen::Index x = 0; x < n1; ++x) {
    const Eigen::Index j = one[static_cast<std::size_t>(x)];
    incident.col(x) = M1.col(j).cast<Cplx>() * (2.0 * y1(j));
    project.row(x) = M1.col(j).transpose();
  }
  for (Eigen::Index x = 0; x < n2; ++x) {
    const Eigen::Index j = two[static_cast<std::size_t>(x)];
    incident.col(n1 + x) = M2.col(j).cast<Cplx>() * (2.0 * y2(j));
    project.row(n1 + x) = M2.col(j).transpose();
  }
  // Every TM mode evanescent: the admittances of both lines' TM modes are
  // imaginary.
  const bool evanescent = (y1.real().tail(y1.size() - 1).array() == 0).all() &&
                          (y2.real().tail(y2.size() - 1).array() == 0).all();
  const CMatrix e = aperture_field(Wr, Wi, incident, evanescent);
  const CMatrix v = project * e;
  Gsm g;
  g.s11 = v.topLeftCorner(n1, n1) - CMatrix::Identity(n1, n1);
  g.s12 = v.topRightCorner(n1, n2);
  g.s21 = v.bottomLeftCorner(n2, n1);
  g.s22 = v.bottomRightCorner(n2, n2) - CMatrix::Identity(n2, n2);
  return g;
}

}  // namespace

FieldTwoPort coupled_junctions(const std::vector<const JunctionModes*>& chain,
                               const std::vector<double>& lengths, const std::vector<Cplx>& gammas,
                               double omega) {
  const std::size_t n = chain.size();
  if (n < 1 || lengths.size() + 1 != n || gammas.size() + 1 != n)
    throw std::invalid_argument("coupled junctions: one length and gamma between two junctions");
  if (!(omega > 0)) throw std::invalid_argument("coupled junctions: a frequency not above 0");
  const double k = omega / kSpeedOfLight * 1e-3;  // 1/mm
  // Each section's propagation factors, TEM first; the modes that decay
  // below 1e-9 over it carry nothing from one junction to the other (each
  // junction already sees them matched) and are left out.
  std::vector<std::vector<Eigen::Index>> kept(n + 1, std::vector<Eigen::Index>{0});
  std::vector<Eigen::VectorXcd> d(n + 1);
  for (std::size_t t = 1; t < n; ++t) {
    const JunctionModes::Impl &A = chain[t - 1]->impl(), &B = chain[t]->impl();
    if (!(A.right == B.left) || A.line[1].k.size() != B.line[0].k.size() || !(lengths[t - 1] >= 0))
      throw std::invalid_argument("coupled junctions: the section between them differs");
    const TmModes& q = A.line[1];
    const double L = lengths[t - 1];
    std::vector<Cplx> di{std::exp(-gammas[t - 1] * L * 1e-3)};
    for (std::size_t i = 0; i < q.k.size(); ++i) {
      const Cplx e = std::exp(-tm_gamma(q.k[i], A.er[1], k) * L);
      if (std::abs(e) < 1e-9) continue;
      kept[t].push_back(static_cast<Eigen::Index>(i) + 1);
      di.push_back(e);
    }
    d[t] = Eigen::Map<const Eigen::VectorXcd>(di.data(), static_cast<Eigen::Index>(di.size()));
  }
  // The chain so far from the first line's TEM mode: its reflection c11, the
  // waves c21 it sends into the current line, the TEM wave c12 out of the
  // first line for each wave arriving from the current line, and c22.
  Gsm g = junction_gsm(chain[0]->impl(), k, kept[0], kept[1]);
  Cplx c11 = g.s11(0, 0);
  Eigen::VectorXcd c21 = g.s21.col(0);
  Eigen::RowVectorXcd c12 = g.s12.row(0);
  CMatrix c22 = g.s22;
  for (std::size_t t = 1; t < n; ++t) {
    g = junction_gsm(chain[t]->impl(), k, kept[t], kept[t + 1]);
    const auto D = d[t].asDiagonal();
    const CMatrix I = CMatrix::Identity(d[t].size(), d[t].size());
    const CMatrix DJD = D * g.s11 * D, DcD = D * c22 * D;
    // From the first line: x = (I - c22 D J11 D)^-1 c21 toward the junction;
    // from the next line: Y = (I - J11 D c22 D)^-1 J12.
    const Eigen::VectorXcd x = (I - c22 * DJD).partialPivLu().solve(c21);
    const CMatrix Y = (I - g.s11 * DcD).partialPivLu().solve(g.s12);
    c11 += (c12 * (DJD * x)).value();
    c21 = g.s21 * (D * x);
    c12 = (c12 * D) * Y;
    c22 = g.s22 + g.s21 * (DcD * Y);
  }
  // Voltage waves to power waves: the TEM waves scale by sqrt(y) = er^(1/4).
  const double er_first = chain.front()->impl().er[0], er_last = chain.back()->impl().er[1];
  return {c11, c21(0) * std::sqrt(std::sqrt(er_last / er_first)), c22(0, 0)};
}

FieldTwoPort coupled_junctions(const JunctionModes& first, const JunctionModes& second,
                               double length, Cplx gamma, double omega) {
  return coupled_junctions({&first, &second}, {length}, {gamma}, omega);
}

}  // namespace tran::field
