// The section values as the design works on them: which of them a run
// varies, and a structure's as Lines.
#pragma once

#include "design/circuit_physics.h"
#include "structure/problem_state.h"
#include "structure/structure.h"

namespace tran::design {

// OPTREG 1 the lengths, 2 the impedances, 3 what the masks allow, any other
// value (not 0) all.
inline bool varies_length(int i) {
  const int mode = OPT.OPTREG;
  return mode == 1 || (mode == 3 ? OPT1.MASKA(i) != 0 : mode != 2 && mode != 0);
}

inline bool varies_impedance(int i) {
  const int mode = OPT.OPTREG;
  return mode == 2 || (mode == 3 ? OPT1.DMASKA(i) != 0 : mode != 1 && mode != 0);
}

// The lengths and impedances of the sections of `s`.
inline Lines lines_of(const Structure& s) {
  Lines lines;
  lines.sections = s.IMAX;
  for (int i = 1; i <= s.IMAX; ++i) {
    lines.length[i - 1] = s.PAR(i);
    lines.impedance[i - 1] = s.DPAR(i);
  }
  return lines;
}

}  // namespace tran::design
