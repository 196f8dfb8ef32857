// A lossless air-line section between two junctions, matched to its own
// impedance: it moves port 2 of the structure so far along its length. The
// routines are small and run once per section and frequency, so they are
// defined here, where the walk can take them in.
#pragma once

#include "model/constants.h"
#include "model/two_port.h"

namespace tran {

// The phase factors of a section of electrical length R (rad).
struct SectionShift {
  XComplex transmission{1, 0};  // exp(-jR), for S21
  XComplex reflection{1, 0};    // exp(-j2R), for S22
};

// The electrical length (rad) of a section of `length` mm at FC:
// (length FC) 3.333333e-06, stored in single precision.
// Faults: a product beyond the single range is an overflow.
inline real electrical_length(const real& length, const real& FC) {
  return store((static_cast<xreal>(length) * FC) * kInverseWaveSpeed);
}

// exp(-jR) and exp(-j2R), formed as exp(-(j R)) and exp(-((j R) 2)) at
// extended precision; their arguments have a real part of zero.
// Faults: |2R| of 2^63 or more is a total loss of precision of cos.
inline SectionShift section_shift(const real& R) {
  const XComplex IM1{0, 1};
  const XComplex jr = IM1 * static_cast<xreal>(R);
  // exp(a + bi) = e^a (cos b + i sin b) with a = -0: e^a = 1 exactly.
  SectionShift shift;
  shift.transmission = xcexp_imaginary(-jr.im);
  shift.reflection = xcexp_imaginary(-(jr.im * 2));
  return shift;
}

// The two-port s with port 2 moved along the section: S11 unchanged,
// S21 exp(-jR), S22 exp(-j2R), each product stored in single precision.
// Faults: none for the parameters of a passive structure.
inline TwoPort along_section(const TwoPort& s, const SectionShift& shift) {
  TwoPort moved;
  moved.S11 = s.S11;
  moved.S21 = store(ext(s.S21) * shift.transmission);
  moved.S22 = store(ext(s.S22) * shift.reflection);
  return moved;
}

}  // namespace tran
