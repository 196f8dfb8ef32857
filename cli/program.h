// The top-level sequence of a run.
#pragma once

#include <cstdio>
#include <functional>
#include <string>

#include "display/text_screen.h"
#include "structure/circuit_model.h"
#include "structure/problem_state.h"

namespace tran {

// Reads "tran.dat", rejects what `model` has no geometry for, optimises under
// `model` when OPTREG is not 0, writes "tran1.dat" with `model`'s sweep.
// Throws the Fault that ends a run early.
void run_program(TextScreen& screen, CircuitModel& model);

// Steps a run with options puts into the sequence; an empty one is the plain
// run's.
struct RunSteps {
  // The problem, read before or now (it throws what its reading throws);
  // empty: "tran.dat", read now.
  std::function<Problem()> read_problem;
  std::string problem_name;             // what it was read from, for messages; empty: "tran.dat"
  std::function<void()> after_reading;  // once tran.dat has been read
  std::function<void(TextScreen&)> instead_of_search;  // replaces the search
  std::function<void()> after_search;                  // before the report is written
};
void run_program(TextScreen& screen, CircuitModel& model, const RunSteps& steps);

// Sets the threads of the search from the environment variable TRAN_THREADS,
// for a run that may search: unset or empty leaves the count as it is (all
// processors). A value that is no count (parse_search_threads) is reported on
// `err` in one line and gives the exit status 1; otherwise 0.
int take_search_threads(std::FILE* err);

// The plain run: run_program() with the classic model and every early end
// turned into its report on the two streams; returns the exit status.
int run_and_report(TextScreen& screen, std::FILE* out, std::FILE* err);

}  // namespace tran
