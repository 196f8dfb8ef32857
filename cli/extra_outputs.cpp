#include "cli/extra_outputs.h"

#include <cstdio>
#include <optional>
#include <string>
#include <vector>

#include "base/fault.h"
#include "base/fault_text.h"
#include "base/number_text.h"
#include "display/gr.h"
#include "display/progress_bar.h"
#include "io/stream_output.h"
#include "io/whole_file.h"
#include "output/design_summary.h"
#include "output/exports.h"
#include "output/json_report.h"
#include "output/run_results.h"
#include "output/tolerance_report.h"
#include "output/workshop_outputs.h"
#include "structure/problem_state.h"

namespace tran {

namespace {

// The analysis asked for by --tolerance, its report on `out` unless the JSON
// document goes there; a failure is one line on `err` and status 1.
int tolerance_outputs(const Options& options, const CircuitModel& model, int threads,
                      RunResults& results, const std::string& prefix, TextScreen& screen,
                      std::FILE* out, std::FILE* err) {
  ProgressBar bar(screen, "tolerance analysis ");
  const auto& outcome = results.tolerance_analysis(
      model, tolerance_request(options), threads, options.plot.has_value(),
      [&bar](std::int64_t done, std::int64_t total) { bar.show(done, total); });
  bar.clear();
  if (const std::string* failure = std::get_if<std::string>(&outcome)) {
    std::fprintf(err, "tran: --tolerance: %s\n", failure->c_str());
    std::fflush(err);
    return 1;
  }
  if (json_to_standard_output(options)) return 0;
  std::string text = prefix;
  text +=
      tolerance_report_text(std::get<ToleranceAnalysis>(outcome), model.kind(), model.geometry());
  return write_whole(text, out, err);
}

int json_output(const Options& options, CircuitModel& model, const ToleranceAnalysis* analysis,
                const DesignRecord& record, RunResults& results, std::FILE* out, std::FILE* err) {
#ifdef TRAN_HAVE_JSON
  const JsonReport report =
      json_report(model, options.sweep, analysis,
                  {options.metal, options.design.limits,
                   options.views.breakdown_field.value_or(3e6), record.design},
                  record.rounding ? &*record.rounding : nullptr, &results);
#else
  (void)model;
  (void)analysis;
  (void)record;
  (void)results;
  const JsonReport report;  // the command line refuses --json in this build
#endif
  int status = 0;
  for (const std::string& what : report.not_computed) {
    std::fprintf(err, "tran: --json: %s\n", what.c_str());
    status = 1;
  }
  if (*options.json == "-") {
    if (const int written = write_whole(report.text, out, err); written != 0) return written;
  } else if (const auto reason = write_whole_file(*options.json, report.text)) {
    std::fprintf(err, "tran: cannot write %s: %s\n", options.json->c_str(), reason->c_str());
    status = 1;
  }
  std::fflush(err);
  return status;
}

// The summary's part for the workshop: what --round did, then the table of
// the drawing's figures (with an outer diameter).
std::string workshop_summary(const Options& options, const CircuitModel& model,
                             const DesignRecord& record, RunResults& results) {
  std::string text;
  if (record.rounding) {
    text += "\n";
    text += record.rounding->error.empty()
                ? rounding_text(*record.rounding)
                : "not rounded to the grid: " + record.rounding->error + "\n";
  }
  if (CLF.DIAM1 > 0) {
    const bool rounded = record.rounding && record.rounding->error.empty();
    text += "\n";
    text += part_table_text(results.part(model),
                            figure_decimals(rounded ? options.round : std::nullopt));
  }
  return text;
}

// --drawing: the part with the title block's origin, model, tolerance, grid.
int drawing_output(const Options& options, const CircuitModel& model, const DesignRecord& record,
                   RunResults& results, std::FILE* err) {
  const ToleranceAnalysis* analysis = results.tolerance();
  const bool rounded = record.rounding && record.rounding->error.empty();
  DrawingTitle title;
  title.command = options.command_line;
  title.model = model.name();
  if (analysis) title.tolerance = tolerance_description(analysis->request);
  if (rounded) title.grid = format_text("%g mm", *options.round);
  return write_drawing(*options.drawing, results.part(model), title,
                       figure_decimals(rounded ? options.round : std::nullopt), err);
}

// Runs one output; a fault its computation meets is its one line on `err`
// ("tran: --summary: floating-point error: overflow") and status 1, so that
// what the others write, and what was written before, stays whole.
template <typename Output>
int guarded(const char* option, std::FILE* err, Output&& output) {
  try {
    return output();
  } catch (const Fault& fault) {
    std::fprintf(err, "tran: %s: %s\n", option, fault_text(fault).c_str());
    std::fflush(err);
    return 1;
  }
}

}  // namespace

int write_extra_outputs(const Options& options, CircuitModel& model, const DesignRecord& record,
                        TextScreen& screen, bool after_bar, std::FILE* out, std::FILE* err) {
  int summary_status = 0;
  // The figures the outputs share, computed once: the band's dense sweep,
  // the objective's points, the group delay, the tolerance analysis, ...
  // (output/run_results.h).
  RunResults results;
  // The first text on `out` after the bar begins on the line below it: to
  // the start of the bar's row (limited to the window as the bar was), down
  // one line, and clear what the terminal shows below.
  const bool text_out = options.summary || (options.tolerance && !json_to_standard_output(options));
  if (after_bar && text_out) screen.settextposition(kBarRow, 1);
  const std::string below_bar = after_bar && text_out ? "\n\x1b[J" : "";
  if (options.summary) {
    summary_status = guarded("--summary", err, [&] {
      const DesignSummary design = design_summary(model, options.sweep, record, &results);
      // Appended piece by piece: GCC 12 at -O3 gives a false -Wrestrict for a + b.
      std::string summary = below_bar;
      summary += design.text;
      summary += workshop_summary(options, model, record, results);
      if (const int status = write_whole(summary, out, err); status != 0) return status;
      int status = 0;
      for (const std::string& what : design.not_computed) {
        std::fprintf(err, "tran: --summary: %s\n", what.c_str());
        status = 1;
      }
      std::fflush(err);
      return status;
    });
    // A summary that could not go to the standard output ends the outputs there.
    if (summary_status != 0 && std::ferror(out)) return summary_status;
  }
  int tolerance_status = 0;
  if (options.tolerance) {
    // After the summary, an empty line between the two.
    const std::string prefix = options.summary ? "\n" : below_bar;
    tolerance_status = guarded("--tolerance", err, [&] {
      return tolerance_outputs(options, model, record.threads, results, prefix, screen, out, err);
    });
  }
  const ToleranceAnalysis* tolerance = results.tolerance();
  ExportRequest exports = export_request(options);
  exports.designed = record.design && record.design->designed;
  const int exports_status = write_exports(exports, model, err, tolerance, &results);
  const int drawing_status =
      options.drawing
          ? guarded("--drawing", err,
                    [&] { return drawing_output(options, model, record, results, err); })
          : 0;
  int rounding_status = 0;
  if (record.rounding && !record.rounding->error.empty()) {
    std::fprintf(err, "tran: --round: %s; the values are left as they were\n",
                 record.rounding->error.c_str());
    std::fflush(err);
    rounding_status = 1;
  }
  const int json_status =
      options.json
          ? guarded(
                "--json", err,
                [&] { return json_output(options, model, tolerance, record, results, out, err); })
          : 0;
  for (const int status :
       {summary_status, tolerance_status, exports_status, drawing_status, rounding_status}) {
    if (status != 0) return status;
  }
  return json_status;
}

}  // namespace tran
