#include "io/temporary_file.h"

#include <dirent.h>
#include <fcntl.h>
#include <signal.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <charconv>
#include <climits>
#include <string_view>

namespace tran {

namespace {

constexpr std::string_view kPrefix = ".tran-";

// The host's name as the temporary files carry it: without '-', which
// separates the parts of the name, or '/'.
const std::string& host_part() {
  static const std::string host = [] {
    char name[HOST_NAME_MAX + 1] = {};
    std::string text = ::gethostname(name, sizeof name - 1) == 0 ? name : "";
    for (char& c : text) {
      const bool kept =
          (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == '.';
      if (!kept) c = '_';
    }
    return text;
  }();
  return host;
}

// A whole decimal number of the text, or -1.
long long whole_number(std::string_view text) {
  long long value = -1;
  const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), value);
  if (text.empty() || error != std::errc() || end != text.data() + text.size()) return -1;
  return value;
}

// The process of this host that made the temporary file `name`, or 0 for a
// name that is not one of this host's temporary files.
pid_t maker_on_this_host(std::string_view name) {
  if (!name.starts_with(kPrefix)) return 0;
  name.remove_prefix(kPrefix.size());
  const std::size_t attempt = name.rfind('-');
  if (attempt == std::string_view::npos || whole_number(name.substr(attempt + 1)) < 0) return 0;
  name = name.substr(0, attempt);
  const std::size_t process = name.rfind('-');
  if (process == std::string_view::npos || name.substr(0, process) != host_part()) return 0;
  const long long pid = whole_number(name.substr(process + 1));
  return pid > 0 && pid <= INT_MAX ? static_cast<pid_t>(pid) : 0;
}

// kill with no signal: only "no such process" says it is gone.
bool process_is_gone(pid_t pid) { return ::kill(pid, 0) != 0 && errno == ESRCH; }

}  // namespace

std::string temporary_file_name(pid_t pid, int n) {
  return std::string(kPrefix) + host_part() + "-" + std::to_string(pid) + "-" + std::to_string(n);
}

void remove_stale_temporaries(const std::filesystem::path& folder) {
  const int saved_errno = errno;
  const std::string path = folder.empty() ? std::string(".") : folder.string();
  DIR* dir = ::opendir(path.c_str());
  if (dir == nullptr) {
    errno = saved_errno;
    return;
  }
  const pid_t self = ::getpid();
  while (const dirent* entry = ::readdir(dir)) {
    const pid_t maker = maker_on_this_host(entry->d_name);
    if (maker == 0 || maker == self || !process_is_gone(maker)) continue;
    struct stat info {};
    if (::fstatat(::dirfd(dir), entry->d_name, &info, AT_SYMLINK_NOFOLLOW) == 0 &&
        S_ISREG(info.st_mode)) {
      ::unlinkat(::dirfd(dir), entry->d_name, 0);
    }
  }
  ::closedir(dir);
  errno = saved_errno;
}

int create_temporary(const std::filesystem::path& folder, mode_t mode, std::string& name) {
  remove_stale_temporaries(folder);
  for (int attempt = 0; attempt < 100; ++attempt) {
    // Short, so that the folder's longest names still leave room.
    name = (folder / temporary_file_name(::getpid(), attempt)).string();
    const int fd = ::open(name.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, mode);
    if (fd >= 0 || errno != EEXIST) return fd;
  }
  return -1;
}

}  // namespace tran
