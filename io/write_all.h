// The one loop that writes a whole buffer to a file descriptor, for the
// report file and the whole-file writer.
#pragma once

#include <unistd.h>

#include <cerrno>
#include <cstddef>
#include <string_view>

namespace tran {

// Writes all of `content` to `fd`, again after an interrupted or partial
// write. False with errno set when a write fails; a write that takes nothing
// counts as a full disk (ENOSPC).
inline bool write_all(int fd, std::string_view content) {
  std::size_t done = 0;
  while (done < content.size()) {
    const ssize_t n = ::write(fd, content.data() + done, content.size() - done);
    if (n < 0) {
      if (errno == EINTR) continue;
      return false;
    }
    if (n == 0) {
      errno = ENOSPC;
      return false;
    }
    done += static_cast<std::size_t>(n);
  }
  return true;
}

}  // namespace tran
