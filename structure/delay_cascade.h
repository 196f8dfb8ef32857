// The group delay of a structure from its cascade: the transfer (ABCD)
// matrices of the elements and their derivatives by the angular frequency,
// multiplied by the product rule, so that the delay is the model's exact
// derivative, not a difference of phases. Double precision throughout.
#pragma once

#include <complex>

namespace tran {

using DelayComplex = std::complex<double>;

class DelayCascade {
 public:
  // A shunt admittance Y (S) at a junction plane and dY / d omega (S s/rad),
  // e.g. j omega C and j (C + omega dC / d omega) for a step capacitance.
  void shunt(DelayComplex Y, DelayComplex dY);

  // A line of characteristic impedance Zc (ohm) and propagation gamma l
  // (gamma times the length: j theta for a lossless one) with the
  // derivatives dZc and d(gamma l) by omega (per rad/s).
  void line(DelayComplex Zc, DelayComplex dZc, DelayComplex gl, DelayComplex dgl);

  // A series impedance Z (ohm) and dZ / d omega (ohm s/rad).
  void series(DelayComplex Z, DelayComplex dZ);

  // A two-port given by its scattering parameters, port 1 referred to the
  // real impedance Z1 and port 2 to Z2 (ohm, > 0; waves (V + Z I) /
  // (2 sqrt(Z)), S12 = S21 != 0) at omega, and at omega + h and omega - h
  // (rad/s) for its derivative by their central difference: an error of
  // h^2 / 6 of the transfer matrix's third derivative.
  struct Scattering {
    DelayComplex S11, S21, S22;
  };
  void network(const Scattering& at, const Scattering& above, const Scattering& below, double Z1,
               double Z2, double h);

  // The group delay (s) of S21 with port 1 referred to R1 and port 2 to R2
  // (ohm, > 0): -d arg S21 / d omega, S21 = 2 sqrt(R1 R2) / den with
  // den = A R2 + B + C R1 R2 + D R1, so the delay is Im(den' / den).
  double group_delay(double R1, double R2) const;

  // S21 of the cascade, for the tests.
  DelayComplex S21(double R1, double R2) const;

 private:
  struct Matrix {
    DelayComplex a{1}, b{0}, c{0}, d{1};
  };
  void append(const Matrix& m, const Matrix& dm);
  Matrix m_;               // the product so far
  Matrix dm_{0, 0, 0, 0};  // its derivative by omega
};

}  // namespace tran
