#include "cli/program.h"

#include <cstdlib>
#include <string>

#include "base/fault.h"
#include "design/design_outcome.h"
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
void optimise(TextScreen& screen, const CircuitModel& model, const std::string& name) {
  try {
    FFMK(screen, model_objective(model));
  } catch (const UnusableControlValues& unusable) {
    throw InputRejected(name + ": " + unusable.what());
  }
}

}  // namespace

void run_program(TextScreen& screen, CircuitModel& model) { run_program(screen, model, {}); }

void run_program(TextScreen& screen, CircuitModel& model, const RunSteps& steps) {
  design::design_outcome().reset();  // nothing of an earlier run in this process
  start_problem_state();
  load_problem_state(steps.read_problem ? steps.read_problem() : read_problem_file());
  model.check_input();
  if (steps.after_reading) steps.after_reading();
  if (steps.instead_of_search) {
    steps.instead_of_search(screen);
  } else if (OPT.OPTREG != 0) {
    optimise(screen, model, steps.problem_name.empty() ? kProblemFileName : steps.problem_name);
  }
  if (steps.after_search) steps.after_search();
  sweep_and_report(model);
}

int take_search_threads(std::FILE* err) {
  const char* threads = std::getenv("TRAN_THREADS");
  if (threads == nullptr || *threads == 0) return 0;
  const auto count = parse_search_threads(threads);
  if (!count) {
    std::fprintf(err, "tran: TRAN_THREADS = %s is not a whole number from 1 to %d\r\n", threads,
                 kMostSearchThreads);
    return 1;
  }
  set_search_threads(*count);
  return 0;
}

int run_and_report(TextScreen& screen, std::FILE* out, std::FILE* err) {
  try {
    run_program(screen, *make_circuit_model(ModelKind::classic));
  } catch (const Fault& fault) {
    return fault.report(out, err);
  }
  std::fflush(out);
  return 0;
}

}  // namespace tran
