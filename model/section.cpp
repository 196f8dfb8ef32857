/*
 * Turns length and frequency into a phase, the phase into two factors, and applies these to a
 * two-port.
 */
#include "model/section.h"

#include "model/constants.h"

namespace tran {

real electrical_length(const real& length, const real& FC) {
  return store((static_cast<xreal>(length) * FC) * kInverseWaveSpeed);
}

SectionShift section_shift(const real& R) {
  const XComplex IM1{0, 1};
  const XComplex jr = IM1 * static_cast<xreal>(R);
  // exp(a + bi) = e^a (cos b + i sin b) with a = -0: e^a = 1 exactly.
  SectionShift shift;
  shift.transmission = xcexp_imaginary(-jr.im);
  // For R = pi/2 the factors are about -j and -1.
  shift.reflection = xcexp_imaginary(-(jr.im * 2));
  return shift;
}

TwoPort along_section(const TwoPort& s, const SectionShift& shift) {
  TwoPort moved;
  moved.S11 = s.S11;
  // Transmission crosses the section once; port 2's reflection crosses it twice.
  moved.S21 = store(ext(s.S21) * shift.transmission);
  moved.S22 = store(ext(s.S22) * shift.reflection);
  return moved;
}

}  // namespace tran
