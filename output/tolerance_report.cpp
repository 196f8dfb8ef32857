/*
 * Runs the tolerance analysis on the structure in the global problem state and formats the result
 * as text. The run sweeps the band once for its frequencies, hands them to the analysis with the
 * model's kind, geometry and conductivity, and returns either the figures or a one-line reason.
 * The report is then built from that result alone, plus the model kind and geometry passed in, and
 * reads no global state. The percentage helpers are shared by the report and the yield functions,
 * so a share reads the same in both.
 */
#include "output/tolerance_report.h"

#include <algorithm>
#include <cmath>

#include "base/number_text.h"
#include "structure/line_cutoff.h"
#include "structure/problem_state.h"
#include "structure/sweep_frequencies.h"

namespace tran {

namespace {

std::string mm(double x) { return format_text("%g mm", x); }

// A return loss (dB) with 2 decimals; "failed" for a failed sample's -inf.
std::string db(double x) {
  // A positive infinity means no reflection at all and is a valid result, so the sign has to be
  // tested before printing.
  if (std::isinf(x)) return x > 0 ? "inf" : "failed";
  return format_text("%.2f", x);
}

// A share as a percentage with 2 decimals, or as many more as it takes for a
// share below 1 not to read 100% and one above 0 not to read 0%.
int percent_decimals(double share) {
  // The comparison is made on the printed text, so it judges exactly the rounding that the reader
  // will see.
  const auto text = [](double x, int d) { return format_text("%.*f", d, 100 * x); };
  int d = 2;
  // A share of 0.99999 reads 100.00 at 2 decimals, the same as 1 does, and 99.999 at 3, so 3 is
  // returned. Shares of exactly 0 or 1 stay at 2 decimals, and the limit of 12 ends the loop for a
  // share too close to either to tell apart.
  while (d < 12 && ((share != 1 && text(share, d) == text(1, d)) ||
                    (share != 0 && text(share, d) == text(0, d)))) {
    ++d;
  }
  return d;
}

std::string percent(double share, int decimals) {
  return format_text("%.*f%%", decimals, 100 * share);
}

std::string percent(double share) { return percent(share, percent_decimals(share)); }

// The interval's two ends, in the decimals of the end that needs most, and
// more where two ends apart would read alike.
std::string interval_text(double low, double high) {
  // With ends 0.99999 and 1 the first needs 3 decimals, giving 99.999% to 100.000%. With 0.50001
  // and 0.50002 both start at 2 and read 50.00, so the loop goes on to 3 and gives 50.001% to
  // 50.002%. Equal ends skip the loop, since no number of decimals would part them.
  int d = std::max(percent_decimals(low), percent_decimals(high));
  while (d < 12 && low != high && percent(low, d) == percent(high, d)) ++d;
  return percent(low, d) + " to " + percent(high, d);
}

// One line of the report: the label is padded to 22 characters and the value set right in 12, with
// the note two spaces after. The widths are minimums, so a longer label or value is never cut but
// pushes the rest along.
std::string row(const std::string& label, const std::string& value, const std::string& note = "") {
  return format_text("%-22s%12s", label.c_str(), value.c_str()) +
         (note.empty() ? "" : "  " + note) + "\n";
}

// `bores`: how many outer diameters the tolerance applies to (a part's bores
// each take it).
std::string tolerances(const ToleranceSpec& t, Distribution distribution, std::size_t bores = 1) {
  std::string text = t.lengths == LengthTolerance::positions
                         ? "step positions from the input face +-" + mm(t.length)
                         : "lengths +-" + mm(t.length);
  text += ", inner diameters +-" + mm(t.diameter);
  // The outer tolerance is optional, and without one the outer diameter is not mentioned. The
  // count of bores changes only the wording here, not the figure.
  if (t.outer)
    text += (bores > 1 ? ", outer diameters (each bore) +-" : ", outer diameter +-") + mm(*t.outer);
  if (t.eccentricity > 0) text += ", inner conductor off the axis by up to " + mm(t.eccentricity);
  return text + (distribution == Distribution::normal ? ", each normal (the tolerance 3 sigma)"
                                                      : ", each uniform");
}

// An eccentric inner conductor couples to TE11, which neither model holds.
std::string eccentricity_warning(const ToleranceAnalysis& a, const PartGeometry& geometry) {
  if (!(a.request.tolerance.eccentricity > 0)) return "";
  std::string text =
      "warning: an eccentric inner conductor excites TE11, which the model leaves out";
  // When no line yields a cut-off, the warning ends after its first clause and gives no frequency.
  if (const auto cutoff = lowest_cutoff(CutoffMode::te11, geometry)) {
    text += "; above " + shortest_text(static_cast<real>(cutoff->frequency)) +
            " MHz, its cut-off in line " + cutoff->line + ", the figures do not hold";
    // The last frequency is taken as the top of the band, so F must ascend and must not be empty.
    if (a.F.back() > cutoff->frequency) text += " (the band reaches it)";
  }
  return text + "\n";
}

// The rows keep the order of the analysis and are not sorted here, so the heading's promise of
// costliest first rests on that order.
std::string sensitivity_rows(const ToleranceAnalysis& a) {
  if (a.sensitivities.empty()) return "";
  std::string text = "\nsensitivity: each dimension alone at its worse limit, costliest first\n";
  text += format_text("%-18s%14s%12s%18s%11s\n", "dimension", "nominal (mm)", "limit (mm)",
                      "return loss (dB)", "cost (dB)");
  for (const Sensitivity& s : a.sensitivities) {
    // The sign selects which limit was the worse one: a sign of -1 with a tolerance of 0.02 prints
    // -0.02, and the format forces a plus on the other side.
    const std::string limit = format_text("%+g", s.sign * s.value.tolerance);
    const std::string loss = s.failed ? "failed" : db(s.worst.return_loss);
    // The cost is the return loss given up against the nominal: 30 dB nominal and 27.5 dB at the
    // limit cost 2.50 dB. A failed dimension has no figure to subtract, so its cost stays blank
    // and the fault ends the row.
    const std::string cost = s.failed ? "" : db(a.nominal.return_loss - s.worst.return_loss);
    text += format_text("%-18s%14.4f%12s%18s%11s", dimension_name(s.value).c_str(), s.value.nominal,
                        limit.c_str(), loss.c_str(), cost.c_str());
    text += s.failed ? "  (" + s.fault + ")\n" : "\n";
  }
  return text;
}

}  // namespace

std::variant<ToleranceAnalysis, std::string> run_tolerance_analysis(
    const CircuitModel& model, const ToleranceRequest& request, int threads, bool with_curves,
    const ToleranceProgress& progress) {
  const std::vector<real> F = band_sweep_frequencies();
  // Stopping here also guarantees the report a first and a last frequency to print.
  if (F.empty()) {
    return "no band: FMIN = " + shortest_text(CLF.FMIN) +
           " MHz is not below FMAX = " + shortest_text(CLF.FMAX) + " MHz";
  }
  // Only a ToleranceError becomes the returned text. Other exceptions pass through to the caller.
  try {
    const ModelSetup setup{model.geometry(), model.conductivity()};
    return analyse_tolerances(problem_structure(), model.kind(), F, request, threads, with_curves,
                              progress, setup);
  } catch (const ToleranceError& error) {
    return std::string(error.what());
  }
}

std::string yield_percent(double share) { return percent(share); }

std::string yield_interval_text(const Interval& interval) {
  return interval_text(interval.low, interval.high);
}

std::string tolerance_description(const ToleranceRequest& request) {
  return tolerances(request.tolerance, request.distribution);
}

std::string tolerance_report_text(const ToleranceAnalysis& a, ModelKind model,
                                  const PartGeometry& geometry) {
  const ToleranceRequest& r = a.request;
  // Counted from the dimensions that were toleranced, so the wording changes to each bore when
  // there is more than one.
  const auto bores = static_cast<std::size_t>(
      std::ranges::count(a.values, DimensionKind::outer_diameter, &TolerancedValue::kind));
  std::string text = "tolerance analysis: " + tolerances(r.tolerance, r.distribution, bores) +
                     "\n" + eccentricity_warning(a, geometry);
  text += std::to_string(r.samples) + " samples (seed " + std::to_string(r.seed) + ", " +
          model_kind_name(model) + " model); worst return loss over " + std::to_string(a.F.size()) +
          " points of " + shortest_text(a.F.front()) + " to " + shortest_text(a.F.back()) +
          " MHz\n";
  text += row("", "return loss (dB)");
  text += row("nominal", db(a.nominal.return_loss),
              "at " + shortest_text(static_cast<real>(a.nominal.frequency)) + " MHz");
  text += row("worst sample", db(a.worst));
  text += row("1st percentile", db(a.p1));
  text += row("10th percentile", db(a.p10));
  text += row("median", db(a.p50));
  // The denominator is the number of samples asked for, failed ones included, so a faulting walk
  // lowers the yield and does not drop out of it.
  text += row("yield at " + format_text("%g", r.goal_db) + " dB", percent(a.yield),
              std::to_string(a.passed) + " of " + std::to_string(r.samples) + "; 95% interval " +
                  interval_text(a.interval.low, a.interval.high) + " (Wilson score)");
  if (a.failed > 0) {
    text += row("failed samples", std::to_string(a.failed),
                "the walk faulted (first: " + a.first_fault + "); counted below the goal");
  }
  return text + sensitivity_rows(a);
}

}  // namespace tran
