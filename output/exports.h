// The outputs beyond the report, asked for on the command line: a Touchstone
// file and a picture of the response.
#pragma once

#include <cstdio>

#include "cli/options.h"
#include "tolerance/tolerance_analysis.h"

namespace tran {

// After a completed run: writes the Touchstone file (options.touchstone) and
// the SVG picture (options.plot) of the final structure in the problem
// state; nothing when neither is asked for. A file that cannot be made is
// reported in one line on `err` and left as it was; the other is still
// written. Returns the exit status: 0 when every file asked for was written,
// 1 otherwise. With `tolerance`, the picture shows the samples' spread and
// the goal, and its table the sensitivities.
int write_exports(const Options& options, std::FILE* err,
                  const ToleranceAnalysis* tolerance = nullptr);

}  // namespace tran
