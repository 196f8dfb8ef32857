#include "cli/command_run.h"

#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <memory>
#include <string>

#include "base/fault.h"
#include "base/number_text.h"
#include "cli/command_line.h"
#include "cli/extra_outputs.h"
#include "cli/program.h"
#include "io/stream_output.h"
#include "problem/problem_check.h"
#include "problem/problem_file.h"
#include "structure/circuit_model.h"
#include "structure/field_walk.h"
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

// --tolerance measures every diameter against the outer one: a problem file
// that reads with DIAM1 = 0 or less is a wrong command line, found before
// the run writes anything. A file that does not read is left to the run,
// which reports it as always.
std::string tolerance_needs_outer_diameter(const Options& options) {
  if (!options.tolerance) return {};
  real diameter = 0;
  start_problem_state();  // the run starts it again
  try {
    const bool present = with_existing_problem_file([&](FreeFormatReader& reader) {
      read_problem(reader);
      diameter = CLF.DIAM1;
    });
    if (!present) return {};
  } catch (const Fault&) {
    return {};
  }
  if (diameter > 0) return {};
  return "--tolerance needs an outer diameter: tran.dat has DIAM1 = " + shortest_text(diameter) +
         ", and the inner diameters to machine are DIAM1 exp(-Z/60)";
}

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
  // The field model's conductor loss for this run only.
  struct Conductivity {
    explicit Conductivity(double sigma) { set_field_conductivity(sigma); }
    ~Conductivity() { set_field_conductivity(0); }
  } conductivity(options.conductivity.value_or(0));
  const std::unique_ptr<CircuitModel> model = make_circuit_model(options.model);
  if (options.check) return check_problem_file(*model, out, err);
  if (const std::string error = tolerance_needs_outer_diameter(options); !error.empty()) {
    return report_usage_error(error, err);
  }
  // Only the run may search, so only the run reads TRAN_THREADS.
  if (const int status = take_search_threads(err); status != 0) return status;

  // The file's warnings are judged on the file before the search changes the
  // sections; the summary also gives the structure the search started from.
  DesignRecord record;
  record.goal = options.goal.value_or(record.goal);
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
