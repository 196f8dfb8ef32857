// The summary and the tolerance analysis as one JSON document (--json), for
// scripts: the values at full precision, the keys as README.md lists them.
#pragma once

#include <string>
#include <vector>

#include "structure/circuit_model.h"
#include "structure/machining_grid.h"
#include "structure/sweep_frequencies.h"
#include "tolerance/tolerance_analysis.h"

namespace tran {

struct JsonReport {
  std::string text;                       // the document, ended by a newline
  std::vector<std::string> not_computed;  // per block left out: what met which fault
};

// The document for the final structure in the problem state: the program
// and model, the structure (lines, inner diameters, total length), the step
// capacitances, the response at the output frequencies (--sweep, else the
// file's list), the band's worst at the objective's points and on the dense
// sweep, and `tolerance` when given. Values that are not finite are null. A
// block whose walk faults is left out and named in not_computed.
// With DIAM1 above 0 also the part as the drawing dimensions it, and with
// `rounding` what --round did.
JsonReport json_report(CircuitModel& model, const std::optional<SweepSpec>& sweep,
                       const ToleranceAnalysis* tolerance,
                       const RoundingOutcome* rounding = nullptr);

}  // namespace tran
