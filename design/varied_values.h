// Which section values a run varies: OPTREG 1 the lengths, 2 the
// impedances, 3 what the masks allow, any other value (not 0) all.
#pragma once

#include "structure/problem_state.h"

namespace tran::design {

inline bool varies_length(int i) {
  const int mode = OPT.OPTREG;
  return mode == 1 || (mode == 3 ? OPT1.MASKA(i) != 0 : mode != 2 && mode != 0);
}

inline bool varies_impedance(int i) {
  const int mode = OPT.OPTREG;
  return mode == 2 || (mode == 3 ? OPT1.DMASKA(i) != 0 : mode != 1 && mode != 0);
}

}  // namespace tran::design
