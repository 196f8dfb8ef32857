// The values a junction walk keeps from one walk to the next, each with the
// inputs it was computed from (its key).
//
// A kept value is taken again only when its whole key is the same, bit for bit
// (0 and -0 differ, so does every NaN pattern): it is then the very value a
// new computation would give. A value is kept only once its computation has
// succeeded, so a kept value never stands for a fault; every computation
// that is not taken again is made at its place in the walk, so a fault is
// met at the same operation as without the cache. The cache computes nothing
// itself: the walk asks it, and hands it what it computed.
#pragma once

#include "base/same_bits.h"
#include "model/section.h"
#include "model/trcap.h"
#include "structure/problem_state.h"

namespace tran {

class WalkCache {
 public:
  // The band points of the objective, each with values of its own.
  static constexpr int kSlots = kBandPoints;

  // What a junction depends on apart from the frequency: the impedances of
  // its input-side and output-side lines (ohm) and the outer diameter (mm).
  struct JunctionKey {
    real AR1 = 0, AR2 = 0, B = 0;
    bool operator==(const JunctionKey& k) const {
      return same_bits(AR1, k.AR1) && same_bits(AR2, k.AR2) && same_bits(B, k.B);
    }
  };

  // The inner diameter (mm) of line `line` (0: the input line; I: the line
  // behind junction I) for the impedance Z under the outer diameter B.
  const real* diameter(int line, const real& Z, const real& B) const {
    const Diameter& d = diameters_[line];
    return d.valid && same_bits(d.Z, Z) && same_bits(d.B, B) ? &d.D : nullptr;
  }
  void keep_diameter(int line, const real& Z, const real& B, const real& D) {
    Diameter& d = diameters_[line];
    d.valid = true;
    d.Z = Z;
    d.B = B;
    d.D = D;
  }

  // The frequency-independent parts of junction I (1 to 10).
  const JunctionParts* parts(int i, const JunctionKey& key) const {
    const Parts& p = parts_[i - 1];
    return p.valid && p.key == key ? &p.parts : nullptr;
  }
  void keep_parts(int i, const JunctionKey& key, const JunctionParts& parts) {
    Parts& p = parts_[i - 1];
    p.valid = true;
    p.key = key;
    p.parts = parts;
  }

  // The whole two-port of junction I at band point `slot` (0 to kSlots - 1;
  // a negative slot keeps nothing) and FC.
  const TwoPort* junction(int slot, int i, const JunctionKey& key, const real& FC) const {
    if (slot < 0) return nullptr;
    const Junction& j = junctions_[slot][i - 1];
    return j.valid && j.key == key && same_bits(j.FC, FC) ? &j.junction : nullptr;
  }
  void keep_junction(int slot, int i, const JunctionKey& key, const real& FC, const TwoPort& j) {
    if (slot < 0) return;
    Junction& kept = junctions_[slot][i - 1];
    kept.valid = true;
    kept.key = key;
    kept.FC = FC;
    kept.junction = j;
  }

  // The phase factors of section I (1 to 9) of electrical length R (rad) at
  // band point `slot`.
  const SectionShift* shift(int slot, int i, const real& R) const {
    if (slot < 0) return nullptr;
    const Shift& s = shifts_[slot][i - 1];
    return s.valid && same_bits(s.R, R) ? &s.shift : nullptr;
  }
  // Returns the factors as kept (for a negative slot, until the next call).
  const SectionShift& keep_shift(int slot, int i, const real& R, const SectionShift& shift) {
    Shift& s = slot >= 0 ? shifts_[slot][i - 1] : unkept_shift_;
    s.valid = slot >= 0;
    s.R = R;
    s.shift = shift;
    return s.shift;
  }

 private:
  struct Diameter {
    bool valid = false;
    real Z = 0, B = 0;
    real D = 0;
  };
  struct Parts {
    bool valid = false;
    JunctionKey key;
    JunctionParts parts;
  };
  struct Junction {
    bool valid = false;
    JunctionKey key;
    real FC = 0;
    TwoPort junction;
  };
  struct Shift {
    bool valid = false;
    real R = 0;
    SectionShift shift;
  };

  static constexpr int kJunctions = kMaxSections + 1;
  Diameter diameters_[kJunctions + 1];  // the input line and the line behind each junction
  Parts parts_[kJunctions];
  Junction junctions_[kSlots][kJunctions];
  Shift shifts_[kSlots][kMaxSections];
  Shift unkept_shift_;  // the latest factors of a walk without a band point
};

}  // namespace tran
