// The outputs beyond the report, asked for on the command line: a Touchstone
// file and a picture of the response.
#pragma once

#include <cstdio>
#include <optional>
#include <string>
#include <utility>

#include "output/run_results.h"
#include "structure/circuit_model.h"
#include "structure/sweep_frequencies.h"
#include "tolerance/tolerance_analysis.h"

namespace tran {

// What the views add: the time-domain reflectometer's profile, the
// picture's delay panel and return-loss axis, the breakdown field.
struct ViewRequest {
  std::optional<std::string> tdr;   // --tdr: SVG, or CSV by the extension
  std::optional<double> rise_time;  // --rise-time (s)
  bool plot_delay = false;          // --plot-delay
  std::optional<std::pair<double, double>>
      plot_range;                         // --plot-range: return loss (dB), low < high
  std::optional<double> breakdown_field;  // --breakdown-field (V/m)
  double goal = 20;                       // the return-loss goal line (dB)
};

// The files asked for beyond the report.
struct ExportRequest {
  std::optional<std::string> touchstone;       // Touchstone file to write
  std::optional<double> touchstone_reference;  // single reference (ohm): version 1.1 file
  std::optional<SweepSpec> sweep;              // frequencies instead of the file's list
  std::optional<std::string> plot;             // SVG file to write
  ViewRequest views;
  bool designed = false;  // the design mode made the final values (the picture says so)
};

// After a completed run: writes the Touchstone file (request.touchstone) and
// the SVG picture (request.plot) of the final structure in the problem
// state under `model`; nothing when neither is asked for. A file that cannot be made is
// reported in one line on `err` and left as it was; the other is still
// written. Returns the exit status: 0 when every file asked for was written,
// 1 otherwise. With `tolerance` (the run's, RunResults::tolerance), the
// picture shows the samples' spread and the goal, and its table the
// sensitivities.
// `results`, when given, are the run's figures shared with the other
// outputs (the band's dense sweep and the objective's points for the
// picture, the band's group delay for the Touchstone file's comment);
// otherwise the exports work out their own.
int write_exports(const ExportRequest& request, CircuitModel& model, std::FILE* err,
                  const ToleranceAnalysis* tolerance = nullptr, RunResults* results = nullptr);

}  // namespace tran
