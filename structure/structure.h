// The transition as a walk sees it: the lines, the sections and the outer
// conductor, as one value that can be varied apart from the problem state.
#pragma once

#include <cstdint>

#include "structure/problem_state.h"

namespace tran {

struct Structure {
  real R1 = 0;            // input line impedance (ohm)
  real DIAM1 = 0;         // outer conductor diameter (mm); 0 leaves out the step capacitances
  std::int32_t IMAX = 0;  // number of sections, 0 to 9
  RealArray10 PAR;        // section lengths (mm)
  RealArray10 DPAR;       // section impedances (ohm); DPAR(IMAX+1) is the output line R2
};

// The structure of the problem state as it stands (after a search: its best
// point).
Structure problem_structure();

}  // namespace tran
