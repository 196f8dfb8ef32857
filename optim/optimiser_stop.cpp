/*
 * Reports the stop as a normal end, leaving the error stream unused.
 */
#include "optim/optimiser_stop.h"

namespace tran {

int OptimiserStop::report(std::FILE* out, std::FILE*) const {
  std::fputs("Stop - Program terminated.\r\n", out);
  std::fflush(out);
  return 0;
}

}  // namespace tran
