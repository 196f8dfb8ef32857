// The evaluation of the whole structure at one angular frequency: junction by
// junction from the input line to the output line, appending each junction's
// two-port and moving the reference plane along the section behind it.
// The sweep and the objective each own one walker; each walker keeps the
// values of its walks (driver/walk_cache.h) and takes them again where their
// inputs are the same, bit for bit.
#pragma once

#include "model/two_port.h"
#include "structure/problem_state.h"
#include "structure/structure.h"
#include "structure/walk_cache.h"

namespace tran {

class JunctionWalk {
 public:
  // How many band points a walker keeps values for: the objective's.
  static constexpr int kSlots = WalkCache::kSlots;

  // S11, S21, S22 of the structure in PAR/DPAR at FC (10^6 rad/s); port 1 is
  // referred to R1 and port 2 to R2. `slot` (0 to kSlots - 1) names the band
  // point, whose junctions and sections are kept apart from the others'; -1
  // keeps only what does not depend on the frequency. Faults: those of the
  // model routines, at the operation where a walk without kept values meets
  // them.
  TwoPort walk(real FC, int slot = -1) { return walk(FC, slot, OPT1.PAR, OPT1.DPAR); }

  // The same for the lengths PAR and impedances DPAR given here instead of
  // the problem state's (DPAR(IMAX+1) being R2).
  TwoPort walk(real FC, int slot, const RealArray10& PAR, const RealArray10& DPAR) {
    return walk(FC, slot, CLF.R1, CLF.DIAM1, COMMQQ.IMAX, PAR, DPAR);
  }

  // The same for the structure `s` instead of the problem state's.
  TwoPort walk(real FC, int slot, const Structure& s) {
    return walk(FC, slot, s.R1, s.DIAM1, s.IMAX, s.PAR, s.DPAR);
  }

 private:
  // The parts of a walk, defined (and taken in) where the walk is.
  TwoPort walk(real FC, int slot, const real& R1, const real& B, std::int32_t IMAX,
               const RealArray10& PAR, const RealArray10& DPAR);
  TwoPort junction(int i, const real& AR1, const real& AR2, const real& B, real FC, int slot);
  inline real diameter(int line, const real& Z, const real& B);
  inline const SectionShift& shift(int i, const real& R, int slot);

  WalkCache cache_;
};

}  // namespace tran
