#include "output/exports.h"

#include <algorithm>
#include <cmath>
#include <filesystem>
#include <optional>
#include <stdexcept>
#include <string>
#include <vector>

#include "base/fault.h"
#include "base/fault_text.h"
#include "base/number_text.h"
#include "base/version.h"
#include "io/report_file.h"
#include "io/whole_file.h"
#include "output/group_delay_figures.h"
#include "output/tdr.h"
#include "output/touchstone.h"
#include "plot/response_plot.h"
#include "plot/tdr_plot.h"
#include "problem/problem_file.h"
#include "structure/line_cutoff.h"
#include "structure/problem_state.h"
#include "structure/response.h"
#include "structure/sweep_frequencies.h"
#include "tolerance/toleranced_values.h"

namespace tran {

namespace {

constexpr int kPlotPoints = 1001;

// A failure of one export: its one-line message is already on `err`.
struct ExportFailed {};

void say(std::FILE* err, const std::string& line) {
  std::fprintf(err, "tran: %s\n", line.c_str());
  std::fflush(err);
}

[[noreturn]] void fail(std::FILE* err, const std::string& line) {
  say(err, line);
  throw ExportFailed{};
}

// The response at F, or the failure of this export (a fault there ends this
// export only).
std::vector<ResponsePoint> response_or_fail(CircuitModel& model, const std::vector<real>& F,
                                            const std::string& what, std::FILE* err) {
  try {
    return response_at(model, F);
  } catch (const Fault& fault) {
    fail(err,
         what + ": the structure cannot be evaluated at these frequencies: " + fault_text(fault));
  }
}

// The run's own files are not outputs of the exports: the report keeps what
// the run wrote, and the problem file is only ever read.
void refuse_run_files(const std::string& path, const std::string& what, std::FILE* err) {
  for (const char* name : {kReportFileName, kProblemFileName}) {
    std::error_code error;
    if (std::filesystem::equivalent(path, name, error)) {
      fail(err, what + ": that is " + name + ", which the exports never write");
    }
  }
}

void write_file(const std::string& path, const std::string& content, std::FILE* err) {
  if (const auto reason = write_whole_file(path, content)) {
    fail(err, "cannot write " + path + ": " + *reason);
  }
}

// Increasing, each once, none negative (a -0 as 0).
std::vector<real> touchstone_frequencies(const ExportRequest& request, std::FILE* err) {
  const std::string what = "--touchstone " + *request.touchstone;
  std::vector<real> F;
  if (request.sweep) {
    F = sweep_frequencies(*request.sweep);
  } else {
    std::size_t negative = 0;
    for (const real f : listed_frequencies()) {
      if (f < 0) {
        ++negative;
      } else {
        F.push_back(f == 0 ? real{0} : f);
      }
    }
    if (F.empty()) {
      fail(err, what + ": no frequency to write (tran.dat lists " +
                    (negative > 0 ? "only negative ones" : "none") +
                    "); give them with --sweep START:STOP:POINTS");
    }
    if (negative > 0) {
      say(err, what + ": " + std::to_string(negative) + " negative frequenc" +
                   (negative == 1 ? "y" : "ies") + " of tran.dat left out");
    }
  }
  std::sort(F.begin(), F.end());
  const std::size_t given = F.size();
  F.erase(std::unique(F.begin(), F.end()), F.end());
  if (F.empty()) fail(err, what + ": the sweep gives no frequency");
  if (request.sweep && F.size() < given) {
    const std::size_t merged = given - F.size();
    say(err, what + ": " + std::to_string(merged) + " of the " + std::to_string(given) +
                 " --sweep points coincide in single precision with the one before and " +
                 (merged == 1 ? "is" : "are") + " left out");
  }
  return F;
}

void export_touchstone(const ExportRequest& request, CircuitModel& model, std::FILE* err,
                       RunResults& results) {
  const std::string what = "--touchstone " + *request.touchstone;
  refuse_run_files(*request.touchstone, what, err);
  if (!(CLF.R1 > 0) || !(CLF.R2 > 0)) {
    fail(err, what + ": R1 = " + shortest_text(CLF.R1) + " ohm, R2 = " + shortest_text(CLF.R2) +
                  " ohm: the reference impedances of a Touchstone file must be positive");
  }
  const std::optional<double> reference = request.touchstone_reference;
  if (reference && !(std::isfinite(*reference) && *reference > 0)) {
    fail(err, "--touchstone-reference: the reference impedance must be positive");
  }
  const std::vector<ResponsePoint> points =
      response_or_fail(model, touchstone_frequencies(request, err), what, err);
  std::vector<real> F;
  F.reserve(points.size());
  for (const ResponsePoint& p : points) F.push_back(p.F);
  std::string delay;
  try {
    std::vector<DelayAt> listed = delays_at(model, F);
    delay = group_delay_comment(delay_figures(std::move(listed), results.band_delay(model)));
  } catch (const Fault&) {
    // The band's delay faults where its walk does: the file goes without it.
  }
  write_file(*request.touchstone, touchstone_text(points, reference, model, delay), err);
}

// The dense sweep of the picture: --sweep; else the band widened by a quarter
// of its width on each side (not below 0); else the span of the listed
// frequencies.
std::vector<real> plot_frequencies(const ExportRequest& request, std::FILE* err) {
  if (request.sweep) return sweep_frequencies(*request.sweep);
  double lo = 0, hi = 0;
  if (CLF.FMIN < CLF.FMAX && CLF.FMAX > 0) {
    const double width = static_cast<double>(CLF.FMAX) - CLF.FMIN;
    lo = std::max(0.0, CLF.FMIN - width / 4);
    hi = CLF.FMAX + width / 4;
  } else {
    bool any = false;
    for (const real f : listed_frequencies()) {
      if (f < 0) continue;
      lo = any ? std::min<double>(lo, f) : f;
      hi = any ? std::max<double>(hi, f) : f;
      any = true;
    }
  }
  if (!(lo < hi)) {
    fail(err, "--plot " + *request.plot +
                  ": no band (FMIN < FMAX) and no range of listed frequencies to draw over; "
                  "give one with --sweep START:STOP:POINTS");
  }
  return sweep_frequencies({lo, hi, kPlotPoints});
}

// The six points of the band, with |S11| as the objective computes it.
std::vector<ObjectivePoint> objective_points(CircuitModel& model, RunResults& results) {
  std::vector<ObjectivePoint> points;
  if (!(CLF.FMIN < CLF.FMAX)) return points;
  real at = 0;
  for (const ObjectiveBandPoint& p : results.objective_points(model, at)) {
    points.push_back({p.F, p.RM});
  }
  return points;
}

// What the tolerance analysis adds to the picture.
ToleranceOverlay tolerance_overlay(const ToleranceAnalysis& a) {
  ToleranceOverlay t;
  if (!a.curve_p10.empty()) {
    t.F.assign(a.F.begin(), a.F.end());
    t.low = a.curve_p10;
    t.high = a.curve_p90;
    t.worst = a.worst_curve;
  }
  t.goal = a.request.goal_db;
  t.samples = a.request.samples;
  const std::size_t sections = static_cast<std::size_t>(std::max(COMMQQ.IMAX, 0)) + 1;
  t.length_cost.assign(sections, NAN);
  t.diameter_cost.assign(sections, NAN);
  for (const Sensitivity& s : a.sensitivities) {
    const double cost = s.failed ? INFINITY : a.nominal.return_loss - s.worst.return_loss;
    switch (s.value.kind) {
      case DimensionKind::length:
      case DimensionKind::position:  // the step at the section's end
        t.length_cost[s.value.section] = cost;
        break;
      case DimensionKind::eccentricity: break;  // in the report, not the picture's table
      case DimensionKind::inner_diameter: t.diameter_cost[s.value.section] = cost; break;
      case DimensionKind::outer_diameter:
        // A part's bores each have a note, in the order of the sensitivities.
        if (!t.outer_note.empty()) t.outer_note += "; ";
        t.outer_note +=
            dimension_name(s.value) +
            (s.failed ? format_text(" at %+g mm: the walk faults", s.sign * s.value.tolerance)
                      : format_text(" at %+g mm: costs %.2f dB", s.sign * s.value.tolerance, cost));
        break;
    }
  }
  return t;
}

// What the views add to the picture: the axis, the goal, the insertion loss
// when the structure has conductor loss, the group delay with --plot-delay.
PlotViews plot_views(const ViewRequest& request, std::span<const ResponsePoint> sweep,
                     const CircuitModel& model, const std::string& what, std::FILE* err) {
  PlotViews views;
  views.range = request.plot_range;
  views.goal = request.goal;
  views.geometry = model.geometry();
  if (model.conductivity() > 0) {
    for (const ResponsePoint& p : sweep) {
      views.insertion_loss.push_back(-20 * std::log10(static_cast<double>(store(xabs(p.s.S21)))));
    }
  }
  if (request.plot_delay) {
    std::vector<real> F;
    F.reserve(sweep.size());
    for (const ResponsePoint& p : sweep) F.push_back(p.F);
    try {
      views.group_delay = group_delays(model, F);
    } catch (const Fault& fault) {
      fail(err, what + ": the group delay cannot be computed: " + fault_text(fault));
    }
  }
  return views;
}

void export_plot(const ExportRequest& request, CircuitModel& model, std::FILE* err,
                 const ToleranceAnalysis* tolerance, RunResults& results) {
  const std::string what = "--plot " + *request.plot;
  refuse_run_files(*request.plot, what, err);
  const std::vector<ResponsePoint> sweep =
      response_or_fail(model, plot_frequencies(request, err), what, err);
  std::vector<ObjectivePoint> objective;
  try {
    objective = objective_points(model, results);
  } catch (const Fault& fault) {
    fail(err, what + ": the structure cannot be evaluated in the band: " + fault_text(fault));
  }
  // The worst in band is looked for on the summary's dense sweep of the
  // band as well; with --sweep, at the band's edges.
  std::vector<ResponsePoint> band_points;
  if (request.sweep && CLF.FMIN < CLF.FMAX) {
    band_points = response_or_fail(model, {CLF.FMIN, CLF.FMAX}, what, err);
  } else {
    real at = 0;
    try {
      band_points = results.band_sweep().points(model, at);
    } catch (const Fault& fault) {
      fail(err,
           what + ": the structure cannot be evaluated at these frequencies: " + fault_text(fault));
    }
  }
  const std::optional<ToleranceOverlay> overlay =
      tolerance ? std::optional(tolerance_overlay(*tolerance)) : std::nullopt;
  PlotViews views = plot_views(request.views, sweep, model, what, err);
  views.designed = request.designed;
  for (const LineFigures& line : results.lines(model)) {
    views.inner_diameters.push_back(line.inner_diameter);
  }
  write_file(*request.plot,
             response_plot_svg(sweep, objective, band_points, model, overlay ? &*overlay : nullptr,
                               &views),
             err);
  // The picture marks the cut-off; the warnings say it as the summary does.
  std::vector<real> shown;
  shown.reserve(sweep.size());
  for (const ResponsePoint& p : sweep) shown.push_back(p.F);
  for (const CutoffWarning& warning : cutoff_warnings(shown, model.geometry()))
    say(err, what + ": " + warning.text);
}

// Whether `path` ends in ".csv", in any case.
bool names_csv(const std::string& path) {
  if (path.size() < 4) return false;
  std::string end = path.substr(path.size() - 4);
  for (char& c : end) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
  return end == ".csv";
}

// What the picture of the profile draws.
TdrTrace tdr_trace(const TdrProfile& p, const CircuitModel& model) {
  TdrTrace t;
  for (std::size_t k = 0; k < p.time.size(); ++k) {
    t.time.push_back(p.time[k] * 1e12);
    t.impedance.push_back(p.impedance[k]);
  }
  t.mm_per_ps = p.speed / 2 * 1e-9;  // (m/s) / 2 in mm per ps
  t.junction_mm = p.junction_mm;
  t.R1 = CLF.R1;
  t.R2 = CLF.R2;
  const std::int32_t n = COMMQQ.IMAX;
  t.title = "Time-domain reflectometer: " +
            (n == 0 ? std::string("a single junction")
                    : format_text("%d section%s", n, n == 1 ? "" : "s")) +
            ", " + shortest_text(CLF.R1) + " to " + shortest_text(CLF.R2) + " ohm";
  t.note = format_text(
      "Step of %.4g ps rise time (10-90%%), low-pass: %d harmonics of %.6g MHz up to %.6g MHz, "
      "S11 at DC extrapolated, Kaiser window (beta %g)",
      p.rise_time * 1e12, p.harmonics, p.step / 1e6, p.top / 1e6, kTdrKaiserBeta);
  t.second_note = "S11 by " + program_title() +
                  (*model.note() != 0 ? std::string(", ") + model.note() : "") +
                  format_text("; distance = %.6g m/s times half the time", p.speed);
  return t;
}

void export_tdr(const ExportRequest& request, CircuitModel& model, std::FILE* err) {
  const std::string& path = *request.views.tdr;
  const std::string what = "--tdr " + path;
  refuse_run_files(path, what, err);
  TdrProfile profile;
  try {
    profile = tdr_profile(model, request.views.rise_time, request.sweep);
  } catch (const Fault& fault) {
    fail(err, what + ": the structure cannot be evaluated on the harmonics: " + fault_text(fault));
  } catch (const std::invalid_argument& reason) {
    fail(err, what + ": " + reason.what());
  }
  write_file(path, names_csv(path) ? tdr_csv(profile) : tdr_plot_svg(tdr_trace(profile, model)),
             err);
  if (!profile.note.empty()) say(err, what + ": " + profile.note);
}

// Runs one export (`what`: its option and file); false when it failed (and
// said why). A fault that no step of it turned into its message is said here.
template <typename Export>
bool attempt(const std::string& what, Export export_one, const ExportRequest& request,
             CircuitModel& model, std::FILE* err) {
  try {
    export_one(request, model, err);
    return true;
  } catch (const ExportFailed&) {
    return false;
  } catch (const Fault& fault) {
    say(err, what + ": " + fault_text(fault));
    return false;
  }
}

}  // namespace

int write_exports(const ExportRequest& request, CircuitModel& model, std::FILE* err,
                  const ToleranceAnalysis* tolerance, RunResults* run_results) {
  RunResults own_results;
  RunResults& results = run_results != nullptr ? *run_results : own_results;
  bool ok = true;
  if (request.touchstone) {
    const auto touchstone = [&results](const ExportRequest& r, CircuitModel& m, std::FILE* e) {
      export_touchstone(r, m, e, results);
    };
    ok = attempt("--touchstone " + *request.touchstone, touchstone, request, model, err) && ok;
  }
  if (request.views.tdr) {
    ok = attempt("--tdr " + *request.views.tdr, export_tdr, request, model, err) && ok;
  }
  if (request.plot) {
    const auto plot = [tolerance, &results](const ExportRequest& r, CircuitModel& m, std::FILE* e) {
      export_plot(r, m, e, tolerance, results);
    };
    ok = attempt("--plot " + *request.plot, plot, request, model, err) && ok;
  }
  return ok ? 0 : 1;
}

}  // namespace tran
