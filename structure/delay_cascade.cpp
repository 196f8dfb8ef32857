/*
 * Multiplies up the transfer matrix of a chain of elements together with its derivative by the
 * angular frequency, then reads S21 or the group delay from the pair. Each element method forms
 * its own matrix and derivative and hands both to append, so the elements must be added in their
 * order from port 1 to port 2.
 */
#include "structure/delay_cascade.h"

#include <array>
#include <cmath>

namespace tran {

void DelayCascade::append(const Matrix& m, const Matrix& dm) {
  const auto product = [](const Matrix& x, const Matrix& y) {
    return Matrix{x.a * y.a + x.b * y.c, x.a * y.b + x.b * y.d, x.c * y.a + x.d * y.c,
                  x.c * y.b + x.d * y.d};
  };
  // Both terms of the product rule need m_ and dm_ as they stood before this element, so they are
  // formed before either is overwritten.
  const Matrix left = product(dm_, m), right = product(m_, dm);
  dm_ = {left.a + right.a, left.b + right.b, left.c + right.c, left.d + right.d};
  m_ = product(m_, m);
}

void DelayCascade::shunt(DelayComplex Y, DelayComplex dY) { append({1, 0, Y, 1}, {0, 0, dY, 0}); }

void DelayCascade::line(DelayComplex Zc, DelayComplex dZc, DelayComplex gl, DelayComplex dgl) {
  const DelayComplex ch = std::cosh(gl), sh = std::sinh(gl);
  append({ch, Zc * sh, sh / Zc, ch},
         {sh * dgl, dZc * sh + Zc * ch * dgl, ch * dgl / Zc - sh * dZc / (Zc * Zc), sh * dgl});
}

void DelayCascade::series(DelayComplex Z, DelayComplex dZ) { append({1, Z, 0, 1}, {0, dZ, 0, 0}); }

namespace {

// The transfer matrix of a reciprocal two-port from its scattering
// parameters under the real references Z1, Z2.
std::array<DelayComplex, 4> transfer(const DelayCascade::Scattering& s, double Z1, double Z2) {
  // S21 is a divisor below and must not be zero. A through-connection (S21 = 1, S11 = S22 = 0)
  // under equal references gives 1, 0, 0, 1, the identity.
  const DelayComplex det = s.S21 * s.S21, two = 2.0 * s.S21;
  const double r = std::sqrt(Z1 / Z2), g = std::sqrt(Z1 * Z2);
  return {((1.0 + s.S11) * (1.0 - s.S22) + det) / two * r,
          ((1.0 + s.S11) * (1.0 + s.S22) - det) / two * g,
          ((1.0 - s.S11) * (1.0 - s.S22) - det) / two / g,
          ((1.0 - s.S11) * (1.0 + s.S22) + det) / two / r};
}

}  // namespace

void DelayCascade::network(const Scattering& at, const Scattering& above, const Scattering& below,
                           double Z1, double Z2, double h) {
  const std::array<DelayComplex, 4> t = transfer(at, Z1, Z2), p = transfer(above, Z1, Z2),
                                    m = transfer(below, Z1, Z2);
  const auto slope = [&](std::size_t k) { return (p[k] - m[k]) / (2 * h); };
  append({t[0], t[1], t[2], t[3]}, {slope(0), slope(1), slope(2), slope(3)});
}

double DelayCascade::group_delay(double R1, double R2) const {
  // For a matched lossless line of delay tau, den = 2 R exp(j omega tau) and d_den = j tau den, so
  // the result is tau.
  const DelayComplex den = m_.a * R2 + m_.b + m_.c * (R1 * R2) + m_.d * R1;
  const DelayComplex d_den = dm_.a * R2 + dm_.b + dm_.c * (R1 * R2) + dm_.d * R1;
  return (d_den / den).imag();
}

DelayComplex DelayCascade::S21(double R1, double R2) const {
  const DelayComplex den = m_.a * R2 + m_.b + m_.c * (R1 * R2) + m_.d * R1;
  return 2 * std::sqrt(R1 * R2) / den;
}

}  // namespace tran
