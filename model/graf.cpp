/*
 * Widens both two-ports to extended precision, sums the reflections bouncing between them, and
 * rounds each cascaded parameter to single.
 */
#include "model/two_port.h"

namespace tran {

void GRAF(const Complex& SA11, const Complex& SA21, const Complex& SA22, Complex& SB11,
          Complex& SB21, Complex& SB22) {
  const XComplex a11 = ext(SA11), a21 = ext(SA21), a22 = ext(SA22);
  const XComplex b11 = ext(SB11), b21 = ext(SB21), b22 = ext(SB22);

  // The series of reflections between A and B sums to 1/DS.
  const XComplex p = a22 * b11;
  // With SA22 = SB11 = 0.5, p is 0.25 and DS is 0.75.
  const Complex DS = store(XComplex{1 - p.re, 0 - p.im});
  const XComplex ds = ext(DS);
  const xreal den = divisor(ds);

  const Complex HS11 = store(divide((a21 * b11) * a21, ds, den) + a11);
  const Complex HS21 = store(divide(a21 * b21, ds, den));
  const Complex HS22 = store(divide((b21 * a22) * b21, ds, den) + b22);

  // B is overwritten only after all three results are formed.
  SB11 = HS11;
  SB21 = HS21;
  SB22 = HS22;
}

}  // namespace tran
