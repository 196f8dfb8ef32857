#include "driver/junction_walk.h"

#include <cstring>

namespace tran {

namespace {

// The same bits: only then is a kept value taken again (0 and -0 differ).
bool same(const real& a, const real& b) { return std::memcmp(&a, &b, sizeof(real)) == 0; }

}  // namespace

real JunctionWalk::diameter(Diameter& memo, const real& Z) {
  if (!memo.valid || !same(memo.Z, Z) || !same(memo.B, CLF.DIAM1)) {
    memo.D = inner_diameter(Z, CLF.DIAM1);
    memo.Z = Z;
    memo.B = CLF.DIAM1;
    memo.valid = true;
  }
  return memo.D;
}

// TRCAP of junction I, in its order: VCS(AR2, AR1, C(I), DIAM1) first (the
// output side first), then the shunt at FC, the impedance step, and the
// cascade of the two.
TwoPort JunctionWalk::compute_junction(int i, const real& AR1, const real& AR2, real FC) {
  Statics& st = statics_(i);
  const bool known = st.valid && same(st.AR1, AR1) && same(st.AR2, AR2) && same(st.B, CLF.DIAM1);
  st.valid = false;
  const bool with_capacitance = CLF.DIAM1 != 0;
  TwoPort shunt;
  if (with_capacitance) {
    if (!known) {
      // VCS's inner diameter of the AR1 line is the one of AR2 at the
      // junction before, or that of the input line.
      const real D1 = diameter(diameters_(i), AR2);
      const real D2 = diameter(i == 1 ? input_diameter_ : diameters_(i - 1), AR1);
      step_capacitance(D1, D2, st.C, CLF.DIAM1);
      st.Y = shunt_admittance(AR1);
    }
    shunt_capacitance(st.C, FC, st.Y, shunt);
  }
  if (!known) st.step = impedance_step(AR1, AR2);
  st.AR1 = AR1;
  st.AR2 = AR2;
  st.B = CLF.DIAM1;
  st.valid = true;

  TwoPort j = st.step;
  if (with_capacitance) GRAF(shunt.S11, shunt.S21, shunt.S22, j.S11, j.S21, j.S22);
  return j;
}

TwoPort JunctionWalk::junction(int i, const real& AR1, const real& AR2, real FC, int slot) {
  if (slot < 0) return compute_junction(i, AR1, AR2, FC);
  PointJunction& pj = point_junctions_[slot][i - 1];
  if (pj.valid && same(pj.AR1, AR1) && same(pj.AR2, AR2) && same(pj.B, CLF.DIAM1) &&
      same(pj.FC, FC)) {
    return pj.junction;
  }
  pj.valid = false;
  pj.junction = compute_junction(i, AR1, AR2, FC);
  pj.AR1 = AR1;
  pj.AR2 = AR2;
  pj.B = CLF.DIAM1;
  pj.FC = FC;
  pj.valid = true;
  return pj.junction;
}

// exp(-(IM1 R)) and exp(-((IM1 R) 2)): their arguments have a real part of
// zero, so each is cos + i sin of the imaginary part.
void JunctionWalk::section_shift(int i, real R, int slot, XComplex& shift1, XComplex& shift2) {
  PointSection* ps = slot < 0 ? nullptr : &point_sections_[slot][i - 1];
  if (ps != nullptr && ps->valid && same(ps->R, R)) {
    shift1 = ps->shift1;
    shift2 = ps->shift2;
    return;
  }
  const XComplex jr = ext(COMMQQ.IM1) * static_cast<xreal>(R);
  shift1 = xcexp_imaginary(-jr.im);
  shift2 = xcexp_imaginary(-(jr.im * 2));
  if (ps != nullptr) *ps = {true, R, shift1, shift2};
}

TwoPort JunctionWalk::walk(real FC, int slot, const RealArray10& PAR, const RealArray10& DPAR) {
  TwoPort s0 = kThrough;
  TwoPort s;
  real AR1 = CLF.R1;
  real AR2 = DPAR(1);
  const int last = COMMQQ.IMAX + 1;
  for (int i = 1; i <= last; ++i) {
    s = junction(i, AR1, AR2, FC, slot);
    GRAF(s0.S11, s0.S21, s0.S22, s.S11, s.S21, s.S22);
    if (i == last) break;

    // Electrical length of section I (rad): 2 pi f l / c with f in MHz and l
    // in mm is FC * PAR(I) / 300000.
    const real R = store((static_cast<xreal>(PAR(i)) * FC) * 3.333333e-06f);
    XComplex shift1, shift2;
    section_shift(i, R, slot, shift1, shift2);
    s0.S11 = s.S11;
    s0.S21 = store(ext(s.S21) * shift1);
    s0.S22 = store(ext(s.S22) * shift2);

    AR1 = AR2;
    AR2 = DPAR(i + 1);
  }
  return s;
}

}  // namespace tran
