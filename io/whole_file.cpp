#include "io/whole_file.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <filesystem>

#include "io/temporary_file.h"
#include "io/write_all.h"

namespace tran {

namespace {

std::string reason(int error) { return std::strerror(error); }

std::optional<std::string> write_directly(const std::string& path, std::string_view content) {
  const int fd = ::open(path.c_str(), O_WRONLY | O_CLOEXEC);
  if (fd < 0) return reason(errno);
  if (!write_all(fd, content)) {
    const int error = errno;
    ::close(fd);
    return reason(error);
  }
  if (::close(fd) != 0 && errno != EINTR) return reason(errno);
  return std::nullopt;
}

mode_t new_file_mode() {
  const mode_t mask = ::umask(0);
  ::umask(mask);
  return 0666 & ~mask;
}

std::optional<std::string> replace_regular(const std::string& path, mode_t mode,
                                           std::string_view content) {
  const std::filesystem::path target(path);
  std::filesystem::path folder = target.parent_path();
  if (folder.empty()) folder = ".";
  // A short name, so that a target name of any legal length can be replaced.
  std::string temp;
  const int fd = create_temporary(folder, 0600, temp);
  if (fd < 0) return reason(errno);
  const auto fail = [&](int error) {
    ::close(fd);
    ::unlink(temp.c_str());
    return reason(error);
  };
  if (::fchmod(fd, mode) != 0) return fail(errno);
  if (!write_all(fd, content)) return fail(errno);
  if (::fsync(fd) != 0 && errno != EINVAL) return fail(errno);
  if (::close(fd) != 0 && errno != EINTR) {
    const int error = errno;
    ::unlink(temp.c_str());
    return reason(error);
  }
  if (::rename(temp.c_str(), path.c_str()) != 0) {
    const int error = errno;
    ::unlink(temp.c_str());
    return reason(error);
  }
  return std::nullopt;
}

// Appends to the stream as it stands: what it already holds (earlier output of
// this run, or of the commands before it) stays, and a pipe gets the text in
// order after what went through it.
std::optional<std::string> write_to_stream(int fd, std::string_view content) {
  std::fflush(fd == STDOUT_FILENO ? stdout : stderr);
  if (!write_all(fd, content)) return reason(errno);
  return std::nullopt;
}

}  // namespace

// "-" is the standard output; any other name that leads to the very file open
// as standard output or error (/dev/stdout, /dev/fd/2, or the file they are
// redirected to) is that stream.
int standard_stream(const std::string& path) {
  if (path == "-") return STDOUT_FILENO;
  struct stat named {};
  if (::stat(path.c_str(), &named) != 0) return -1;
  for (const int fd : {STDOUT_FILENO, STDERR_FILENO}) {
    struct stat stream {};
    if (::fstat(fd, &stream) == 0 && stream.st_dev == named.st_dev &&
        stream.st_ino == named.st_ino) {
      return fd;
    }
  }
  return -1;
}

bool names_standard_stream(const std::string& path) { return standard_stream(path) >= 0; }

std::filesystem::path write_target(const std::string& path) {
  namespace fs = std::filesystem;
  fs::path target(path);
  // As many links as the system itself follows.
  for (int hops = 0; hops < 40; ++hops) {
    std::error_code error;
    if (!fs::is_symlink(fs::symlink_status(target, error))) break;
    const fs::path pointed = fs::read_symlink(target, error);
    if (error) break;
    target = pointed.is_absolute() ? pointed : target.parent_path() / pointed;
  }
  return target;
}

std::optional<std::string> write_whole_file(const std::string& path, std::string_view content) {
  if (path.empty()) return reason(ENOENT);
  if (const int fd = standard_stream(path); fd >= 0) return write_to_stream(fd, content);
  std::string target = path;
  struct stat info {};
  if (::lstat(path.c_str(), &info) != 0) {
    if (errno != ENOENT) return reason(errno);
    return replace_regular(target, new_file_mode(), content);
  }
  if (S_ISLNK(info.st_mode)) {
    struct stat pointed {};
    if (::stat(path.c_str(), &pointed) != 0) {
      if (errno != ENOENT) return reason(errno);
      // A link to a file not there yet: the file is made where it points.
      return replace_regular(write_target(path).string(), new_file_mode(), content);
    }
    info = pointed;
    if (S_ISREG(info.st_mode)) {
      std::error_code error;
      target = std::filesystem::canonical(path, error).string();
      if (error) return error.message();
    }
  }
  if (S_ISDIR(info.st_mode)) return reason(EISDIR);
  if (!S_ISREG(info.st_mode)) return write_directly(path, content);
  if ((info.st_mode & (S_IWUSR | S_IWGRP | S_IWOTH)) == 0) return reason(EACCES);
  if (::access(target.c_str(), W_OK) != 0) return reason(errno);
  return replace_regular(target, info.st_mode & 07777, content);
}

}  // namespace tran
