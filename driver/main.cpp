// tran: design of a coaxial transmission-line transition. Runs in the
// current directory: reads "tran.dat", optionally optimises the sections, and
// writes the scattering parameters to "tran1.dat". Options add a check of the
// problem file, a design summary and exports; without any, the run is the
// plain run and nothing else.
#include <cstdio>
#include <string_view>
#include <vector>

#include "driver/command_run.h"
#include "driver/program.h"
#include "optim/text_screen.h"

int main(int argc, char** argv) {
  tran::TerminalScreen screen;
  if (argc <= 1) return tran::run_and_report(screen, stdout, stderr);
  const std::vector<std::string_view> args(argv + 1, argv + argc);
  return tran::run_command_line(args, screen, screen.draws(), stdout, stderr);
}
