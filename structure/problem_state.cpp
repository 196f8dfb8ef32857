/*
 * Moves a whole problem between the shared blocks and a single value; loading resets every block
 * first, so nothing of an earlier problem survives.
 */
#include "structure/problem_state.h"

namespace tran {

void reset_problem_state() {
  COMMQQ = CommqqBlock{};
  OPT = OptBlock{};
  OPT1 = Opt1Block{};
  CLF = ClfBlock{};
  DRIVER = DriverData{};
}

void start_problem_state() {
  reset_problem_state();
  COMMQQ.PI = 3.141592f;
  COMMQQ.IM1 = {0, 1};
}

Problem problem_in_state() { return {COMMQQ.IMAX, OPT, OPT1, CLF, DRIVER}; }

void load_problem_state(const Problem& problem) {
  start_problem_state();
  // Only IMAX goes into COMMQQ, keeping PI and IM1.
  COMMQQ.IMAX = problem.IMAX;
  OPT = problem.controls;
  OPT1 = problem.values;
  CLF = problem.lines;
  DRIVER = problem.report;
}

}  // namespace tran
