// The top-level sequence of a run.
#pragma once

#include <cstdio>

#include "display/text_screen.h"
#include "structure/circuit_model.h"

namespace tran {

// Reads "tran.dat", rejects what `model` has no geometry for, optimises under
// `model` when OPTREG is not 0, writes "tran1.dat" with `model`'s sweep.
// Throws the Fault that ends a run early.
void run_program(TextScreen& screen, CircuitModel& model);

// The plain run: run_program() with the classic model and every early end
// turned into its report on the two streams; returns the exit status.
int run_and_report(TextScreen& screen, std::FILE* out, std::FILE* err);

}  // namespace tran
