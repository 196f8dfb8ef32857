// The figures a run's outputs share, computed once for all of them: the
// band's dense sweep, the step capacitances, the worst of the objective's
// band points and the response at the output frequencies. The summary and the JSON document only
// format them; a fault of a figure is kept, with where it happened, and thrown again to each
// output, which says it in its own words.
#pragma once

#include <exception>
#include <optional>
#include <vector>

#include "base/numeric.h"
#include "output/band_sweep.h"
#include "structure/circuit_model.h"
#include "structure/response.h"
#include "structure/sweep_frequencies.h"

namespace tran {

// The step capacitance of one junction between two lines.
struct JunctionCapacitance {
  int junction = 0;        // 1 .. IMAX + 1
  real input_side = 0;     // impedance of the line before it (ohm)
  real output_side = 0;    // impedance of the line after it (ohm)
  double capacitance = 0;  // F
};

// The worst |S11| of the objective's six band points, as the objective
// takes it, and its frequency (MHz; the first point where several share it).
struct ObjectiveWorst {
  double worst = -1;
  real worst_at = 0;
};

class RunResults {
 public:
  // The run's dense sweep of the band (output/band_sweep.h).
  BandSweep& band_sweep() { return band_sweep_; }

  // The step capacitance of every junction of the final structure in the
  // problem state as `model` takes it; none when DIAM1 is 0. Computed on the
  // first call and kept; a fault is kept and thrown again on every call,
  // with `junction` the junction that met it.
  const std::vector<JunctionCapacitance>& capacitances(const CircuitModel& model, int& junction);

  // The worst of the objective's band points of the final structure, in the
  // objective's own arithmetic. Computed on the first call and kept; a fault
  // is kept and thrown again on every call, with `at` the point's frequency
  // (MHz).
  const ObjectiveWorst& objective_worst(CircuitModel& model, real& at);

  // The response by `model` at the output frequencies of `sweep` (the run's
  // --sweep, the same on every call; without it the file's list) of the
  // final structure; none when there is no frequency. Computed on the first
  // call and kept; a fault is kept and thrown again on every call, with `at`
  // its frequency (MHz).
  const std::vector<ResponsePoint>& frequency_points(CircuitModel& model,
                                                     const std::optional<SweepSpec>& sweep,
                                                     real& at);

 private:
  BandSweep band_sweep_;
  std::optional<std::vector<JunctionCapacitance>> capacitances_;
  std::exception_ptr capacitances_fault_;
  int fault_junction_ = 0;
  std::optional<ObjectiveWorst> objective_worst_;
  std::exception_ptr objective_fault_;
  real objective_fault_at_ = 0;
  std::optional<std::vector<ResponsePoint>> frequency_points_;
  std::exception_ptr frequency_fault_;
  real frequency_fault_at_ = 0;
};

}  // namespace tran
