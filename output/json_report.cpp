/*
 * Builds the results of a run as one ordered JSON tree and dumps it as text. A common head comes
 * first, then blocks that take their figures from a RunResults, which the caller may share with
 * other outputs. Computed figures pass through value(), so infinities and NaN become null.
 * json_report confines a Fault to the block that met it, while json_design_report writes only the
 * head, the design block and a note that the document is partial. Lengths, impedances and band
 * limits are read from the global problem state, which must therefore hold the final structure
 * during either call.
 */
#include "output/json_report.h"

#include <cmath>
#include <functional>
#include <nlohmann/json.hpp>
#include <numbers>

#include "base/fault.h"
#include "base/fault_text.h"
#include "base/number_text.h"
#include "base/reflection_measures.h"
#include "base/version.h"
#include "design/design_outcome.h"
#include "output/group_delay_figures.h"
#include "output/power_handling.h"
#include "output/workshop_json.h"
#include "structure/field_walk.h"
#include "structure/part_dimensions.h"
#include "structure/problem_state.h"
#include "structure/response.h"
#include "structure/structure.h"
#include "structure/sweep_frequencies.h"

namespace tran {

namespace {

using json = nlohmann::ordered_json;

// A number, or null when it is not finite (JSON has no infinity).
json value(double x) { return std::isfinite(x) ? json(x) : json(nullptr); }

// A complex number becomes a two-element array, real part first; each part turns null on its own
// when it is not finite.
json complex(const Complex& z) { return json::array({value(z.re), value(z.im)}); }

// Sections are numbered from 1, and lines is read with the same index, so it must reach index IMAX
// whenever DIAM1 is not zero. The array in the document starts at 0, so section i stands at
// position i - 1.
json structure(const std::vector<LineFigures>& lines) {
  json sections = json::array();
  double total = 0;
  for (int i = 1; i <= COMMQQ.IMAX; ++i) {
    total += OPT1.PAR(i);
    json section = {{"length", value(OPT1.PAR(i))}, {"impedance", value(OPT1.DPAR(i))}};
    // With DIAM1 at zero the key is absent rather than null, so a reader must test for it.
    if (CLF.DIAM1 != 0) section["inner_diameter"] = value(lines[i].inner_diameter);
    sections.push_back(section);
  }
  return {{"R1", value(CLF.R1)},
          {"R2", value(CLF.R2)},
          {"DIAM1", value(CLF.DIAM1)},
          {"sections", sections},
          {"total_length", value(total)}};
}

// The step capacitance (F) of every junction as the chosen model takes it.
json capacitances(const CircuitModel& model, RunResults& results) {
  // The objects carry their own junction number, so a reader need not rely on the position in the
  // array.
  json junctions = json::array();
  int fault_junction = 0;
  for (const JunctionCapacitance& j : results.capacitances(model, fault_junction)) {
    junctions.push_back({{"junction", j.junction},
                         {"input_side", value(j.input_side)},
                         {"output_side", value(j.output_side)},
                         {"capacitance", value(j.capacitance)}});
  }
  return junctions;
}

// One row per output frequency, from sweep when it is given. The return loss and VSWR are worked
// out from the same stored magnitude of S11, so the two agree with each other.
json frequencies(CircuitModel& model, const std::optional<SweepSpec>& sweep, RunResults& results) {
  json rows = json::array();
  real fault_at = 0;
  for (const ResponsePoint& p : results.frequency_points(model, sweep, fault_at)) {
    const double s11 = store(xabs(p.s.S11));
    const double s21 = store(xabs(p.s.S21));
    // The phase lies between -180 and 180 degrees and is not unwrapped along the sweep. For S21 =
    // 0 - 0.5j the row gives S21_db of about -6.02 and S21_phase of -90. If S21 is exactly zero,
    // its logarithm is minus infinity and S21_db becomes null.
    rows.push_back({{"frequency", value(p.F)},
                    {"S11", complex(p.s.S11)},
                    {"S21", complex(p.s.S21)},
                    {"S22", complex(p.s.S22)},
                    {"return_loss", value(return_loss_db(s11))},
                    {"vswr", value(vswr(s11))},
                    {"S21_db", value(20 * std::log10(s21))},
                    {"S21_phase", value(std::atan2(static_cast<double>(p.s.S21.im), p.s.S21.re) *
                                        180 / std::numbers::pi)}});
  }
  return rows;
}

// The common shape of a worst case: a magnitude of S11 with the return loss and VSWR derived from
// it, and its frequency in MHz. The objective, the dense sweep, the tolerance analysis and the
// design block share it, so a change of key here changes all of them.
json worst(double s11, double f) {
  return {{"s11", value(s11)},
          {"return_loss", value(return_loss_db(s11))},
          {"vswr", value(vswr(s11))},
          {"frequency", value(f)}};
}

// The objective's six points, in its own arithmetic.
json objective_worst(CircuitModel& model, RunResults& results) {
  real fault_at = 0;
  const ObjectiveWorst& six = results.objective_worst(model, fault_at);
  return worst(six.worst, six.worst_at);
}

// The band's dense sweep: its worst |S11| and, with the conductor loss, the
// least and the most insertion loss -20 log10 |S21| (null without).
std::pair<json, json> dense_sweep(CircuitModel& model, BandSweep& band) {
  // Both results come from a single call for the sweep's figures, so the worst reflection and the
  // insertion losses describe the same points.
  real fault_at = 0;
  const BandSweepFigures& f = band.figures(model, fault_at);
  json w = worst(f.worst, f.worst_at);
  w["points"] = kBandSweepPoints;
  // The negated test sends a NaN conductivity down the lossless path too; the caller then writes
  // insertion_loss as null.
  if (!(model.conductivity() > 0)) return {w, nullptr};
  return {w, json{{"least", value(f.least_loss)},
                  {"least_frequency", value(f.least_loss_at)},
                  {"most", value(f.most_loss)},
                  {"most_frequency", value(f.most_loss_at)},
                  {"points", kBandSweepPoints}}};
}

// The unit of every number of the document, by its key; a number whose key
// is not here is a count or a ratio (1).
json units() {
  // The table goes by bare key, not by the path to it, so a key holding a number must mean the
  // same unit wherever it appears. "least" is in dB for the insertion loss; in the group delay
  // block "least" is an object, whose numbers are found under "frequency" and "delay". A new key
  // with a dimension needs a row here, or a reader will take its number for a count or a ratio.
  const std::pair<const char*, const char*> of[] = {{"frequency", "MHz"},
                                                    {"fmin", "MHz"},
                                                    {"fmax", "MHz"},
                                                    {"least_frequency", "MHz"},
                                                    {"most_frequency", "MHz"},
                                                    {"R1", "ohm"},
                                                    {"R2", "ohm"},
                                                    {"impedance", "ohm"},
                                                    {"input_side", "ohm"},
                                                    {"output_side", "ohm"},
                                                    {"DIAM1", "mm"},
                                                    {"length", "mm"},
                                                    {"inner_diameter", "mm"},
                                                    {"total_length", "mm"},
                                                    {"bore", "mm"},
                                                    {"input_diameter", "mm"},
                                                    {"output_diameter", "mm"},
                                                    {"from", "mm"},
                                                    {"to", "mm"},
                                                    {"step", "mm"},
                                                    {"eccentricity", "mm"},
                                                    {"delay", "s"},
                                                    {"spread", "s"},
                                                    {"breakdown_field", "V/m"},
                                                    {"peak_voltage", "V"},
                                                    {"peak_power", "W"},
                                                    {"peak_power_matched", "W"},
                                                    {"worst_s11", "1"},
                                                    {"worst_frequency", "MHz"},
                                                    {"derating", "1"},
                                                    {"min_inner_diameter", "mm"},
                                                    {"min_gap", "mm"},
                                                    {"min_length", "mm"},
                                                    {"max_total_length", "mm"},
                                                    {"junction_decay", "1"},
                                                    {"length_tolerance", "mm"},
                                                    {"diameter_tolerance", "mm"},
                                                    {"outer_tolerance", "mm"},
                                                    {"nominal", "mm"},
                                                    {"limit", "mm"},
                                                    {"capacitance", "F"},
                                                    {"conductivity", "S/m"},
                                                    {"S11", "1"},
                                                    {"S21", "1"},
                                                    {"S22", "1"},
                                                    {"s11", "1"},
                                                    {"vswr", "1"},
                                                    {"yield", "1"},
                                                    {"yield_interval", "1"},
                                                    {"return_loss", "dB"},
                                                    {"S21_db", "dB"},
                                                    {"least", "dB"},
                                                    {"most", "dB"},
                                                    {"goal", "dB"},
                                                    {"worst", "dB"},
                                                    {"percentile_1", "dB"},
                                                    {"percentile_10", "dB"},
                                                    {"median", "dB"},
                                                    {"cost", "dB"},
                                                    {"S21_phase", "degree"}};
  json u = json::object();
  for (const auto& [key, unit] : of) u[key] = unit;
  return u;
}

json workshop_limits(const design::WorkshopLimits& l) {
  // A limit that was not given becomes null, which keeps it distinct from a limit given as 0.
  const auto mm = [](const std::optional<double>& x) { return x ? value(*x) : json(nullptr); };
  return {{"min_inner_diameter", mm(l.min_inner_diameter)},
          {"min_gap", mm(l.min_gap)},
          {"min_length", mm(l.min_length)},
          {"max_total_length", mm(l.max_total_length)},
          {"junction_decay", mm(l.junction_decay)}};
}

json band_limit(const BandWorst& w) { return worst(w.s11, w.frequency); }

// Writes the request beside its outcome, so the yield can be read with the tolerances, sample
// count, seed and distribution that led to it. The analysis is only read here; nothing is sampled
// again.
json tolerance_block(const ToleranceAnalysis& a) {
  const ToleranceRequest& r = a.request;
  // outer_tolerance is null when none was requested, while the length and diameter tolerances are
  // plain numbers.
  json t = {{"length_tolerance", value(r.tolerance.length)},
            {"diameter_tolerance", value(r.tolerance.diameter)},
            {"outer_tolerance", r.tolerance.outer ? value(*r.tolerance.outer) : json(nullptr)},
            {"samples", r.samples},
            {"seed", r.seed},
            {"distribution", r.distribution == Distribution::normal ? "normal" : "uniform"},
            {"lengths_toleranced",
             r.tolerance.lengths == LengthTolerance::positions ? "positions" : "sections"},
            {"eccentricity", value(r.tolerance.eccentricity)},
            {"goal", value(r.goal_db)},
            {"points", a.F.size()},
            {"nominal", band_limit(a.nominal)},
            {"worst", value(a.worst)},
            {"percentile_1", value(a.p1)},
            {"percentile_10", value(a.p10)},
            {"median", value(a.p50)},
            {"failed", a.failed},
            {"passed", a.passed},
            {"yield", value(a.yield)},
            {"yield_interval", json::array({value(a.interval.low), value(a.interval.high)})}};
  // The key exists only when at least one sample failed, so its absence goes with a failed count
  // of 0.
  if (a.failed > 0) t["first_fault"] = a.first_fault;
  json sensitivities = json::array();
  for (const Sensitivity& s : a.sensitivities) {
    // The limit is signed: a tolerance of 0.02 mm with sign -1 is written as -0.02, the deviation
    // from nominal and not the resulting dimension.
    json entry = {{"dimension", dimension_name(s.value)},
                  {"nominal", value(s.value.nominal)},
                  {"limit", value(s.sign * s.value.tolerance)},
                  {"failed", s.failed}};
    // A failed entry has the fault's text and no worst or cost; the others have those two and no
    // fault. Readers should look at "failed" first.
    if (s.failed) {
      entry["fault"] = s.fault;
    } else {
      entry["worst"] = band_limit(s.worst);
      // The cost is the return loss given up against the nominal part: 26 dB nominal and 24.5 dB
      // at the limit give 1.5 dB. A negative cost means that the deviation improved the worst
      // case.
      entry["cost"] = value(a.nominal.return_loss - s.worst.return_loss);
    }
    sensitivities.push_back(entry);
  }
  t["sensitivities"] = sensitivities;
  return t;
}

// --design=yield: the yield at the goal of the design and of the minimax
// design it started from, each with its interval and worst in band.
json yield_block(const design::YieldOutcome& y,
                 const std::optional<design::ExactWorst>& final_worst) {
  // Gives both designs the same keys, so they can be compared one by one. The worst case is passed
  // in separately because a YieldFigure is combined here with an ExactWorst held elsewhere.
  const auto figure = [](const design::YieldFigure& f, const design::ExactWorst& w) {
    return json{{"passed", f.passed},
                {"samples", f.samples},
                {"yield", value(f.share())},
                {"yield_interval", {value(f.interval.low), value(f.interval.high)}},
                {"design_worst", worst(w.magnitude, w.F)}};
  };
  // An empty misfit is written as null. A misfit with text replaces the figures of both designs,
  // which are then null below.
  json block{{"goal", value(y.goal_db)},
             {"misfit", y.misfit.empty() ? json(nullptr) : json(y.misfit)}};
  // The design's figure also needs the final worst case, which is optional; the minimax design
  // brings its own in the outcome, so it depends on the misfit alone.
  block["design"] =
      y.misfit.empty() && final_worst ? figure(y.design, *final_worst) : json(nullptr);
  block["minimax"] = y.misfit.empty() ? figure(y.minimax, y.minimax_worst) : json(nullptr);
  return block;
}

// What the design mode, --start or the workshop limits left: the same
// figures as the summary's mode line, its design rows and its notes.
json design_block(const design::DesignOutcome& o) {
  // A worst case that the outcome does not hold becomes null, so the three keys that use this are
  // present in every design block.
  const auto exact = [](const std::optional<design::ExactWorst>& w) {
    return w ? worst(w->magnitude, w->F) : json(nullptr);
  };
  // The block is also written when no design was made, for instance with --start alone; "designed"
  // is then false, and method and goal are null. The start and the limit notes still apply in that
  // case.
  return {{"designed", o.designed},
          {"method", o.designed ? json("minimax") : json(nullptr)},
          {"start", design::start_name(o.start)},
          {"starts", o.starts},
          {"start_kept", o.start_kept},
          {"start_worst", exact(o.start_worst)},
          {"limited_start_worst", exact(o.limited_start_worst)},
          {"design_worst", exact(o.final_worst)},
          {"outside_limits_at_start", o.start_notes},
          {"outside_limits", o.final_notes},
          {"goal", o.designed ? json(design::goal_name(o.goal)) : json(nullptr)},
          {"goal_unmet", o.goal_unmet ? json(*o.goal_unmet) : json(nullptr)},
          {"at_default_floors", o.floor_notes},
          {"yield", o.yield ? yield_block(*o.yield, o.final_worst) : json(nullptr)}};
}

// The group delay (s) at the output frequencies and the band's least and
// most.
json group_delay_block(const CircuitModel& model, const std::optional<SweepSpec>& sweep,
                       RunResults& results) {
  // The listed delays and the band's extremes arrive together, but the extremes may be missing on
  // their own; the listing is then still written.
  const DelayFigures d = results.group_delay(model, sweep);
  const auto at = [](const DelayAt& p) {
    return json{{"frequency", value(p.F)}, {"delay", value(p.delay)}};
  };
  json listed = json::array();
  for (const DelayAt& p : d.listed) listed.push_back(at(p));
  json block = {{"unit", "s"}, {"frequencies", listed}};
  // The "band" key is left out, not set to null, when there is no least and most. With delays from
  // 1.20e-10 to 1.25e-10 s the spread is 5e-12 s.
  if (d.least && d.most) {
    block["band"] = {{"points", kBandSweepPoints},
                     {"least", at(*d.least)},
                     {"most", at(*d.most)},
                     {"spread", value(d.most->delay - d.least->delay)}};
  }
  return block;
}

// The power handling (W, V, V/m) per line and for the whole part.
json power_block(CircuitModel& model, const std::optional<SweepSpec>& sweep, double E,
                 RunResults& results) {
  // E is the breakdown field in V/m, handed to the power calculation and repeated in the block so
  // that the figures can be read with their assumption.
  const PowerFigures& p = results.power(model, E, sweep);
  json lines = json::array();
  for (const LinePower& line : p.lines) {
    lines.push_back({{"line", line.line},
                     {"impedance", value(line.impedance)},
                     {"inner_diameter", value(line.inner)},
                     {"peak_voltage", value(line.voltage)},
                     {"peak_power_matched", value(line.matched)},
                     {"peak_power", value(line.derated)}});
  }
  // worst_of says where the reflection behind worst_s11 was taken from: the band, or the listed
  // frequencies when the figures did not use a band.
  json block = {
      {"breakdown_field", value(E)},          {"worst_s11", value(p.worst_s11)},
      {"worst_frequency", value(p.worst_at)}, {"worst_of", p.band ? "band" : "listed frequencies"},
      {"derating", value(p.derating)},        {"lines", lines}};
  // p.least is an index into p.lines and means nothing when that list is empty, so whole_part is
  // then absent. limited_by gives the line's own number, not this index.
  if (!p.lines.empty()) {
    const LinePower& least = p.lines[p.least];
    block["whole_part"] = {{"peak_power", value(least.derated)},
                           {"peak_power_matched", value(least.matched)},
                           {"limited_by", least.line}};
  }
  block["step_corners"] = "not in the formula; keep a margin of 2 (3 dB) in power";
  // An explicit null tells a reader that average power is not worked out, so the peak figures are
  // not mistaken for it.
  block["average_power"] = nullptr;
  return block;
}

// What every document begins with: the program, the schema, the units, the
// model with its conductor loss, the workshop limits and the structure.
json head(const CircuitModel& model, const JsonRunSettings& settings,
          const std::vector<LineFigures>& lines) {
  // The metal's name is written only with a positive conductivity and a name that is not empty. A
  // conductivity given without a name therefore appears with metal null, and a lossless model has
  // both null.
  const bool lossy = model.conductivity() > 0;
  return {{"program", std::string("tran ") + program_version()},
          {"schema_version", kJsonSchemaVersion},
          {"units", units()},
          {"model", model.name()},
          {"conductivity", lossy ? value(model.conductivity()) : json(nullptr)},
          {"metal", lossy && !settings.metal.empty() ? json(settings.metal) : json(nullptr)},
          {"workshop_limits", workshop_limits(settings.limits)},
          {"structure", structure(lines)}};
}

}  // namespace

// The line figures are worked out directly, as there is no RunResults to share at this stage.
// json_report does not write the "partial" key, so its presence tells a reader which of the two
// documents it has.
JsonReport json_design_report(const CircuitModel& model, const JsonRunSettings& settings) {
  json document = head(model, settings, line_figures(model));
  if (settings.design) document["design"] = design_block(*settings.design);
  document["partial"] =
      "the design alone, written before the report's sweep: the run did not end well";
  // The list of blocks not computed is empty because none of the guarded blocks was tried.
  return {document.dump(2) + "\n", {}};
}

// Writes the head, then the computed blocks under a guard, then what the caller already holds:
// design, tolerance and rounding. The calls for the lines and for the part stand outside the
// guard, so a Fault raised in either would leave this function without a document.
JsonReport json_report(CircuitModel& model, const std::optional<SweepSpec>& sweep,
                       const ToleranceAnalysis* tolerance, const JsonRunSettings& settings,
                       const RoundingOutcome* rounding, RunResults* run_results) {
  // Local figures serve only when the caller passes none. They are declared ahead of the blocks
  // because the lambdas hold references to them.
  RunResults own_results;
  RunResults& results = run_results != nullptr ? *run_results : own_results;
  JsonReport report;
  json document = head(model, settings, results.lines(model));
  // Each block apart: one that meets a fault is left out and named.
  const std::pair<const char*, std::function<json()>> blocks[] = {
      {"capacitances", [&model, &results] { return capacitances(model, results); }},
      {"frequencies", [&] { return frequencies(model, sweep, results); }},
      {"band",
       [&model, &results] {
         // Without a band the block is null but is not named in not_computed, which tells "does
         // not apply" from "met a fault".
         if (!(CLF.FMIN < CLF.FMAX)) return json(nullptr);
         const auto [dense_worst, insertion_loss] = dense_sweep(model, results.band_sweep());
         return json{{"fmin", value(CLF.FMIN)},
                     {"fmax", value(CLF.FMAX)},
                     {"objective_worst", objective_worst(model, results)},
                     {"dense_worst", dense_worst},
                     {"insertion_loss", insertion_loss}};
       }},
      {"group_delay", [&] { return group_delay_block(model, sweep, results); }},
      {"power", [&] { return power_block(model, sweep, settings.breakdown_field, results); }}};
  // The blocks run here, not when the table is built, so each fault is caught beside its own key.
  // The document keeps insertion order, so the order of the table is the order of the keys; a new
  // block belongs in the table to get the same guard.
  for (const auto& [key, block] : blocks) {
    try {
      document[key] = block();
    } catch (const Fault& fault) {
      // The key stays with null, so a reader finds the same blocks whether or not one failed. Only
      // a Fault is caught; other exceptions pass to the caller.
      document[key] = nullptr;
      report.not_computed.push_back(std::string("the ") + key + ": " + fault_text(fault));
    }
  }
  if (settings.design) document["design"] = design_block(*settings.design);
  if (tolerance) document["tolerance"] = tolerance_block(*tolerance);
  // The part is asked for only with a positive DIAM1; otherwise the key is absent, as are
  // tolerance and rounding when the caller gives none.
  if (CLF.DIAM1 > 0) document["part"] = part_json(results.part(model));
  if (rounding) document["rounding"] = rounding_json(*rounding);
  // The text is made last, since later changes to the tree would not reach it; the indent is two
  // spaces.
  report.text = document.dump(2) + "\n";
  return report;
}

}  // namespace tran
