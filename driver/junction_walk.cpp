#include "driver/junction_walk.h"

namespace tran {

// TRCAP followed by the GRAF that appends the junction: the junction's
// two-port goes into s, which then holds the structure through the junction.
void JunctionWalk::append_junction(Junction& j, const real& AR1, const real& AR2, real FC,
                                   TwoPort& s) {
  const bool with_capacitance = CLF.DIAM1 != 0;
  // VCS takes the output side first; TRCAP the input side first.
  if (with_capacitance && !known_) VCS(AR2, AR1, j.C, CLF.DIAM1);

  TwoPort shunt;
  if (with_capacitance) {
    if (!known_) j.Y = shunt_admittance(AR1);
    shunt_capacitance(j.C, FC, j.Y, shunt);
  }
  if (!known_) j.step = impedance_step(AR1, AR2);
  TwoPort junction = j.step;
  if (with_capacitance) {
    GRAF(shunt.S11, shunt.S21, shunt.S22, junction.S11, junction.S21, junction.S22);
  }

  s.S11 = junction.S11;
  s.S21 = junction.S21;
  s.S22 = junction.S22;
}

TwoPort JunctionWalk::walk(real FC) {
  TwoPort s0 = kThrough;
  TwoPort s;
  real AR1 = CLF.R1;
  real AR2 = OPT1.DPAR(1);
  const int last = COMMQQ.IMAX + 1;
  const XComplex im1 = ext(COMMQQ.IM1);
  for (int i = 1; i <= last; ++i) {
    append_junction(junctions_(i), AR1, AR2, FC, s);
    GRAF(s0.S11, s0.S21, s0.S22, s.S11, s.S21, s.S22);
    if (i == last) break;

    // Electrical length of section I (rad): 2 pi f l / c with f in MHz and l
    // in mm is FC * PAR(I) / 300000.
    const real R = store((static_cast<xreal>(OPT1.PAR(i)) * FC) * 3.333333e-06f);
    const XComplex jr = im1 * static_cast<xreal>(R);
    s0.S11 = s.S11;
    s0.S21 = store(ext(s.S21) * xcexp(-jr));
    s0.S22 = store(ext(s.S22) * xcexp(-(jr * 2.0L)));

    AR1 = AR2;
    AR2 = OPT1.DPAR(i + 1);
  }
  known_ = true;
  return s;
}

}  // namespace tran
