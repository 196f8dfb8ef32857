// The top-level sequence of a run.
#pragma once

#include <cstdio>
#include <functional>
#include <optional>
#include <string>

#include "display/text_screen.h"
#include "structure/circuit_model.h"
#include "structure/problem_state.h"

namespace tran {

// Reads "tran.dat", rejects what `model` has no geometry for, optimises under
// `model` when OPTREG is not 0, writes "tran1.dat" with `model`'s sweep.
// Throws the Fault that ends a run early.
// The search runs on every processor this process may run on.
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
// The search on `threads` threads (at least 1).
void run_program(TextScreen& screen, CircuitModel& model, const RunSteps& steps, int threads);

// The threads of a run that may search, from the environment variable
// TRAN_THREADS: unset or empty, every processor (processor_threads()). A
// value that is no count (parse_search_threads) is reported on `err` in one
// line and gives none: the exit status is then 1.
std::optional<int> search_threads_of_environment(std::FILE* err);

// The plain run: run_program() with the classic model, the search on
// `threads` threads, and every early end turned into its report on the two
// streams; returns the exit status.
int run_and_report(TextScreen& screen, std::FILE* out, std::FILE* err, int threads);

}  // namespace tran
