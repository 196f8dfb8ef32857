// Scattering parameters referred to other (real) reference impedances. This
// works in double precision on values taken from the model; it is not part of
// the model's single-precision arithmetic.
#pragma once

#include <complex>

namespace tran {

// A two-port's full scattering matrix in double precision.
struct SMatrix {
  std::complex<double> S11, S12, S21, S22;
};

// S, with port 1 referred to the real impedance Z1 and port 2 to Z2 (ohm),
// referred instead to W1 at port 1 and W2 at port 2. The direct power-wave
// transformation for real references: with the reflection
//   g = (W - Z) / (W + Z)
// of each new reference against the old one, G = diag(g1, g2) and
// K = diag(k1, k2), k = (Z + W) / (2 sqrt(Z W)),
//   S' = K (S - G) (I - G S)^-1 K^-1,
// written out for two ports. Needs every impedance > 0 (finite); a network
// for which I - G S is singular gives non-finite values.
SMatrix renormalise(const SMatrix& S, double Z1, double Z2, double W1, double W2);

}  // namespace tran
