/*
 * Runs one problem from reading to report: the problem state is set up and loaded, checked against
 * the model, optionally searched, and then swept and written. The steps share global problem
 * state, so their order matters. RunSteps hooks into fixed points of that order, and an empty hook
 * falls back to the plain run. Faults pass through run_program and become an exit status in
 * run_and_report.
 */
#include "cli/program.h"

#include <cstdlib>
#include <string>

#include "base/fault.h"
#include "io/input_rejected.h"
#include "optim/control_values.h"
#include "optim/ffmk.h"
#include "optim/model_objective.h"
#include "optim/search_threads.h"
#include "output/sweep.h"
#include "problem/problem_file.h"
#include "structure/problem_state.h"

namespace tran {

namespace {

// The search, with control values it cannot work with reported as input of
// the problem file `name`.
void optimise(TextScreen& screen, const CircuitModel& model, const std::string& name, int threads) {
  try {
    FFMK(screen, model_objective(model), threads);
  } catch (const UnusableControlValues& unusable) {
    throw InputRejected(name + ": " + unusable.what());
  }
}

}  // namespace

void run_program(TextScreen& screen, CircuitModel& model) {
  run_program(screen, model, {}, processor_threads());
}

void run_program(TextScreen& screen, CircuitModel& model, const RunSteps& steps, int threads) {
  start_problem_state();
  // The check, the hooks and the OPTREG test below all come after this load, so they see the
  // values just read.
  load_problem_state(steps.read_problem ? steps.read_problem() : read_problem_file());
  model.check_input();
  if (steps.after_reading) steps.after_reading();
  // A replacement step runs whatever OPTREG says; only the built-in search depends on it.
  if (steps.instead_of_search) {
    steps.instead_of_search(screen);
  } else if (OPT.OPTREG != 0) {
    optimise(screen, model, steps.problem_name.empty() ? kProblemFileName : steps.problem_name,
             threads);
  }
  if (steps.after_search) steps.after_search();
  sweep_and_report(model);
}

std::optional<int> search_threads_of_environment(std::FILE* err) {
  const char* threads = std::getenv("TRAN_THREADS");
  if (threads == nullptr || *threads == 0) return processor_threads();
  const auto count = parse_search_threads(threads);
  if (!count) {
    std::fprintf(err, "tran: TRAN_THREADS = %s is not a whole number from 1 to %d\r\n", threads,
                 kMostSearchThreads);
  }
  return count;
}

int run_and_report(TextScreen& screen, std::FILE* out, std::FILE* err, int threads) {
  try {
    // The temporary holding the model lives until this full expression ends, so the reference
    // stays valid for the whole run.
    run_program(screen, *make_circuit_model(ModelKind::classic), {}, threads);
  } catch (const Fault& fault) {
    return fault.report(out, err);
  }
  std::fflush(out);
  return 0;
}

}  // namespace tran
