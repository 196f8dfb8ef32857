// The junction walk of the field model: the structure junction by junction
// from the input line to the output line, as the classic walk goes, in double
// precision with the field model's step capacitance and wave speed.
#pragma once

#include "model/field/field_model.h"
#include "model/two_port.h"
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
field::FieldTwoPort field_walk(double f, const Structure& s);

inline field::FieldTwoPort field_walk(double f, const RealArray10& PAR, const RealArray10& DPAR) {
  return field_walk(f, {CLF.R1, CLF.DIAM1, COMMQQ.IMAX, PAR, DPAR});
}

inline field::FieldTwoPort field_walk(double f) { return field_walk(f, OPT1.PAR, OPT1.DPAR); }

// Rejects (InputRejected) a problem the field model has no geometry for: an
// impedance R1, DPAR(1..IMAX) or R2 that is not positive, or a negative
// DIAM1.
void check_field_input();

// The two-port rounded to single precision, part by part, for the outputs
// that carry single-precision values.
TwoPort to_single(const field::FieldTwoPort& s);

}  // namespace tran
