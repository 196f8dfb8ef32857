/*
 * Gathers the structure's figures from the shared problem state into one independent value.
 */
#include "tolerance/structure_values.h"

namespace tran {

StructureValues current_structure() {
  StructureValues s;
  s.R1 = CLF.R1;
  s.R2 = CLF.R2;
  s.DIAM1 = CLF.DIAM1;
  s.IMAX = COMMQQ.IMAX;
  s.PAR = OPT1.PAR;
  s.DPAR = OPT1.DPAR;
  // Must follow the DPAR copy, which would overwrite this entry.
  s.DPAR(s.IMAX + 1) = CLF.R2;
  return s;
}

}  // namespace tran
