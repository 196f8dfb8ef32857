// tran: design of a coaxial transmission-line transition. Runs in the
// current directory: reads "tran.dat", optionally optimises the sections, and
// writes the scattering parameters to "tran1.dat". Options add a check of the
// problem file, a design summary and exports; without any, the run is the
// plain run and nothing else.
#include <cstdio>
#include <optional>
#include <string_view>
#include <vector>

#include "cli/command_run.h"
#include "cli/program.h"
#include "display/text_screen.h"

int main(int argc, char** argv) {
  if (argc <= 1) {
    // The plain run reports a TRAN_THREADS it cannot use before it reads tran.dat.
    const std::optional<int> threads = tran::search_threads_of_environment(stderr);
    if (!threads) return 1;
    tran::TerminalScreen screen;
    return tran::run_and_report(screen, stdout, stderr, *threads);
  }
  tran::TerminalScreen screen;
  const std::vector<std::string_view> args(argv + 1, argv + argc);
  return tran::run_command_line(args, screen, screen.draws(), stdout, stderr);
}
