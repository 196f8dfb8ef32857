// The top-level sequence of a run.
#pragma once

#include <cstdio>

#include "display/text_screen.h"

namespace tran {

// Reads "tran.dat", optimises when OPTREG is not 0, writes "tran1.dat".
// Throws the Fault that ends a run early.
void run_program(TextScreen& screen);

// run_program() with every early end turned into its report on the two
// streams; returns the exit status.
int run_and_report(TextScreen& screen, std::FILE* out, std::FILE* err);

}  // namespace tran
