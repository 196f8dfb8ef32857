/*
 * Puts all five shared state blocks back to their default values.
 */
#include "driver/problem_state.h"

namespace tran {

void reset_problem_state() {
  COMMQQ = CommqqBlock{};
  OPT = OptBlock{};
  OPT1 = Opt1Block{};
  CLF = ClfBlock{};
  DRIVER = DriverData{};
}

}  // namespace tran
