#include "io/report_file.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <sys/xattr.h>
#include <unistd.h>

#include <cerrno>
#include <filesystem>

#include "io/file_fault.h"
#include "io/temporary_file.h"
#include "io/whole_file.h"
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

// A file that nobody may write is read-only, also for a user whom the system
// would let write it anyway (root).
bool is_read_only_file(const std::string& name) {
  struct stat info {};
  return ::stat(name.c_str(), &info) == 0 && S_ISREG(info.st_mode) &&
         (info.st_mode & (S_IWUSR | S_IWGRP | S_IWOTH)) == 0;
}

// A replaced file would lose its access list: such a file is written in place.
bool has_access_list(const std::string& name) {
  return ::getxattr(name.c_str(), "system.posix_acl_access", nullptr, 0) >= 0;
}

}  // namespace

ReportFile::ReportFile(std::string name) : name_(std::move(name)) {
  if (is_read_only_file(name_)) fail("OPEN", EACCES);
  if (!open_temporary()) open_in_place();
}

ReportFile::~ReportFile() { discard_temporary(); }

void ReportFile::fail(const char* statement, int error) const {
  throw FileFault(file_error(error), statement, name_);
}

// A temporary file in the report's folder, for a report that is missing (or a
// link to a file not there yet) or a regular file of one name only that may
// be written in place, whose mode, owner and group the temporary file takes.
// Anything else (a folder, device or pipe, a second hard link, a file that
// cannot be opened for writing or would lose what it is) is written in place.
bool ReportFile::open_temporary() {
  namespace fs = std::filesystem;
  struct stat old {};
  const bool exists = ::stat(name_.c_str(), &old) == 0;
  if (exists) {
    if (!S_ISREG(old.st_mode) || old.st_nlink != 1 || has_access_list(name_)) return false;
    const FileDescriptor probe(::open(name_.c_str(), O_WRONLY | O_CLOEXEC));
    if (probe.get() < 0) return false;
    std::error_code error;
    target_ = fs::canonical(name_, error).string();
    if (error) return false;
  } else {
    if (errno != ENOENT) return false;
    target_ = write_target(name_).string();
  }
  fs::path folder = fs::path(target_).parent_path();
  if (folder.empty()) folder = ".";
  std::string temporary;
  // Created as a report is created (mode 0666 less the umask and the folder's defaults).
  FileDescriptor fd(create_temporary(folder, 0666, temporary));
  if (fd.get() < 0) return false;
  struct stat made {};
  const bool like_old =
      !exists || (::fchmod(fd.get(), old.st_mode & 07777) == 0 && ::fstat(fd.get(), &made) == 0 &&
                  ((made.st_uid == old.st_uid && made.st_gid == old.st_gid) ||
                   ::fchown(fd.get(), old.st_uid, old.st_gid) == 0));
  if (!like_old) {
    ::unlink(temporary.c_str());
    return false;
  }
  temporary_ = temporary;
  fd_ = std::move(fd);
  // Past a file size limit a write then fails (and falls back in place, where
  // the signal ends the run as it would), instead of ending the run at once.
  struct sigaction ignore {};
  ignore.sa_handler = SIG_IGN;
  ::sigaction(SIGXFSZ, &ignore, &file_size_signal_);
  return true;
}

void ReportFile::open_in_place() {
  fd_ = FileDescriptor(::open(name_.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0666));
  if (fd_.get() < 0) fail("OPEN", errno);
}

void ReportFile::write_in_place(std::string_view record) {
  if (!write_all(fd_.get(), record)) fail("WRITE", errno);
}

bool ReportFile::rename_temporary() {
  const bool closed = ::close(fd_.release()) == 0 || errno == EINTR;
  if (!closed || ::rename(temporary_.c_str(), target_.c_str()) != 0) return false;
  temporary_.clear();
  ::sigaction(SIGXFSZ, &file_size_signal_, nullptr);
  return true;
}

void ReportFile::discard_temporary() {
  if (temporary_.empty()) return;
  fd_ = FileDescriptor();
  ::unlink(temporary_.c_str());
  temporary_.clear();
  ::sigaction(SIGXFSZ, &file_size_signal_, nullptr);
}

// The temporary file failed: the report is written in place from its start,
// record by record, and fails, if it does, as it then would.
void ReportFile::fall_back_in_place() {
  discard_temporary();
  open_in_place();
  for (const std::string& record : records_) write_in_place(record);
}

void ReportFile::write_line(std::string_view line) {
  std::string record(line);
  record += "\r\n";
  records_.push_back(record);
  if (temporary_.empty()) {
    write_in_place(record);
  } else if (!write_all(fd_.get(), record)) {
    fall_back_in_place();
  }
}

void ReportFile::close() {
  if (!temporary_.empty()) {
    if (rename_temporary()) return;
    fall_back_in_place();
  }
  if (::close(fd_.release()) != 0 && errno != EINTR) fail("CLOSE", errno);
}

void ReportFile::keep_written() {
  if (!temporary_.empty() && !rename_temporary()) fall_back_in_place();
}

}  // namespace tran
