// What the options ask for after a run that ended normally: the design
// summary, then the exported files.
#pragma once

#include <cstdio>

#include "driver/options.h"
#include "optim/text_screen.h"

namespace tran {

// Writes the summary (--summary) to `out`, then the exports (--touchstone,
// --plot). `after_bar`: the optimiser drew its bar on the terminal that
// `out` shows through `screen`; the summary then begins on the line below
// the bar. A fault of the walk while the summary is computed ends like a
// fault of the run: its report, its status, and nothing of the summary.
// Returns the exit status.
int write_extra_outputs(const Options& options, TextScreen& screen, bool after_bar, std::FILE* out,
                        std::FILE* err);

}  // namespace tran
