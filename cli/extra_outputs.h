// What the options ask for after a run that ended normally: the design
// summary, then the exported files.
#pragma once

#include <cstdio>
#include <string>
#include <vector>

#include "cli/options.h"
#include "display/text_screen.h"
#include "output/design_summary.h"

namespace tran {

// Writes the summary (--summary) to `out`, then the exports (--touchstone,
// --plot), both under the run's `model`. `after_bar`: the optimiser drew its bar on the terminal
// that `out` shows through `screen`; the summary then begins on the line below the bar. A part of
// the summary whose computation meets a fault is left out and named in one line on `err` ("tran:
// --summary: the band sweep at
// ... MHz: <fault>"); the status is then 1. Returns the exit status.
// `record`: what the summary tells beyond the final structure (the file's
// warnings, the start of the search, the goal).
int write_extra_outputs(const Options& options, CircuitModel& model, const DesignRecord& record,
                        TextScreen& screen, bool after_bar, std::FILE* out, std::FILE* err);

}  // namespace tran
