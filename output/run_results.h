// The figures a run's outputs share, computed once for all of them: the
// band's dense sweep, the lines with their diameters, the step capacitances, the objective's band
// points and their worst, the response at the output frequencies, the group delay, the power
// handling, the goal's stretch, the start's worsts and the tolerance analysis. The summary, the
// JSON document, the picture and the Touchstone file only format them; a fault of a figure is kept,
// with where it happened, and thrown again to each output, which says it in its own words.
#pragma once

#include <exception>
#include <optional>
#include <string>
#include <variant>
#include <vector>

#include "base/fault.h"
#include "base/numeric.h"
#include "output/band_sweep.h"
#include "output/goal_stretch.h"
#include "output/group_delay_figures.h"
#include "output/line_figures.h"
#include "output/power_handling.h"
#include "structure/circuit_model.h"
#include "structure/part_dimensions.h"
#include "structure/response.h"
#include "structure/structure.h"
#include "structure/sweep_frequencies.h"
#include "tolerance/tolerance_analysis.h"

namespace tran {

// The step capacitance of one junction between two lines.
struct JunctionCapacitance {
  int junction = 0;        // 1 .. IMAX + 1
  real input_side = 0;     // impedance of the line before it (ohm)
  real output_side = 0;    // impedance of the line after it (ohm)
  double capacitance = 0;  // F
};

// One of the objective's six band points: its frequency (MHz) and |S11|
// there as the objective computes it.
struct ObjectiveBandPoint {
  double F = 0;
  real RM = 0;
};

// The worst |S11| of the objective's six band points, as the objective
// takes it, and its frequency (MHz; the first point where several share it).
struct ObjectiveWorst {
  double worst = -1;
  real worst_at = 0;
};

// A figure computed on first asking and kept, or the fault its computation
// met, kept and thrown again on every asking with where it happened (a
// frequency, a junction: `Where`, which the computation sets as it goes).
template <typename T, typename Where = real>
class Kept {
 public:
  // The figure by `compute(where)`, computed on the first call; `at` is
  // where the fault happened (Where{} when none did).
  template <typename Compute>
  const T& get(Compute&& compute, Where& at) {
    if (!value_ && !fault_) {
      try {
        value_.emplace(compute(where_));
        where_ = Where{};
      } catch (const Fault&) {
        fault_ = std::current_exception();
      }
    }
    at = where_;
    if (fault_) std::rethrow_exception(fault_);
    return *value_;
  }

  // The same for a figure whose fault says no place.
  template <typename Compute>
  const T& get(Compute&& compute) {
    Where unused{};
    return get([&compute](Where&) { return compute(); }, unused);
  }

  // The figure when it has been computed; none before or after a fault.
  const T* computed() const { return value_ ? &*value_ : nullptr; }

 private:
  std::optional<T> value_;
  std::exception_ptr fault_;
  Where where_{};
};

class RunResults {
 public:
  // The run's dense sweep of the band (output/band_sweep.h).
  BandSweep& band_sweep() { return band_sweep_; }

  // Every figure below is of the final structure in the problem state (or,
  // for the start's, of the structure given), computed on the first call
  // and kept (the structure does not change after the run); a fault is kept
  // and thrown again on every call, with where it happened in the argument
  // so named. Arguments that choose what is computed (the sweep, the goal,
  // the breakdown field, the start, the request) are the run's, the same on
  // every call.

  // The lines with their inner diameters (output/line_figures.h).
  const std::vector<LineFigures>& lines(const CircuitModel& model);

  // The part as the workshop reads it (structure/part_dimensions.h; DIAM1 >
  // 0): the summary's table, the JSON document's part, the drawing.
  const PartDimensions& part(const CircuitModel& model);

  // The step capacitance of every junction as `model` takes it; none when
  // DIAM1 is 0; `junction`: the junction that met a fault.
  const std::vector<JunctionCapacitance>& capacitances(const CircuitModel& model, int& junction);

  // The objective's six band points in its own arithmetic (the summary's
  // and the JSON document's worst of them, the picture's markers); `at`:
  // the frequency (MHz) of the point that met a fault.
  const std::vector<ObjectiveBandPoint>& objective_points(CircuitModel& model, real& at);

  // The worst of those points.
  const ObjectiveWorst& objective_worst(CircuitModel& model, real& at);

  // The response by `model` at the output frequencies of `sweep` (the run's
  // --sweep; without it the file's list); none when there is no frequency.
  // `at`: the frequency (MHz) of a fault.
  const std::vector<ResponsePoint>& frequency_points(CircuitModel& model,
                                                     const std::optional<SweepSpec>& sweep,
                                                     real& at);

  // The group delay at the output frequencies of `sweep` and, when FMIN <
  // FMAX, its least and most over the band's dense sweep (the summary's and
  // the JSON document's block); the listed delays first, so a fault there is
  // the one met.
  DelayFigures group_delay(const CircuitModel& model, const std::optional<SweepSpec>& sweep);

  // The least and most group delay over the band's dense sweep (none
  // without a band): also the Touchstone file's comment.
  const BandDelay& band_delay(const CircuitModel& model);

  // The power handling at the breakdown field `E` (V/m), derated with the
  // worst |S11| of the band's dense sweep (without a band: of the output
  // frequencies of `sweep`), whose fault it meets.
  const PowerFigures& power(CircuitModel& model, double E, const std::optional<SweepSpec>& sweep);

  // The stretch around the band's centre where the return loss is `goal`
  // dB or more (output/goal_stretch.h); `at`: the frequency of a fault.
  const GoalStretch& goal_stretch(CircuitModel& model, double goal, real& at);

  // The worst |S11| of the structure the search started from at the
  // objective's six band points and on the band's dense sweep, each with
  // its frequency (MHz); `at`: the frequency of a fault.
  const ObjectiveWorst& start_objective_worst(CircuitModel& model, const Structure& start,
                                              real& at);
  const ObjectiveWorst& start_dense_worst(CircuitModel& model, const Structure& start, real& at);

  // The tolerance analysis (output/tolerance_report.h) of `request` on
  // `threads` threads, with the percentile curves when `with_curves`, or
  // why it could not run; `progress` is told of the samples done when it
  // runs.
  const std::variant<ToleranceAnalysis, std::string>& tolerance_analysis(
      const CircuitModel& model, const ToleranceRequest& request, int threads, bool with_curves,
      const ToleranceProgress& progress);

  // That analysis when it ran and came through; none otherwise.
  const ToleranceAnalysis* tolerance() const;

 private:
  BandSweep band_sweep_;
  std::optional<std::vector<LineFigures>> lines_;
  std::optional<PartDimensions> part_;
  Kept<std::vector<JunctionCapacitance>, int> capacitances_;
  Kept<std::vector<ObjectiveBandPoint>> objective_points_;
  Kept<ObjectiveWorst> objective_worst_;
  Kept<std::vector<ResponsePoint>> frequency_points_;
  Kept<std::vector<DelayAt>> output_delays_;
  Kept<BandDelay> band_delay_;
  Kept<PowerFigures> power_;
  Kept<GoalStretch> goal_stretch_;
  Kept<ObjectiveWorst> start_objective_worst_, start_dense_worst_;
  Kept<std::variant<ToleranceAnalysis, std::string>> tolerance_;
};

}  // namespace tran
