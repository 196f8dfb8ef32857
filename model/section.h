// A lossless air-line section between two junctions, matched to its own
// impedance: it moves port 2 of the structure so far along its length.
#pragma once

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
real electrical_length(const real& length, const real& FC);

// exp(-jR) and exp(-j2R), formed as exp(-(j R)) and exp(-((j R) 2)) at
// extended precision; their arguments have a real part of zero.
// Faults: |2R| of 2^63 or more is a total loss of precision of cos.
SectionShift section_shift(const real& R);

// The two-port s with port 2 moved along the section: S11 unchanged,
// S21 exp(-jR), S22 exp(-j2R), each product stored in single precision.
// Faults: none for the parameters of a passive structure.
TwoPort along_section(const TwoPort& s, const SectionShift& shift);

}  // namespace tran
