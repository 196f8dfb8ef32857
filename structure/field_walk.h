// The junction walk of the field model: the structure junction by junction
// from the input line to the output line, as the classic walk goes, in double
// precision with the field model's step capacitance and wave speed.
#pragma once

#include <memory>

#include "model/field/field_model.h"
#include "model/two_port.h"
#include "structure/part_geometry.h"
#include "structure/part_walk.h"
#include "structure/problem_state.h"
#include "structure/structure.h"

namespace tran {

// S11, S21, S22 of the structure `s` at the frequency f (MHz); the
// overloads take the lengths PAR (mm) and impedances DPAR (ohm; DPAR(IMAX+1)
// is R2) given, and the input line R1, the outer diameter DIAM1 and IMAX of
// the problem state. DIAM1 = 0 leaves out the
// step capacitances, as in the classic model. Port 1 is referred to R1,
// port 2 to R2.
//
// Raises InputRejected when a section impedance of the trial point in
// DPAR is not positive: the field model has no geometry for it. The values
// of the file are checked before (check_field_input).
// With a conductivity `sigma` (S/m) above 0, the lines have the conductor
// loss of FieldStructure.
field::FieldTwoPort field_walk(double f, const Structure& s, double sigma = 0);

inline field::FieldTwoPort field_walk(double f, const RealArray10& PAR, const RealArray10& DPAR) {
  return field_walk(f, {CLF.R1, CLF.DIAM1, COMMQQ.IMAX, PAR, DPAR});
}

// The same walk in two parts, for several frequencies of one structure: what
// does not depend on the frequency (the impedances, lengths and steps of
// the junctions) taken once, with the faults of field_walk; then the
// response at any frequency f (MHz), equal to field_walk's to the bit.
//
// With a conductivity `sigma` (S/m) above 0, every section has the
// skin-effect loss of both conductors (field::lossy_line) and is referred to
// its complex characteristic impedance; the ports stay referred to the real
// R1 and R2, so that |S11|^2 + |S21|^2 is 1 less the power the conductors
// take. Needs DIAM1 above 0 (InputRejected otherwise).
//
// With a geometry that is not plain, the walk of structure/part_walk.h (its
// junctions solved in `store`, or in one of its own when none is given).
class FieldStructure {
 public:
  explicit FieldStructure(const Structure& s, double sigma = 0);
  // A part's junctions kept at nodes `node_spacing` (MHz) apart (PartWalk).
  FieldStructure(const Structure& s, const PartGeometry& geometry, double sigma,
                 JunctionStore* store = nullptr, double node_spacing = kNodeSpacing);
  field::FieldTwoPort at(double f) const;
  // The group delay (s) of S21 at f (MHz), CircuitModel::group_delay.
  double group_delay(double f) const;
  // The walk of a part's lines and junctions; none for a plain geometry.
  const PartWalk* part() const { return part_.get(); }

 private:
  field::FieldTwoPort lossy_at(double f) const;
  std::shared_ptr<const PartWalk> part_;  // a part's lines and junctions
  double sigma_ = 0;                      // S/m, 0: lossless
  double D_ = 0;                          // mm
  struct Junction {
    double Z1 = 0, Z2 = 0;  // ohm, of the lines before and after
    field::FieldStep step;  // its step capacitance
    double length = 0;      // m, of the section after it (0 after the last)
  };
  int junctions_ = 0;
  Junction junction_[11];
};

inline field::FieldTwoPort field_walk(double f) { return field_walk(f, OPT1.PAR, OPT1.DPAR); }

// Rejects (InputRejected) a problem the field model has no geometry for: an
// impedance R1, DPAR(1..IMAX) or R2 that is not positive, or a negative
// DIAM1; with a conductivity `sigma` (S/m) above 0, a DIAM1 of 0.
void check_field_input(double sigma = 0);

// The two-port rounded to single precision, part by part, for the outputs
// that carry single-precision values.
TwoPort to_single(const field::FieldTwoPort& s);

}  // namespace tran
