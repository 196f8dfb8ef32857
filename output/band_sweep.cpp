/*
 * Computes the band sweep on demand and keeps either its points or its fault, then derives the
 * figures from the kept points. Once kept, the result stands whatever model a later call passes.
 */
#include "output/band_sweep.h"

#include <cmath>

#include "base/fault.h"
#include "base/numeric.h"
#include "structure/sweep_frequencies.h"

namespace tran {

const std::vector<ResponsePoint>& BandSweep::points(CircuitModel& model, real& at) {
  if (!points_ && !fault_) {
    try {
      points_ = response_at(model, band_sweep_frequencies(), at_);
    } catch (const Fault&) {
      fault_ = std::current_exception();
    }
  }
  // Set before the rethrow, so a repeated fault still reports its frequency.
  at = at_;
  if (fault_) std::rethrow_exception(fault_);
  return *points_;
}

const BandSweepFigures& BandSweep::figures(CircuitModel& model, real& at) {
  const std::vector<ResponsePoint>& sweep = points(model, at);
  if (!figures_) {
    BandSweepFigures f;
    // The losses start at 0, which is no bound, so the first point sets both; worst starts below
    // any magnitude.
    bool first_point = true;
    for (const ResponsePoint& p : sweep) {
      const double s11 = store(xabs(p.s.S11));
      if (s11 > f.worst) f.worst = s11, f.worst_at = p.F;
      const double loss = -20 * std::log10(static_cast<double>(store(xabs(p.s.S21))));
      if (first_point || loss < f.least_loss) f.least_loss = loss, f.least_loss_at = p.F;
      if (first_point || loss > f.most_loss) f.most_loss = loss, f.most_loss_at = p.F;
      first_point = false;
    }
    figures_ = f;
  }
  return *figures_;
}

}  // namespace tran
