/*
 * Formats a file fault on the error stream alone, flushed before status 1 is returned.
 */
#include "io/file_fault.h"

namespace tran {

int FileFault::report(std::FILE*, std::FILE* err) const {
  std::fprintf(err, "\r\nrun-time error F%04d: %s(%s)\r\n- %s\r\n", number_, statement_.c_str(),
               file_.c_str(), reason_.c_str());
  std::fflush(err);
  return 1;
}

}  // namespace tran
