#include "output/run_results.h"

#include "base/fault.h"
#include "structure/problem_state.h"
#include "structure/structure.h"

namespace tran {

const std::vector<JunctionCapacitance>& RunResults::capacitances(const CircuitModel& model,
                                                                 int& junction) {
  if (!capacitances_ && !capacitances_fault_) {
    std::vector<JunctionCapacitance> junctions;
    if (CLF.DIAM1 != 0) {
      real AR1 = CLF.R1;
      const Structure s = problem_structure();
      for (int i = 1; i <= COMMQQ.IMAX + 1; ++i) {
        const real AR2 = OPT1.DPAR(i);
        try {
          junctions.push_back({i, AR1, AR2, model.junction_capacitance(s, i)});
        } catch (const Fault&) {
          capacitances_fault_ = std::current_exception();
          fault_junction_ = i;
          break;
        }
        AR1 = AR2;
      }
    }
    if (!capacitances_fault_) capacitances_ = std::move(junctions);
  }
  junction = fault_junction_;
  if (capacitances_fault_) std::rethrow_exception(capacitances_fault_);
  return *capacitances_;
}

const ObjectiveWorst& RunResults::objective_worst(CircuitModel& model, real& at) {
  if (!objective_worst_ && !objective_fault_) {
    ObjectiveWorst w;
    for (int M = 1; M <= kBandPoints; ++M) {
      const real f = static_cast<real>(model.band_point_frequency(M));
      try {
        const double RM = model.band_point_reflection(M, OPT1.PAR, OPT1.DPAR);
        if (RM > w.worst) w.worst = RM, w.worst_at = f;
      } catch (const Fault&) {
        objective_fault_ = std::current_exception();
        objective_fault_at_ = f;
        break;
      }
    }
    if (!objective_fault_) objective_worst_ = w;
  }
  at = objective_fault_at_;
  if (objective_fault_) std::rethrow_exception(objective_fault_);
  return *objective_worst_;
}

const std::vector<ResponsePoint>& RunResults::frequency_points(
    CircuitModel& model, const std::optional<SweepSpec>& sweep, real& at) {
  if (!frequency_points_ && !frequency_fault_) {
    try {
      frequency_points_ = response_at(model, output_frequencies(sweep), frequency_fault_at_);
    } catch (const Fault&) {
      frequency_fault_ = std::current_exception();
    }
  }
  at = frequency_fault_at_;
  if (frequency_fault_) std::rethrow_exception(frequency_fault_);
  return *frequency_points_;
}

}  // namespace tran
