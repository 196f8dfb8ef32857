#include "design/exact_band.h"

#include <cmath>

#include "design/band_maxima.h"
#include "structure/field_walk.h"
#include "structure/junction_walk.h"
#include "structure/model_choice.h"

namespace tran::design {

namespace {

// |S11| at F (MHz) as the sweep and the summary take it.
double exact_reflection(JunctionWalk& walk, real F, const RealArray10& PAR,
                        const RealArray10& DPAR) {
  if (selected_model() == ModelKind::field) {
    return store(xabs(to_single(field_walk(F, PAR, DPAR)).S11));
  }
  const real FC = store((static_cast<xreal>(F) * COMMQQ.PI) * 2);
  return store(xabs(walk.walk(FC, -1, PAR, DPAR).S11));
}

}  // namespace

ExactWorst exact_band_worst(const RealArray10& PAR, const RealArray10& DPAR) {
  JunctionWalk walk;
  const double fmin = CLF.FMIN, fmax = CLF.FMAX;
  double total = 0;
  for (int i = 1; i <= COMMQQ.IMAX; ++i) total += std::fabs(static_cast<double>(PAR(i)));
  const auto g = [&](double f) { return exact_reflection(walk, static_cast<real>(f), PAR, DPAR); };
  // Refined until the frequencies meet in single precision.
  const double tolerance = 1e-7 * std::max(std::fabs(fmin), std::fabs(fmax));
  const BandPeak worst = worst_of(
      band_maxima(g, fmin, fmax, band_samples(fmin, fmax, total), std::max(tolerance, 1e-30)));
  return {worst.value, static_cast<real>(worst.f)};
}

}  // namespace tran::design
