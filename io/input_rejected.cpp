/*
 * Prints the message through "%s", so percent signs in it stay literal.
 */
#include "io/input_rejected.h"

namespace tran {

int InputRejected::report(std::FILE*, std::FILE* err) const {
  std::fprintf(err, "%s\r\n", message_.c_str());
  std::fflush(err);
  return 1;
}

}  // namespace tran
