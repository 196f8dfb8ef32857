#include "model/two_port.h"

namespace tran {

// Inner diameter from Z = 60 ln(B / d) of the air line, in the unit of B.
real inner_diameter(const real& Z, const real& B) {
  return store(static_cast<xreal>(B) * xexp(-static_cast<xreal>(Z) / 60));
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
  // 1.001 and 1.0001 keep the logarithms finite for equal impedances.
  const xreal L1 = xlog(quot(alf + 1, 1.001f - alf));
  const xreal L2 = xlog(quot(4 * alf, 1.0001f - alf * alf) + 0.0001f);

  // Capacitance per cm of circumference (F/cm): eps0/pi = 2.818399e-14 F/cm,
  // plus the empirical correction for the diameter ratio.
  const xreal main_term = (quot((alf * alf + 1) * L1, alf) - L2 * 2) * 2.818399e-14f;
  const xreal correction = ((0.8f - alf) * (static_cast<xreal>(R) - 1.4f)) * 1.11e-15f;
  const real VCS1 = store(main_term + correction);

  // Circumference 3.1415 B / 10 in cm, with B in mm.
  C = store(quot((b * VCS1) * 3.1415f, 10));
  if (C < 0) C = 0;
}

}  // namespace tran
