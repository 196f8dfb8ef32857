#include "structure/junction_walk.h"

#include "model/section.h"
#include "model/trcap.h"
#include "model/vcs.h"

namespace tran {

TwoPort JunctionWalk::walk(real FC, int slot, const real& R1, const real& B, std::int32_t IMAX,
                           const RealArray10& PAR, const RealArray10& DPAR) {
  TwoPort s0 = kThrough;  // the structure up to the input side of junction I
  TwoPort s;
  real AR1 = R1;
  real AR2 = DPAR(1);
  const int last = IMAX + 1;
  for (int i = 1; i <= last; ++i) {
    // Junction I, appended to the structure so far.
    s = junction(i, AR1, AR2, B, FC, slot);
    GRAF(s0.S11, s0.S21, s0.S22, s.S11, s.S21, s.S22);
    if (i == last) break;

    // Along section I to the next junction.
    const real R = electrical_length(PAR(i), FC);
    s0 = along_section(s, shift(i, R, slot));

    AR1 = AR2;
    AR2 = DPAR(i + 1);
  }
  return s;
}

// The junction from line AR1 to line AR2 at FC: with step capacitances its
// capacitance VCS(AR2, AR1, C(I), DIAM1) (the output side first), then TRCAP.
TwoPort JunctionWalk::junction(int i, const real& AR1, const real& AR2, const real& B, real FC,
                               int slot) {
  const bool with_capacitance = B != 0;
  const WalkCache::JunctionKey key{AR1, AR2, B};
  if (const TwoPort* kept = cache_.junction(slot, i, key, FC)) return *kept;

  TwoPort j;
  if (const JunctionParts* kept_parts = cache_.parts(i, key)) {
    j = junction_at(*kept_parts, FC, with_capacitance);
  } else {
    real C = 0;
    if (with_capacitance) {
      // VCS's D1 is the diameter of the AR2 line, D2 that of the AR1 line.
      const real D1 = diameter(i, AR2, B);
      const real D2 = diameter(i - 1, AR1, B);
      step_capacitance(D1, D2, C, B);
    }
    JunctionParts parts;
    j = new_junction(AR1, AR2, C, FC, with_capacitance, parts);
    cache_.keep_parts(i, key, parts);
  }
  cache_.keep_junction(slot, i, key, FC, j);
  return j;
}

inline real JunctionWalk::diameter(int line, const real& Z, const real& B) {
  if (const real* kept = cache_.diameter(line, Z, B)) return *kept;
  const real D = inner_diameter(Z, B);
  cache_.keep_diameter(line, Z, B, D);
  return D;
}

inline const SectionShift& JunctionWalk::shift(int i, const real& R, int slot) {
  if (const SectionShift* kept = cache_.shift(slot, i, R)) return *kept;
  return cache_.keep_shift(slot, i, R, section_shift(R));
}

}  // namespace tran
