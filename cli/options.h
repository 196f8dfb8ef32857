// What the command line asks for beyond the plain run. A run without
// arguments uses the defaults, which are exactly the plain run.
#pragma once

#include <unistd.h>

#include <optional>
#include <string>

#include "design/design_request.h"
#include "io/whole_file.h"
#include "output/exports.h"
#include "structure/circuit_model.h"
#include "structure/sweep_frequencies.h"
#include "tolerance/tolerance_spec.h"

namespace tran {

struct Options {
  bool help = false;
  bool version = false;
  bool check = false;                          // read tran.dat and report on it only
  bool summary = false;                        // design summary after the run
  std::optional<std::string> touchstone;       // Touchstone file to write
  std::optional<double> touchstone_reference;  // single reference (ohm): version 1.1 file
  std::optional<SweepSpec> sweep;              // frequencies for the extra outputs
  std::optional<std::string> plot;             // SVG file to write
  ModelKind model = kModelRows.front().kind;   // the field model for a part unless --model says
  bool model_given = false;                    // --model was given
  std::optional<std::string> part;             // --part: the part file to read instead of tran.dat
  std::optional<std::string> save_part;        // --save-part: the problem as read, as a part file
  design::DesignRequest design;                // --design, --start, the workshop limits
  std::optional<std::string> save_problem;     // problem file of the final values to write
  std::optional<ToleranceSpec> tolerance;      // --tolerance: the analysis after the run
  std::optional<std::int32_t> samples;         // its sample size (default 1000)
  std::optional<std::uint64_t> seed;           // its seed (default 1)
  std::optional<double> goal;                  // return loss (dB) the band must keep (default 20)
  std::optional<std::string> json;             // JSON document to write; "-" standard output
  std::optional<double> conductivity;  // S/m, of both conductors: the field model's conductor loss
  std::string metal;                   // the --metal that gave it, or empty
  // The folder to run in (-C DIR): its tran.dat and tran1.dat. The exports'
  // paths are made absolute against the folder tran was started in.
  std::optional<std::string> directory;
  // The workshop: the drawing of the part, the machining grid, how the
  // tolerance analysis draws the machined values.
  std::optional<std::string> drawing;  // .svg or .dxf
  std::optional<double> round;         // mm
  std::optional<Distribution> distribution;
  std::optional<LengthTolerance> length_tolerance;
  std::optional<double> eccentricity;  // mm
  std::string command_line;            // "tran" and the arguments as given, for the drawing
  ViewRequest views;  // --tdr, --rise-time, --plot-delay, --plot-range, --breakdown-field
};

// The tolerance analysis the options ask for, with the defaults for what
// they leave out.
inline ToleranceRequest tolerance_request(const Options& options) {
  ToleranceRequest request;
  if (options.tolerance) request.tolerance = *options.tolerance;
  if (options.samples) request.samples = *options.samples;
  if (options.seed) request.seed = *options.seed;
  if (options.goal) request.goal_db = *options.goal;
  if (options.distribution) request.distribution = *options.distribution;
  if (options.length_tolerance) request.tolerance.lengths = *options.length_tolerance;
  if (options.eccentricity) request.tolerance.eccentricity = *options.eccentricity;
  return request;
}

// The JSON document goes to the standard output ("-", or another name of the
// file open there), which then holds it alone.
inline bool json_to_standard_output(const Options& options) {
  return options.json && standard_stream(*options.json) == STDOUT_FILENO;
}

// The exports the options ask for.
inline ExportRequest export_request(const Options& options) {
  ViewRequest views = options.views;
  views.goal = options.goal.value_or(views.goal);
  return {options.touchstone, options.touchstone_reference, options.sweep, options.plot, views};
}

}  // namespace tran
