#include "structure/delay_cascade.h"

namespace tran {

void DelayCascade::append(const Matrix& m, const Matrix& dm) {
  const auto product = [](const Matrix& x, const Matrix& y) {
    return Matrix{x.a * y.a + x.b * y.c, x.a * y.b + x.b * y.d, x.c * y.a + x.d * y.c,
                  x.c * y.b + x.d * y.d};
  };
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

double DelayCascade::group_delay(double R1, double R2) const {
  const DelayComplex den = m_.a * R2 + m_.b + m_.c * (R1 * R2) + m_.d * R1;
  const DelayComplex d_den = dm_.a * R2 + dm_.b + dm_.c * (R1 * R2) + dm_.d * R1;
  return (d_den / den).imag();
}

DelayComplex DelayCascade::S21(double R1, double R2) const {
  const DelayComplex den = m_.a * R2 + m_.b + m_.c * (R1 * R2) + m_.d * R1;
  return 2 * std::sqrt(R1 * R2) / den;
}

}  // namespace tran
