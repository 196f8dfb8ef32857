// The summary and the tolerance analysis as one JSON document (--json), for
// scripts: the values at full precision, the keys as README.md lists them.
#pragma once

#include <string>
#include <vector>

#include "structure/circuit_model.h"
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
JsonReport json_report(CircuitModel& model, const std::optional<SweepSpec>& sweep,
                       const ToleranceAnalysis* tolerance);

// The design alone, written as soon as the design mode has it (before the
// report's sweep, which may fault): the program, the model, the structure and
// the design block, with "partial" saying so. The whole document of the run
// replaces it when the run ends well.
JsonReport json_design_report(const CircuitModel& model);

}  // namespace tran
