#include "cli/extra_outputs.h"

#include <cstdio>
#include <string>
#include <vector>

#include "io/stream_output.h"
#include "output/design_summary.h"
#include "output/exports.h"

namespace tran {

namespace {

constexpr std::int16_t kBarRow = 11;  // the optimiser's bar

}  // namespace

int write_extra_outputs(const Options& options, CircuitModel& model, const DesignRecord& record,
                        TextScreen& screen, bool after_bar, std::FILE* out, std::FILE* err) {
  int summary_status = 0;
  if (options.summary) {
    const DesignSummary design = design_summary(model, options.sweep, record);
    std::string summary = design.text;
    if (after_bar) {
      // To the start of the bar's row (limited to the window as the bar
      // was), down one line, and clear what the terminal shows below.
      screen.settextposition(kBarRow, 1);
      summary = "\n\x1b[J" + summary;
    }
    if (const int status = write_whole(summary, out, err); status != 0) return status;
    for (const std::string& what : design.not_computed) {
      std::fprintf(err, "tran: --summary: %s\n", what.c_str());
      summary_status = 1;
    }
    std::fflush(err);
  }
  const int exports_status = write_exports(export_request(options), model, err);
  return summary_status != 0 ? summary_status : exports_status;
}

}  // namespace tran
