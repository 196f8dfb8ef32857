/*
 * Runs one problem from input to exit status. run_program sets up the state, reads the file,
 * checks the input if the field model is selected, searches only when OPTREG is nonzero, and then
 * sweeps and reports. run_and_report turns a Fault from any of these steps into its report and
 * status; other exceptions pass through.
 */
#include "driver/program.h"

#include <string>

#include "driver/field_walk.h"
#include "driver/input_rejected.h"
#include "driver/model_choice.h"
#include "driver/problem_file.h"
#include "driver/problem_state.h"
#include "driver/sweep.h"
#include "model/fault.h"
#include "optim/control_values.h"
#include "optim/ffmk.h"

namespace tran {

namespace {

// The search, with control values it cannot work with reported as input of
// the problem file.
void optimise(TextScreen& screen) {
  try {
    FFMK(screen, selected_objective());
  } catch (const UnusableControlValues& unusable) {
    // The message keeps the reason and puts the problem file's name in front.
    throw InputRejected(std::string(kProblemFileName) + ": " + unusable.what());
  }
}

}  // namespace

void run_program(TextScreen& screen) {
  start_problem_state();
  read_problem_file();
  if (selected_model() == ModelKind::field) check_field_input();
  if (OPT.OPTREG != 0) optimise(screen);
  sweep_and_report();
}

int run_and_report(TextScreen& screen, std::FILE* out, std::FILE* err) {
  try {
    run_program(screen);
  } catch (const Fault& fault) {
    return fault.report(out, err);
  }
  std::fflush(out);
  return 0;
}

}  // namespace tran
