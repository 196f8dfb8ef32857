#include "output/band_sweep.h"

#include "base/fault.h"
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
  at = at_;
  if (fault_) std::rethrow_exception(fault_);
  return *points_;
}

}  // namespace tran
