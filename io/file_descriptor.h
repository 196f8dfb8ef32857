// An open file descriptor that is closed when its holder goes, so that no
// path out of a file operation (a fault included) leaves the file open.
#pragma once

#include <unistd.h>

#include <utility>

namespace tran {

class FileDescriptor {
 public:
  // Holds `fd`; a negative value holds nothing.
  explicit FileDescriptor(int fd = -1) : fd_(fd) {}
  ~FileDescriptor() {
    if (fd_ >= 0) ::close(fd_);
  }
  FileDescriptor(FileDescriptor&& other) noexcept : fd_(std::exchange(other.fd_, -1)) {}
  FileDescriptor& operator=(FileDescriptor&& other) noexcept {
    std::swap(fd_, other.fd_);
    return *this;
  }
  FileDescriptor(const FileDescriptor&) = delete;
  FileDescriptor& operator=(const FileDescriptor&) = delete;

  int get() const { return fd_; }

  // Hands the descriptor to the caller, who then closes it (and sees the
  // result of closing).
  int release() { return std::exchange(fd_, -1); }

 private:
  int fd_;
};

}  // namespace tran
