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

}  // namespace tran
