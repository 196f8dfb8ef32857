#include "model/renormalisation.h"

#include <cmath>

namespace tran {

SMatrix renormalise(const SMatrix& S, double Z1, double Z2, double W1, double W2) {
  const double g1 = (W1 - Z1) / (W1 + Z1);
  const double g2 = (W2 - Z2) / (W2 + Z2);
  // k1 k2 D, with D = det(I - G S), is the common denominator; the diagonal
  // factors of K cancel on the diagonal and give 1 / (k1 k2) off it, since
  // 1 - g^2 = 1 / k^2.
  const std::complex<double> D = (1.0 - g1 * S.S11) * (1.0 - g2 * S.S22) - g1 * g2 * S.S12 * S.S21;
  const double through = 4 * std::sqrt(Z1 * W1 * Z2 * W2) / ((Z1 + W1) * (Z2 + W2));  // 1/(k1 k2)
  SMatrix R;
  R.S11 = ((S.S11 - g1) * (1.0 - g2 * S.S22) + g2 * S.S12 * S.S21) / D;
  R.S22 = ((S.S22 - g2) * (1.0 - g1 * S.S11) + g1 * S.S12 * S.S21) / D;
  R.S21 = through * S.S21 / D;
  R.S12 = through * S.S12 / D;
  return R;
}

}  // namespace tran
