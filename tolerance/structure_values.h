// The values that make a structure, as a value that can be copied and
// changed apart from the problem state: what a sample of the tolerance
// analysis perturbs and each of its threads walks.
#pragma once

#include <cstdint>

#include "structure/problem_state.h"

namespace tran {

struct StructureValues {
  real R1 = 0;            // input line impedance (ohm)
  real R2 = 0;            // output line impedance (ohm)
  real DIAM1 = 0;         // outer conductor diameter (mm); 0: no step capacitances
  std::int32_t IMAX = 0;  // number of sections, 0..9
  RealArray10 PAR;        // section lengths (mm)
  RealArray10 DPAR;       // section impedances (ohm); DPAR(IMAX+1) = R2
};

// The final structure of the problem state.
StructureValues current_structure();

}  // namespace tran
