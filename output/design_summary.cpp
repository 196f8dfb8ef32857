#include "output/design_summary.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <functional>
#include <limits>
#include <numbers>
#include <set>
#include <string_view>
#include <vector>

#include "base/fault.h"
#include "base/fault_text.h"
#include "base/number_text.h"
#include "base/reflection_measures.h"
#include "design/design_outcome.h"
#include "model/two_port.h"
#include "optim/search_state.h"
#include "output/group_delay_figures.h"
#include "output/power_handling.h"
#include "output/tolerance_report.h"
#include "structure/field_walk.h"
#include "structure/line_cutoff.h"
#include "structure/problem_state.h"
#include "structure/response.h"
#include "structure/structure.h"
#include "structure/sweep_frequencies.h"

namespace tran {

namespace {

// Values from this size on are shown in exponent form, so that no column
// outgrows its place.
constexpr double kLargestFixed = 1e6;

// A value with `decimals` decimals, in exponent form from kLargestFixed on;
// "inf" for an infinite one.
std::string fixed(double value, int decimals) {
  if (std::isinf(value)) return value > 0 ? "inf" : "-inf";
  if (std::fabs(value) >= kLargestFixed) return format_text("%.4e", value);
  // A value that rounds to zero reads "0.00", never "-0.00".
  return without_negative_zero(format_text("%.*f", decimals, value));
}

// `text` right-aligned in `width` columns, with at least one blank before it
// whatever its length.
std::string right(const std::string& text, std::size_t width) {
  return std::string(text.size() < width ? width - text.size() : 1, ' ') + text;
}

// The same for a line's first column, which needs no blank before it.
std::string first(const std::string& text, std::size_t width) {
  return std::string(text.size() < width ? width - text.size() : 0, ' ') + text;
}

// `text` left-aligned in `width` columns, with at least one blank after it.
std::string left(const std::string& text, std::size_t width) {
  return text + std::string(text.size() < width ? width - text.size() : 1, ' ');
}

std::string structure(int imax) {
  std::string text =
      "structure: R1 = " + shortest_text(CLF.R1) + " ohm, R2 = " + shortest_text(CLF.R2) + " ohm, ";
  text += CLF.DIAM1 != 0 ? "DIAM1 = " + shortest_text(CLF.DIAM1) + " mm, "
                         : "DIAM1 = 0 (no step capacitances), ";
  if (imax == 0) return text + "no section: a single junction\n";
  return text + std::to_string(imax) + (imax == 1 ? " section\n" : " sections\n");
}

// The lowest TE11 cut-off of the lines, given whether or not a frequency
// reaches it.
std::string cutoff_line(const PartGeometry& geometry) {
  if (!(CLF.DIAM1 > 0)) return "TE11 cut-off: not known (no outer diameter, DIAM1 = 0)\n";
  const std::optional<Cutoff> cutoff = lowest_cutoff(CutoffMode::te11, geometry);
  if (!cutoff) return "TE11 cut-off: not known (no line of positive impedance)\n";
  return format_text("TE11 cut-off: %.1f MHz, the lowest of the lines (%s, %g ohm)\n",
                     cutoff->frequency, cutoff->line.c_str(), cutoff->impedance);
}

bool has_band() { return CLF.FMIN < CLF.FMAX; }

// The centre of the band (MHz).
double band_centre() { return (static_cast<double>(CLF.FMIN) + CLF.FMAX) / 2; }

std::string line_row(const LineFigures& line, bool bores, const std::string& length,
                     const std::string& degrees = "") {
  std::string row = left(line.name, 14) + right(length, 12) + right(fixed(line.impedance, 4), 17);
  if (CLF.DIAM1 != 0) row += right(fixed(line.inner_diameter, 4), 21);
  if (CLF.DIAM1 != 0 && bores) row += right(fixed(line.bore, 4), 11);
  if (has_band() && !degrees.empty()) row += right(degrees, CLF.DIAM1 != 0 ? 12 : 14);
  return row + "\n";
}

std::string sections(const CircuitModel& model, int imax, const std::vector<LineFigures>& lines) {
  std::string text = format_text("%-14s%12s%17s", "", "length (mm)", "impedance (ohm)");
  if (CLF.DIAM1 != 0) text += format_text("%21s", "inner diameter (mm)");
  const bool bores = bores_step(lines);
  if (CLF.DIAM1 != 0 && bores) text += format_text("%11s", "bore (mm)");
  const bool degrees = has_band() && imax > 0;
  if (degrees) text += CLF.DIAM1 != 0 ? format_text("%12s", "elec. (deg)") : "   elec. (deg)";
  text += '\n';
  text += line_row(lines.front(), bores, "");
  double total = 0;
  for (int i = 1; i <= imax; ++i) {
    total += OPT1.PAR(i);
    const double deg = model.electrical_degrees(i, OPT1.PAR(i), band_centre());
    text += line_row(lines[i], bores, fixed(OPT1.PAR(i), 4), degrees ? fixed(deg, 2) : "");
  }
  text += line_row(lines.back(), bores, "");
  return text + left("total length", 14) + right(fixed(total, 4), 12) + "\n";
}

// What the sections' table takes for granted: the frequency of its
// electrical lengths, and where the model of the lines ends.
std::string lines_notes(int imax, const PartGeometry& geometry) {
  std::string text;
  if (has_band() && imax > 0) {
    text += "elec.: electrical length at " + shortest_text(static_cast<real>(band_centre())) +
            " MHz, the band's centre\n";
  }
  return text + cutoff_line(geometry);
}

// `names` after `head`, in lines of at most 80 columns, the further ones
// indented under the first name.
std::string wrapped(const std::string& head, const std::vector<std::string>& names) {
  std::string text = head;
  std::size_t column = head.size();
  for (std::size_t k = 0; k < names.size(); ++k) {
    const std::string item = names[k] + (k + 1 < names.size() ? "," : "");
    if (column + 1 + item.size() > 80 && column > head.size()) {
      // Piece by piece: GCC 12 at -O3 gives a false -Wrestrict for "\n" + a.
      text += '\n';
      text.append(head.size(), ' ');
      column = head.size();
    }
    text += " " + item;
    column += 1 + item.size();
  }
  return text + "\n";
}

// The number of stages of the search: the step size starts at H1 and is
// multiplied by RED after each stage, in the search's own arithmetic, until
// it is no longer above EPS.
std::int64_t search_stages() {
  real HR = OPT.H1;
  std::int64_t stages = 0;
  // The run has accepted the control values, so the step falls to EPS; the
  // bound only guards against a summary of a state no run left.
  constexpr std::int64_t kMostStages = 100000;
  do {
    ++stages;
    HR = store(static_cast<xreal>(OPT.RED) * HR);
  } while (OPT.EPS < HR && stages < kMostStages);
  return stages;
}

// The random search's mode and trials.
std::string random_search_line() {
  std::int64_t stages = 0;
  try {
    stages = search_stages();
  } catch (const Fault& fault) {
    // Only a state no run left: the search refuses such control values.
    return "search: OPTREG = " + std::to_string(OPT.OPTREG) +
           ", stages not counted: " + fault_text(fault) + "\n";
  }
  const std::int64_t batches = std::max<std::int32_t>(OPT.LIM1, 0);
  const std::int64_t per_batch = std::max<std::int32_t>(OPT.LIM, 0);
  return "search: OPTREG = " + std::to_string(OPT.OPTREG) + ", " +
         std::to_string(stages * batches * per_batch) + " trials (" + std::to_string(stages) +
         (stages == 1 ? " stage" : " stages") + " of " + std::to_string(batches) +
         (batches == 1 ? " batch" : " batches") + " of " + std::to_string(per_batch) + ")\n";
}

// The search (or the design): its mode, its trials and what it could vary.
std::string search(int imax, const std::optional<design::DesignOutcome>& outcome) {
  if (OPT.OPTREG == 0) return "search: none (OPTREG = 0): the file's lengths and impedances\n";
  // The design mode varies what OPTREG and the masks allow, and runs no stage.
  std::string text =
      outcome && outcome->designed
          ? "search: none; the design varied what OPTREG = " + std::to_string(OPT.OPTREG) +
                " allows (H1, RED, EPS, LIM and LIM1 unused)\n"
          : random_search_line();
  const DrawPlan plan = plan_draws();
  std::vector<bool> varied_length(imax + 1, false), varied_impedance(imax + 1, false);
  for (int k = 0; k < plan.count; ++k) {
    (plan.order[k].length ? varied_length : varied_impedance)[plan.order[k].i] = true;
  }
  std::vector<std::string> varied, kept;
  for (const bool length : {true, false}) {
    for (int i = 1; i <= imax; ++i) {
      const std::string name = std::string(length ? "PAR(" : "DPAR(") + std::to_string(i) + ")";
      ((length ? varied_length : varied_impedance)[i] ? varied : kept).push_back(name);
    }
  }
  if (varied.empty()) return text + "  varied: nothing\n";
  text += wrapped("  varied:", varied);
  if (!kept.empty()) text += wrapped("  kept:", kept);
  return text;
}

// The cut-offs the summary has warned of: each is said once, where it first
// comes up (a cut-off of the same line at the same frequency, whatever
// frequency of the file, the sweep or the band reached it).
class CutoffsSaid {
 public:
  // Whether `warning` is to be given: false for a cut-off said before.
  bool first_time(const std::string& warning) {
    const std::size_t above = warning.find(kAbove);
    if (above == std::string::npos || warning.find("the cut-off of ", above) == std::string::npos) {
      return true;
    }
    return said_.insert(warning.substr(above + kAbove.size())).second;
  }

 private:
  static constexpr std::string_view kAbove = " is above ";
  std::set<std::string> said_;
};

// A computation of the summary that met a fault: what it was, with the fault.
struct NotComputed {
  std::string what;
};

// The step capacitance of every junction as the chosen model's walk takes
// it: the classic walk's call of VCS (the output side's impedance first), or
// the field model's table.
std::string capacitances(const CircuitModel& model, RunResults& results) {
  if (CLF.DIAM1 == 0) return "";
  int junction = 0;
  const std::vector<JunctionCapacitance>* junctions = nullptr;
  try {
    junctions = &results.capacitances(model, junction);
  } catch (const Fault& fault) {
    throw NotComputed{"the step capacitance of junction " + std::to_string(junction) + ": " +
                      fault_text(fault)};
  }
  std::string text = first("junction", 8) + right("input side (ohm)", 19) +
                     right("output side (ohm)", 19) + right("capacitance (fF)", 18) + "\n";
  for (const JunctionCapacitance& j : *junctions) {
    text += first(std::to_string(j.junction), 8) + right(fixed(j.input_side, 4), 19) +
            right(fixed(j.output_side, 4), 19) + right(fixed(j.capacitance * 1e15, 3), 18) + "\n";
  }
  return text;
}

std::string frequency_table(CircuitModel& model, const std::optional<SweepSpec>& sweep,
                            RunResults& results, CutoffsSaid& said) {
  const std::vector<real> F = output_frequencies(sweep);
  if (F.empty()) return "no frequencies listed\n";
  real at = 0;
  const std::vector<ResponsePoint>* listed = nullptr;
  try {
    listed = &results.frequency_points(model, sweep, at);
  } catch (const Fault& fault) {
    throw NotComputed{std::string(sweep ? "the response at the --sweep frequencies"
                                        : "the response at the listed frequencies") +
                      " at " + shortest_text(at) + " MHz: " + fault_text(fault)};
  }
  const std::vector<ResponsePoint>& points = *listed;
  std::string text = sweep ? "at the " + std::to_string(F.size()) + " frequencies of --sweep\n"
                           : "at the listed frequencies\n";
  text += first("frequency (MHz)", 15) + right("return loss (dB)", 18) + right("VSWR", 10) +
          right("|S21| (dB)", 12) + right("phase S21 (deg)", 17) + "\n";
  for (const ResponsePoint& p : points) {
    const double s11 = store(xabs(p.s.S11));
    const double s21 = store(xabs(p.s.S21));
    const double phase =
        std::atan2(static_cast<double>(p.s.S21.im), p.s.S21.re) * 180 / std::numbers::pi;
    text += first(shortest_text(p.F), 15) + right(fixed(return_loss_db(s11), 2), 18) +
            right(fixed(vswr(s11), 4), 10) + right(fixed(20 * std::log10(s21), 4), 12) +
            right(fixed(phase, 2), 17) + "\n";
  }
  // The TEM model of every line holds only below its higher-order modes, and
  // only for junctions apart.
  for (const CutoffWarning& warning : cutoff_warnings(F, model.geometry())) {
    if (said.first_time(warning.text)) text += warning.text + "\n";
  }
  if (!F.empty()) {
    for (const InteractionWarning& warning :
         interaction_warnings(*std::max_element(F.begin(), F.end()), model.geometry())) {
      text += warning.text + "\n";
    }
  }
  return text;
}

struct Worst {
  double magnitude = -1;
  real F = 0;
};

std::string band_row(const std::string& label, const std::string& magnitude,
                     const std::string& return_loss, const std::string& vswr_text,
                     const std::string& frequency) {
  return left(label, 34) + right(magnitude, 9) + right(return_loss, 18) + right(vswr_text, 10) +
         right(frequency, 17) + "\n";
}

std::string worst_row(const std::string& label, const Worst& w) {
  return band_row(label, fixed(w.magnitude, 5), fixed(return_loss_db(w.magnitude), 2),
                  fixed(vswr(w.magnitude), 4), shortest_text(w.F));
}

// A worst of the run's results by `get(at)`, or what was not computed: a
// fault names `what` and the frequency `at` where it happened.
template <typename Get>
Worst worst_or_not_computed(const std::string& what, Get get) {
  real at = 0;
  try {
    const ObjectiveWorst& w = get(at);
    return Worst{w.worst, w.worst_at};
  } catch (const Fault& fault) {
    throw NotComputed{what + " at " + shortest_text(at) + " MHz: " + fault_text(fault)};
  }
}

// The worst of the objective's six points (its own frequencies, in its own
// arithmetic).
Worst objective_worst(CircuitModel& model, RunResults& results) {
  return worst_or_not_computed(
      "the objective's band point",
      [&](real& at) -> const ObjectiveWorst& { return results.objective_worst(model, at); });
}

// The figures of the band's dense sweep, or what was not computed.
const BandSweepFigures& band_figures_or_not_computed(CircuitModel& model, BandSweep& sweep) {
  real at = 0;
  try {
    return sweep.figures(model, at);
  } catch (const Fault& fault) {
    throw NotComputed{"the band sweep at " + shortest_text(at) + " MHz: " + fault_text(fault)};
  }
}

// The worst of the dense sweep of the band.
Worst dense_worst(CircuitModel& model, BandSweep& sweep) {
  const BandSweepFigures& figures = band_figures_or_not_computed(model, sweep);
  return Worst{figures.worst, figures.worst_at};
}

// The start's and the design's continuous worst in band, as the design
// mode and --start took them.
std::string design_rows(const std::optional<design::DesignOutcome>& outcome) {
  if (!outcome) return "";
  std::string rows;
  const auto row = [&rows](const std::string& label, const design::ExactWorst& w) {
    rows += worst_row(label, Worst{w.magnitude, w.F});
  };
  if (outcome->start_worst) row("worst in band at the start", *outcome->start_worst);
  if (outcome->limited_start_worst) {
    row("  the start within the limits", *outcome->limited_start_worst);
  }
  if (outcome->final_worst) row("worst in band of the design", *outcome->final_worst);
  return rows;
}

// --design=yield: the yield of the design and of the minimax design it
// started from, each with its interval and worst in band.
std::string yield_lines(const design::YieldOutcome& y,
                        const std::optional<design::ExactWorst>& final_worst) {
  std::string text =
      format_text("goal: the highest yield at %g dB under the tolerances", y.goal_db);
  if (!y.misfit.empty()) {
    return text + ": none, the tolerances do not fit the minimax design, which is kept (" +
           y.misfit + ")\n";
  }
  text += format_text(", by the tolerance analysis's %d samples\n", y.design.samples);
  const auto line = [&text](const char* label, const design::YieldFigure& f,
                            const design::ExactWorst& worst) {
    text += format_text("  %-16s%9s  95%% interval %s, worst in band %.2f dB\n", label,
                        yield_percent(f.share()).c_str(), yield_interval_text(f.interval).c_str(),
                        -20 * std::log10(worst.magnitude));
  };
  if (final_worst) line("yield design", y.design, *final_worst);
  line("minimax design", y.minimax, y.minimax_worst);
  return text;
}

// How the values came about, and the values outside the workshop limits.
std::string design_lines(const std::optional<design::DesignOutcome>& outcome) {
  if (!outcome) return "";
  std::string text;
  const std::string start =
      outcome->start == design::StartKind::file
          ? "the file's values"
          : std::string("the ") + design::start_name(outcome->start) + " transformer";
  if (outcome->designed) {
    const char* kept = !outcome->start_kept           ? ""
                       : outcome->limited_start_worst ? " (kept within the limits: none did better)"
                                                      : " (kept: none did better)";
    text += "mode: --design, minimax over the whole band from " + std::to_string(outcome->starts) +
            " starts, the first " + start + kept + "\n";
  } else if (outcome->start != design::StartKind::file) {
    text += "start: " + start + "\n";
  }
  for (const std::string& note : outcome->start_notes) {
    text += "outside the limits at the start: " + note + "\n";
  }
  for (const std::string& note : outcome->final_notes) text += "outside the limits: " + note + "\n";
  for (const std::string& note : outcome->floor_notes) text += "workshop floor: " + note + "\n";
  if (!outcome->goal_line.empty()) text += outcome->goal_line + "\n";
  if (outcome->yield) text += yield_lines(*outcome->yield, outcome->final_worst);
  return text;
}

// With the conductor loss: the least and the most insertion loss
// -20 log10 |S21| (dB) of the dense sweep of the band.
std::string band_insertion_loss(CircuitModel& model, BandSweep& sweep) {
  if (!(model.conductivity() > 0)) return "";
  const BandSweepFigures& f = band_figures_or_not_computed(model, sweep);
  return "insertion loss of " + std::to_string(kBandSweepPoints) +
         " points: " + fixed(f.least_loss, 4) + " dB at " + shortest_text(f.least_loss_at) +
         " MHz to " + fixed(f.most_loss, 4) + " dB at " + shortest_text(f.most_loss_at) + " MHz\n";
}

// The same two for the structure the search started from.
Worst start_objective_worst(CircuitModel& model, const Structure& start, RunResults& results) {
  return worst_or_not_computed("the start's objective point",
                               [&](real& at) -> const ObjectiveWorst& {
                                 return results.start_objective_worst(model, start, at);
                               });
}

Worst start_dense_worst(CircuitModel& model, const Structure& start, RunResults& results) {
  return worst_or_not_computed("the start's band sweep", [&](real& at) -> const ObjectiveWorst& {
    return results.start_dense_worst(model, start, at);
  });
}

// The stretch that meets the goal, looked for around the band.
std::string goal_stretch(CircuitModel& model, double goal, RunResults& results) {
  real at = 0;
  const GoalStretch* found = nullptr;
  try {
    found = &results.goal_stretch(model, goal, at);
  } catch (const Fault& fault) {
    throw NotComputed{"the goal's sweep at " + shortest_text(at) + " MHz: " + fault_text(fault)};
  }
  const GoalStretch& g = *found;
  // The frequencies to the resolution of the grid (a 1 MHz step gives whole
  // MHz), not with the digits of their single values.
  const int decimals = std::clamp(static_cast<int>(std::ceil(-std::log10(g.width / 1000))), 0, 9);
  const auto grid = [decimals](real f) {
    return std::fabs(f) >= kLargestFixed ? shortest_text(f)
                                         : format_text("%.*f", decimals, static_cast<double>(f));
  };
  const std::string head = format_text("return loss %g dB or more: ", g.goal);
  const std::string where = "\n  (looked for from " + grid(g.looked_from) + " to " +
                            grid(g.looked_to) + " MHz in steps of " +
                            format_text("%.4g", g.width / 1000) + " MHz)\n";
  if (!g.found) return head + "nowhere" + where;
  const std::string from = grid(g.from) + (g.from_first ? " MHz or below" : "");
  const std::string to = grid(g.to) + (g.to_last ? " MHz or above" : " MHz");
  const std::string around =
      g.at_centre ? " around the band's centre" : ", the widest stretch (not at the centre)";
  return head + from + " to " + to + around + where;
}

// The six points and the dense sweep of the band, for the result and for the
// start of the search, and the stretch that meets the goal; each row given
// when its walk succeeds.
std::string band(CircuitModel& model, const DesignRecord& record, RunResults& results,
                 std::vector<std::string>& not_computed, CutoffsSaid& said) {
  BandSweep& sweep = results.band_sweep();
  if (!(CLF.FMIN < CLF.FMAX)) return "";
  const std::string dense_label = std::to_string(kBandSweepPoints) + " points";
  std::vector<std::function<std::string()>> row_makers;
  // The six points are the random search's objective; the design mode sees
  // the whole band, which its own rows below give.
  const auto& outcome = record.design;
  if (!(outcome && outcome->designed)) {
    row_makers.emplace_back([&] {
      return worst_row("worst of the 6 objective points", objective_worst(model, results));
    });
  }
  row_makers.emplace_back([&] {
    return worst_row("worst of " + dense_label, dense_worst(model, sweep)) +
           band_insertion_loss(model, sweep);
  });
  if (record.start) {
    row_makers.push_back([&] {
      return worst_row("start: worst of the 6 points",
                       start_objective_worst(model, *record.start, results));
    });
    row_makers.push_back([&] {
      return worst_row("start: worst of " + dense_label,
                       start_dense_worst(model, *record.start, results));
    });
  }
  std::string rows;
  for (const auto& make_row : row_makers) {
    try {
      rows += make_row();
    } catch (const NotComputed& failed) {
      not_computed.push_back(failed.what);
    }
  }
  rows += design_rows(outcome);
  if (rows.empty()) return "";
  // The band the objective sees lies above a line's first higher-order mode.
  const real top = CLF.FMAX;
  for (const CutoffWarning& warning :
       cutoff_warnings(std::span<const real>(&top, 1), model.geometry())) {
    if (said.first_time(warning.text)) rows += warning.text + "\n";
  }
  return band_row("band " + shortest_text(CLF.FMIN) + " to " + shortest_text(CLF.FMAX) + " MHz",
                  "|S11|", "return loss (dB)", "VSWR", "frequency (MHz)") +
         rows;
}

// A block of the views (group delay, power handling): its text, or what was
// not computed when the walk faults.
std::string view_block(const std::string& what, const std::function<std::string()>& make) {
  try {
    return make();
  } catch (const Fault& fault) {
    throw NotComputed{what + ": " + fault_text(fault)};
  }
}

}  // namespace

DesignSummary design_summary(CircuitModel& model, const std::optional<SweepSpec>& sweep,
                             const DesignRecord& record, RunResults* run_results) {
  RunResults own_results;
  RunResults& results = run_results != nullptr ? *run_results : own_results;
  const int imax = COMMQQ.IMAX;
  DesignSummary summary;
  // What --check warns about stands first, where a reader of the results
  // sees it.
  CutoffsSaid said;
  for (const std::string& warning : record.file_warnings) {
    if (said.first_time(warning)) summary.text += warning + "\n";
  }
  for (const std::string& note : record.part_notes) summary.text += note + "\n";
  summary.text += std::string("model: ") + model.name();
  if (model.conductivity() > 0) {
    char loss[80];
    std::snprintf(loss, sizeof loss, ", conductor loss of %g S/m", model.conductivity());
    summary.text += loss;
  }
  summary.text += "\n";
  summary.text += design_lines(record.design);
  summary.text += structure(imax);
  summary.text += search(imax, record.design);
  summary.text += sections(model, imax, results.lines(model));
  summary.text += '\n';
  summary.text += lines_notes(imax, model.geometry());
  // The blocks apart by an empty line; a block that meets a fault is left
  // out, the others are still given.
  const std::function<std::string()> blocks[] = {
      [&model, &results] { return capacitances(model, results); },
      [&model, &sweep, &results, &said] { return frequency_table(model, sweep, results, said); },
      [&model, &record, &results, &summary, &said] {
        return band(model, record, results, summary.not_computed, said);
      },
      [&model, &record, &results] {
        return has_band() ? goal_stretch(model, record.goal, results) : "";
      },
      [&model, &sweep, &results] {
        return view_block("the group delay",
                          [&] { return group_delay_text(results.group_delay(model, sweep)); });
      },
      [&model, &sweep, &record, &results] {
        return view_block("the power handling (the worst |S11| of the band)", [&] {
          return power_text(results.power(model, record.breakdown_field, sweep));
        });
      }};
  for (const auto& block : blocks) {
    try {
      const std::string text = block();
      if (!text.empty()) summary.text += "\n" + text;
    } catch (const NotComputed& not_computed) {
      summary.not_computed.push_back(not_computed.what);
    }
  }
  return summary;
}

}  // namespace tran
