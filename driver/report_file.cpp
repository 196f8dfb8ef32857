/*
 * Owns the descriptor of the report file: the constructor opens and empties the file, write_line
 * appends records ended by CR LF, and close reports a failure that the destructor would ignore.
 * Errors are thrown as a FileFault whose number and reason come from errno.
 */
#include "driver/report_file.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>

#include "model/fault.h"

namespace tran {

namespace {

struct FileErrorText {
  int number;
  const char* reason;
};

// The operating system's reason as the file error report names it.
FileErrorText file_error_text(int error) {
  switch (error) {
    case ENOSPC:
    case EDQUOT:
    case EFBIG: return {6422, "disk full"};
    case EACCES:
    case EPERM:
    case EROFS:
    case EISDIR:
    case ETXTBSY: return {6414, "access denied"};
    case ENOENT:
    case ENOTDIR: return {6416, "file not found"};
    default: return {6600, "operating system error"};
  }
}

}  // namespace

// A file that nobody may write is read-only, also for a user whom the system
// would let write it anyway (root).
static bool is_read_only_file(const std::string& name) {
  struct stat info {};
  // A failed stat, as for a file that does not exist yet, counts as not read-only, so the open can
  // create it.
  return ::stat(name.c_str(), &info) == 0 && S_ISREG(info.st_mode) &&
         (info.st_mode & (S_IWUSR | S_IWGRP | S_IWOTH)) == 0;
}

ReportFile::ReportFile(std::string name) : name_(std::move(name)) {
  // This has to come before the open, which would already have emptied the file for a user the
  // system lets through.
  if (is_read_only_file(name_)) fail("OPEN", EACCES);
  fd_ = ::open(name_.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0666);
  if (fd_ < 0) fail("OPEN", errno);
}

ReportFile::~ReportFile() {
  if (fd_ >= 0) ::close(fd_);
}

void ReportFile::fail(const char* statement, int error) const {
  const FileErrorText text = file_error_text(error);
  throw FileFault(text.number, statement, name_, text.reason);
}

void ReportFile::write_line(std::string_view line) {
  std::string record(line);
  record += "\r\n";
  std::size_t done = 0;
  while (done < record.size()) {
    // A write may take only part of the record; the loop goes on from `done`.
    const ssize_t n = ::write(fd_, record.data() + done, record.size() - done);
    if (n < 0) {
      if (errno == EINTR) continue;
      fail("WRITE", errno);
    }
    // Without progress the loop would never end, so a count of 0 is reported as a full disk.
    if (n == 0) fail("WRITE", ENOSPC);
    done += static_cast<std::size_t>(n);
  }
}

void ReportFile::close() {
  const int fd = fd_;
  // Cleared first, so the destructor does not close the descriptor again, even when fail throws.
  fd_ = -1;
  if (::close(fd) != 0 && errno != EINTR) fail("CLOSE", errno);
}

}  // namespace tran
