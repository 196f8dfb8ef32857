#include "design/exact_band.h"

#include <cmath>

#include "design/band_maxima.h"
#include "structure/structure.h"

namespace tran::design {

ExactWorst exact_band_worst(CircuitModel& model, const RealArray10& PAR, const RealArray10& DPAR) {
  Structure structure = problem_structure();
  structure.PAR = PAR;
  structure.DPAR = DPAR;
  const double fmin = CLF.FMIN, fmax = CLF.FMAX;
  double total = 0;
  for (int i = 1; i <= COMMQQ.IMAX; ++i) total += std::fabs(static_cast<double>(PAR(i)));
  // |S11| as the sweep writes it: from the stored parts, stored.
  const auto g = [&](double f) {
    return static_cast<double>(store(xabs(model.response(structure, static_cast<real>(f)).S11)));
  };
  // Refined until the frequencies meet in single precision.
  const double tolerance = 1e-7 * std::max(std::fabs(fmin), std::fabs(fmax));
  const BandPeak worst = worst_of(
      band_maxima(g, fmin, fmax, band_samples(fmin, fmax, total), std::max(tolerance, 1e-30)));
  return {worst.value, static_cast<real>(worst.f)};
}

}  // namespace tran::design
