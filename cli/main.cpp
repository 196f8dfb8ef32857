// tran: design of a coaxial transmission-line transition. Runs in the
// current directory: reads "tran.dat", optionally optimises the sections, and
// writes the scattering parameters to "tran1.dat". Options add a check of the
// problem file, a design summary and exports; without any, the run is the
// plain run and nothing else.
#include <cstdio>
#include <cstdlib>
#include <string_view>
#include <vector>

#include "cli/command_run.h"
#include "cli/program.h"
#include "display/text_screen.h"
#include "optim/search_threads.h"

namespace {

// True when the command line asks only for the help or the version, which run
// no search.
bool asks_only_help_or_version(int argc, char** argv) {
  if (argc <= 1) return false;
  for (int i = 1; i < argc; ++i) {
    const std::string_view arg = argv[i];
    if (arg != "-h" && arg != "--help" && arg != "-V" && arg != "--version" && arg != "-hV" &&
        arg != "-Vh") {
      return false;
    }
  }
  return true;
}

}  // namespace

int main(int argc, char** argv) {
  // TRAN_THREADS sets the threads of the search; unset or empty: all processors.
  const char* threads = std::getenv("TRAN_THREADS");
  if (threads != nullptr && *threads != 0 && !asks_only_help_or_version(argc, argv)) {
    const auto count = tran::parse_search_threads(threads);
    if (!count) {
      std::fprintf(stderr, "tran: TRAN_THREADS = %s is not a whole number from 1 to %d\r\n",
                   threads, tran::kMostSearchThreads);
      return 1;
    }
    tran::set_search_threads(*count);
  }
  tran::TerminalScreen screen;
  if (argc <= 1) return tran::run_and_report(screen, stdout, stderr);
  const std::vector<std::string_view> args(argv + 1, argv + argc);
  return tran::run_command_line(args, screen, screen.draws(), stdout, stderr);
}
