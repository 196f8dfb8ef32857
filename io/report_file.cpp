#include "io/report_file.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>

#include "io/file_fault.h"
#include "io/write_all.h"

namespace tran {

namespace {

// The operating system's reason as the file error report names it.
const FileError& file_error(int error) {
  switch (error) {
    case ENOSPC:
    case EDQUOT:
    case EFBIG: return file_errors::kDiskFull;
    case EACCES:
    case EPERM:
    case EROFS:
    case EISDIR:
    case ETXTBSY: return file_errors::kAccessDenied;
    case ENOENT:
    case ENOTDIR: return file_errors::kFileNotFound;
    default: return file_errors::kSystemError;
  }
}

}  // namespace

// A file that nobody may write is read-only, also for a user whom the system
// would let write it anyway (root).
static bool is_read_only_file(const std::string& name) {
  struct stat info {};
  return ::stat(name.c_str(), &info) == 0 && S_ISREG(info.st_mode) &&
         (info.st_mode & (S_IWUSR | S_IWGRP | S_IWOTH)) == 0;
}

ReportFile::ReportFile(std::string name) : name_(std::move(name)) {
  if (is_read_only_file(name_)) fail("OPEN", EACCES);
  fd_ = FileDescriptor(::open(name_.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0666));
  if (fd_.get() < 0) fail("OPEN", errno);
}

void ReportFile::fail(const char* statement, int error) const {
  throw FileFault(file_error(error), statement, name_);
}

void ReportFile::write_line(std::string_view line) {
  std::string record(line);
  record += "\r\n";
  if (!write_all(fd_.get(), record)) fail("WRITE", errno);
}

void ReportFile::close() {
  if (::close(fd_.release()) != 0 && errno != EINTR) fail("CLOSE", errno);
}

}  // namespace tran
