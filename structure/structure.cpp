/*
 * Copies a walk's inputs from the shared blocks; DPAR brings R2 along.
 */
#include "structure/structure.h"

namespace tran {

Structure problem_structure() {
  Structure s;
  s.R1 = CLF.R1;
  s.DIAM1 = CLF.DIAM1;
  s.IMAX = COMMQQ.IMAX;
  s.PAR = OPT1.PAR;
  s.DPAR = OPT1.DPAR;
  return s;
}

}  // namespace tran
