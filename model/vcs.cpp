#include "model/vcs.h"

#include "model/constants.h"

namespace tran {

// Inner diameter from Z = 60 ln(B / d) of the air line, in the unit of B.
real inner_diameter(const real& Z, const real& B) {
  return store(static_cast<xreal>(B) * xexp(-static_cast<xreal>(Z) / kAirLineImpedance));
}

void VCS(const real& R1, const real& R2, real& C, const real& B) {
  const real D1 = inner_diameter(R1, B);
  const real D2 = inner_diameter(R2, B);
  step_capacitance(D1, D2, C, B);
}

void step_capacitance(const real& D1, const real& D2, real& C, const real& B) {
  const xreal b = B;

  // Ratio of the radial gaps, folded into (0, 1]; R stays the ratio of the R1 line.
  real ALF = store(quot(b - D2, b - D1));
  const real R = store(quot(b, D1));
  if (ALF > 1) ALF = store(quot(1, ALF));

  const xreal alf = ALF;
  const xreal L1 = xlog(quot(alf + 1, kFirstLogGuard - alf));
  const xreal L2 = xlog(quot(4 * alf, kSecondLogGuard - alf * alf) + kSecondLogFloor);

  // Capacitance per cm of circumference (F/cm).
  const xreal main_term = (quot((alf * alf + 1) * L1, alf) - L2 * 2) * kPermittivityOverPi;
  const xreal correction =
      ((kCorrectionGapRatio - alf) * (static_cast<xreal>(R) - kCorrectionDiameterRatio)) *
      kCorrectionCapacitance;
  const real VCS1 = store(main_term + correction);

  // Times the circumference of the outer conductor in cm, with B in mm.
  C = store(quot((b * VCS1) * kCircumferencePi, kMillimetresPerCentimetre));
  if (C < 0) C = 0;
}

}  // namespace tran
