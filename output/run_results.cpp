/*
 * Computes each figure at its first request, stores it in a member and answers later requests from
 * there, whatever arguments they bring. Some figures build on others: the power asks for the lines
 * and a set of response points, the objective's worst for its band points, so one request can fill
 * several members. The returned references point into this object and must not outlive it.
 */
#include "output/run_results.h"

#include "output/tolerance_report.h"
#include "structure/problem_state.h"

namespace tran {

const std::vector<LineFigures>& RunResults::lines(const CircuitModel& model) {
  // A plain optional keeps no failure: if line_figures throws, nothing is stored and the next call
  // tries again.
  if (!lines_) lines_ = line_figures(model);
  return *lines_;
}

const PartDimensions& RunResults::part(const CircuitModel& model) {
  if (!part_) part_ = part_dimensions(problem_structure(), model);
  return *part_;
}

const std::vector<JunctionCapacitance>& RunResults::capacitances(const CircuitModel& model,
                                                                 int& junction) {
  return capacitances_.get(
      [&model](int& at) {
        std::vector<JunctionCapacitance> found;
        if (CLF.DIAM1 == 0) return found;
        real AR1 = CLF.R1;
        const Structure s = problem_structure();
        for (int i = 1; i <= COMMQQ.IMAX + 1; ++i) {
          // With IMAX = 2 the pairs are R1 and DPAR(1), DPAR(1) and DPAR(2), DPAR(2) and DPAR(3),
          // so the entry after the last section must hold the output line's impedance.
          const real AR2 = OPT1.DPAR(i);
          at = i;
          found.push_back({i, AR1, AR2, model.junction_capacitance(s, i)});
          AR1 = AR2;
        }
        return found;
      },
      junction);
}

const std::vector<ObjectiveBandPoint>& RunResults::objective_points(CircuitModel& model, real& at) {
  return objective_points_.get(
      [&model](real& fault_at) {
        std::vector<ObjectiveBandPoint> six;
        for (int M = 1; M <= kBandPoints; ++M) {
          const double F = model.band_point_frequency(M);
          fault_at = static_cast<real>(F);
          six.push_back({F, model.band_point_reflection(M, OPT1.PAR, OPT1.DPAR)});
        }
        return six;
      },
      at);
}

const ObjectiveWorst& RunResults::objective_worst(CircuitModel& model, real& at) {
  // Asked for outside the kept computation, so a fault of the points leaves with its frequency in
  // `at` and objective_worst_ stays empty.
  const std::vector<ObjectiveBandPoint>& six = objective_points(model, at);
  return objective_worst_.get([&six] {
    ObjectiveWorst w;
    for (const ObjectiveBandPoint& p : six) {
      if (p.RM > w.worst) w.worst = p.RM, w.worst_at = static_cast<real>(p.F);
    }
    return w;
  });
}

const std::vector<ResponsePoint>& RunResults::frequency_points(
    CircuitModel& model, const std::optional<SweepSpec>& sweep, real& at) {
  return frequency_points_.get(
      [&](real& fault_at) { return response_at(model, output_frequencies(sweep), fault_at); }, at);
}

DelayFigures RunResults::group_delay(const CircuitModel& model,
                                     const std::optional<SweepSpec>& sweep) {
  const std::vector<DelayAt>& listed =
      output_delays_.get([&] { return delays_at(model, output_frequencies(sweep)); });
  // The band's delay is asked for only after the listed delays succeed; the two kept parts are
  // joined anew on every call.
  return delay_figures(listed, band_delay(model));
}

const BandDelay& RunResults::band_delay(const CircuitModel& model) {
  // The qualifier is needed: inside the class the plain name finds this member, not the free
  // function.
  return band_delay_.get([&model] { return tran::band_delay(model); });
}

const PowerFigures& RunResults::power(CircuitModel& model, double E,
                                      const std::optional<SweepSpec>& sweep) {
  return power_.get([&] {
    real at = 0;
    // This is the same band test as in power_figures, so its `band` flag names the source of these
    // points. The frequency of a fault ends in the local `at` and is dropped.
    const std::vector<ResponsePoint>& judged =
        CLF.FMIN < CLF.FMAX ? band_sweep_.points(model, at) : frequency_points(model, sweep, at);
    return power_figures(E, judged, lines(model));
  });
}

const GoalStretch& RunResults::goal_stretch(CircuitModel& model, double goal, real& at) {
  return goal_stretch_.get(
      [&](real& fault_at) { return tran::goal_stretch(model, goal, fault_at); }, at);
}

const ObjectiveWorst& RunResults::start_objective_worst(CircuitModel& model, const Structure& start,
                                                        real& at) {
  return start_objective_worst_.get(
      [&](real& fault_at) {
        ObjectiveWorst w;
        for (int M = 1; M <= kBandPoints; ++M) {
          // Set before the reflection is computed, so a fault there carries this frequency; the
          // same value then marks a new worst.
          fault_at = static_cast<real>(model.band_point_frequency(M));
          const double RM = model.band_point_reflection(M, start.PAR, start.DPAR);
          if (RM > w.worst) w.worst = RM, w.worst_at = fault_at;
        }
        return w;
      },
      at);
}

const ObjectiveWorst& RunResults::start_dense_worst(CircuitModel& model, const Structure& start,
                                                    real& at) {
  return start_dense_worst_.get(
      [&](real& fault_at) {
        ObjectiveWorst w;
        for (const real f : band_sweep_frequencies()) {
          fault_at = f;
          const double m = store(xabs(model.response(start, f).S11));
          if (m > w.worst) w.worst = m, w.worst_at = f;
        }
        return w;
      },
      at);
}

const std::variant<ToleranceAnalysis, std::string>& RunResults::tolerance_analysis(
    const CircuitModel& model, const ToleranceRequest& request, int threads, bool with_curves,
    const ToleranceProgress& progress) {
  return tolerance_.get(
      [&] { return run_tolerance_analysis(model, request, threads, with_curves, progress); });
}

const ToleranceAnalysis* RunResults::tolerance() const {
  // Only looks and never computes: the result is null before tolerance_analysis has run, after a
  // fault, and when the outcome is the text.
  const auto* outcome = tolerance_.computed();
  return outcome ? std::get_if<ToleranceAnalysis>(outcome) : nullptr;
}

}  // namespace tran
