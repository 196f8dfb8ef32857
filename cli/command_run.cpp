#include "cli/command_run.h"

#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <memory>
#include <string>

#include "base/fault.h"
#include "cli/command_line.h"
#include "cli/extra_outputs.h"
#include "cli/program.h"
#include "io/stream_output.h"
#include "problem/problem_check.h"
#include "structure/circuit_model.h"
#include "structure/problem_state.h"
#include "structure/structure.h"

namespace tran {

namespace {

// Passes everything on to the screen and remembers whether anything was drawn.
class WatchedScreen : public TextScreen {
 public:
  explicit WatchedScreen(TextScreen& screen) : screen_(screen) {}
  void settextposition(std::int16_t row, std::int16_t col) override {
    screen_.settextposition(row, col);
  }
  void outtext(std::string_view text) override {
    drawn_ = true;
    screen_.outtext(text);
  }
  bool drawn() const { return drawn_; }

 private:
  TextScreen& screen_;
  bool drawn_ = false;
};

}  // namespace

int run_command_line(std::span<const std::string_view> args, TextScreen& screen,
                     bool screen_is_terminal, std::FILE* out, std::FILE* err) {
  const CommandLine line = parse_command_line(args);
  if (!line.error.empty()) return report_usage_error(line.error, err);
  const Options& options = line.options;
  if (options.help) return write_whole(help_text(), out, err);
  if (options.version) return write_whole(version_text(), out, err);
  if (options.directory && ::chdir(options.directory->c_str()) != 0) {
    return report_usage_error("-C " + *options.directory + ": " + std::strerror(errno), err);
  }
  const std::unique_ptr<CircuitModel> model = make_circuit_model(options.model);
  if (options.check) return check_problem_file(*model, out, err);

  // The file's warnings are judged on the file before the search changes the
  // sections; the summary also gives the structure the search started from.
  DesignRecord record;
  record.goal = options.goal;
  if (options.summary) record.file_warnings = problem_file_warnings();
  const auto keep_start = [&] {
    if (options.summary && OPT.OPTREG != 0) record.start = problem_structure();
  };
  WatchedScreen watched(screen);
  try {
    run_program(watched, *model, keep_start);
  } catch (const Fault& fault) {
    return fault.report(out, err);
  }
  std::fflush(out);
  return write_extra_outputs(options, *model, record, screen, screen_is_terminal && watched.drawn(),
                             out, err);
}

}  // namespace tran
