// The summary and the tolerance analysis as one JSON document (--json), for
// scripts: the values at full precision, the keys as README.md lists them.
#pragma once

#include <optional>
#include <string>
#include <vector>

#include "design/design_outcome.h"
#include "output/run_results.h"
#include "structure/circuit_model.h"
#include "structure/machining_grid.h"
#include "structure/sweep_frequencies.h"
#include "tolerance/tolerance_analysis.h"

namespace tran {

struct JsonReport {
  std::string text;                       // the document, ended by a newline
  std::vector<std::string> not_computed;  // per block left out: what met which fault
};

// What the document says of the run beyond the final structure.
struct JsonRunSettings {
  std::string metal;              // the --metal that gave the conductivity, or empty
  design::WorkshopLimits limits;  // the workshop limits given (mm)
  double breakdown_field = 3e6;   // V/m at which the air breaks down, for the power handling
  // What --design, --start or the workshop limits left: the document's
  // design block; none without them.
  std::optional<design::DesignOutcome> design;
};

// The version of the document's layout: it grows when a key changes meaning
// or goes; new keys leave it.
inline constexpr int kJsonSchemaVersion = 1;

// The document for the final structure in the problem state: the program,
// the schema's version, the unit of every number by its key, the model with
// its conductor loss, the workshop limits, the structure (lines, inner diameters, total length),
// the step capacitances, the response at the output frequencies (--sweep, else the file's list),
// the band's worst at the objective's points and on the dense sweep, and `tolerance` when given.
// Values that are not finite are null. A block whose walk faults is left out and named in
// not_computed. With DIAM1 above 0 also the part as the drawing dimensions it, and with
// `rounding` what --round did. The group delay of S21 (group_delay: at the output
// frequencies, the band's least and most) and the power handling at the breakdown field
// (power: per line and the whole part) are blocks of their own.
// `results`, when given, are the run's figures (output/run_results.h),
// computed once for every output; otherwise the document works out its own.
JsonReport json_report(CircuitModel& model, const std::optional<SweepSpec>& sweep,
                       const ToleranceAnalysis* tolerance, const JsonRunSettings& settings = {},
                       const RoundingOutcome* rounding = nullptr, RunResults* results = nullptr);

// The design alone, written as soon as the design mode has it (before the
// report's sweep, which may fault): the program, the model, the structure and
// the design block, with "partial" saying so. The whole document of the run
// replaces it when the run ends well.
JsonReport json_design_report(const CircuitModel& model, const JsonRunSettings& settings = {});

}  // namespace tran
