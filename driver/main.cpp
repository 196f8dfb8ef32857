// tran: design of a coaxial transmission-line transition. Runs in the
// current directory: reads "tran.dat", optionally optimises the sections, and
// writes the scattering parameters to "tran1.dat".
#include <cstdio>

#include "driver/program.h"
#include "optim/text_screen.h"

int main() {
  tran::TerminalScreen screen;
  return tran::run_and_report(screen, stdout, stderr);
}
