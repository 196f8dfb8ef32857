// The section values as the design works on them: which of them a run
// varies, and a structure's as Lines.
#pragma once

#include "design/circuit_physics.h"
#include "design/varied_values.h"
#include "structure/problem_state.h"
#include "structure/structure.h"

namespace tran::design {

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
