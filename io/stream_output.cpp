/*
 * Writes text and checks the flush too, since buffered output may fail only there.
 */
#include "io/stream_output.h"

#include <cerrno>
#include <cstring>

namespace tran {

int write_whole(const std::string& text, std::FILE* out, std::FILE* err) {
  // Cleared so that an earlier error is not reported as the reason.
  errno = 0;
  const bool written = std::fwrite(text.data(), 1, text.size(), out) == text.size();
  if (std::fflush(out) != 0 || !written || std::ferror(out)) {
    // Saved before fprintf can change errno.
    const int reason = errno;
    std::fprintf(err, "tran: write error on the standard output%s%s\n", reason ? ": " : "",
                 reason ? std::strerror(reason) : "");
    std::fflush(err);
    return 1;
  }
  return 0;
}

}  // namespace tran
