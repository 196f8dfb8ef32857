// tran: design of a coaxial transmission-line transition. Runs in the
// current directory: reads "tran.dat", optionally optimises the sections, and
// writes the scattering parameters to "tran1.dat".
#include <cstdio>
#include <cstdlib>

#include "driver/program.h"
#include "optim/search_threads.h"
#include "optim/text_screen.h"

int main() {
  // TRAN_THREADS sets the threads of the search; unset or empty: all processors.
  if (const char* threads = std::getenv("TRAN_THREADS"); threads != nullptr && *threads != 0) {
    const auto count = tran::parse_search_threads(threads);
    if (!count) {
      std::fprintf(stderr, "TRAN_THREADS = %s is not a whole number from 1 to %d\r\n", threads,
                   tran::kMostSearchThreads);
      return 1;
    }
    tran::set_search_threads(*count);
  }
  tran::TerminalScreen screen;
  return tran::run_and_report(screen, stdout, stderr);
}
