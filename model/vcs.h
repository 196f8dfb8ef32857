// The step capacitance of the junction of two air-filled coaxial lines that
// share one outer conductor and differ in their inner conductors.
#pragma once

#include "base/numeric.h"

namespace tran {

// The step capacitance C (F, never negative) of the junction of the lines of
// impedances R1 and R2 (ohm, positive for a physical junction) under an outer
// conductor of diameter B (mm, not 0). The correction term uses the diameter
// ratio of the R1 line, so the order of R1 and R2 matters. Equal impedances
// give C = 0. Writes only C.
// Faults: R1 = 0 or R2 = 0 is a division by zero; one impedance negative
// mostly a log domain (or singularity) error; impedances of thousands of ohms
// an overflow or a division by zero; B = 0 an invalid operation.
void VCS(const real& R1, const real& R2, real& C, const real& B);

// VCS's first two steps: the inner diameter B exp(-Z/60) (in the unit of B)
// of the air line of impedance Z (ohm) under the outer conductor B.
// Faults: Z below about -681,000 ohm is an exp overflow; a diameter beyond the
// single range an overflow.
real inner_diameter(const real& Z, const real& B);

// VCS's remaining steps, from the inner diameters D1 (of the R1 line) and D2
// (of the R2 line) under B. Faults: those of VCS apart from inner_diameter's.
void step_capacitance(const real& D1, const real& D2, real& C, const real& B);

}  // namespace tran
