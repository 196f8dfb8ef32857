// What the options ask for after a run that ended normally: the design
// summary, then the exported files.
#pragma once

#include <cstdio>
#include <string>
#include <vector>

#include "cli/options.h"
#include "display/text_screen.h"

namespace tran {

// Writes the summary (--summary) to `out`, then the exports (--touchstone,
// --plot), both under the run's `model`. `after_bar`: the optimiser drew its bar on the terminal
// that `out` shows through `screen`; the summary then begins on the line below the bar. A part of
// the summary whose computation meets a fault is left out and named in one line on `err` ("tran:
// --summary: the band sweep at
// ... MHz: <fault>"); the status is then 1. Returns the exit status.
// `file_warnings`, the lines --check warns with on tran.dat as read before the
// run, stand at the top of the summary.
int write_extra_outputs(const Options& options, CircuitModel& model,
                        const std::vector<std::string>& file_warnings, TextScreen& screen,
                        bool after_bar, std::FILE* out, std::FILE* err);

}  // namespace tran
