#include "driver/extra_outputs.h"

#include <string>

#include "driver/design_summary.h"
#include "driver/exports.h"
#include "driver/stream_output.h"
#include "model/fault.h"

namespace tran {

namespace {

constexpr std::int16_t kBarRow = 11;  // the optimiser's bar

}  // namespace

int write_extra_outputs(const Options& options, TextScreen& screen, bool after_bar, std::FILE* out,
                        std::FILE* err) {
  if (options.summary) {
    std::string summary;
    try {
      summary = design_summary(options);
    } catch (const Fault& fault) {
      return fault.report(out, err);
    }
    if (after_bar) {
      // To the start of the bar's row (limited to the window as the bar
      // was), down one line, and clear what the terminal shows below.
      screen.settextposition(kBarRow, 1);
      summary = "\n\x1b[J" + summary;
    }
    if (const int status = write_whole(summary, out, err); status != 0) return status;
  }
  return write_exports(options, err);
}

}  // namespace tran
