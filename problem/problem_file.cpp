#include "problem/problem_file.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <string>

#include "io/file_descriptor.h"
#include "io/file_fault.h"
#include "io/input_rejected.h"
#include "problem/free_format_reader.h"
#include "structure/problem_state.h"

namespace tran {

namespace {

// The most of the problem file held at once: a single value (or the part of
// a record that is needed at once) larger than this is refused, which keeps a
// device or pipe that never ends from exhausting memory.
constexpr std::size_t kMaxHeldBytes = std::size_t{256} << 20;

void check_room(const char* name, std::int32_t value, std::int32_t low, std::int32_t high) {
  if (value < low || value > high) {
    throw InputRejected(std::string(kProblemFileName) + ": " + name + " = " +
                        std::to_string(value) + " is outside " + std::to_string(low) + " to " +
                        std::to_string(high));
  }
}

}  // namespace

void read_problem(FreeFormatReader& reader) {
  reader.read_record(std::initializer_list<RecordItem>{&OPT.OPTREG, &CLF.FMIN, &CLF.FMAX});
  reader.read_record(
      std::initializer_list<RecordItem>{&OPT.H1, &OPT.RED, &OPT.EPS, &OPT.LIM, &OPT.LIM1});
  reader.read_record(
      std::initializer_list<RecordItem>{&CLF.R1, &CLF.R2, &COMMQQ.IMAX, &DRIVER.NEF, &CLF.DIAM1});
  // The arrays hold 9 sections (DPAR needs IMAX+1 entries) and 50 frequencies.
  check_room("IMAX", COMMQQ.IMAX, 0, kMaxSections);
  if (DRIVER.NEF > kMaxFrequencies) check_room("NEF", DRIVER.NEF, 0, kMaxFrequencies);

  DRIVER.F(1) = 1e-05f;
  const std::int32_t nef = DRIVER.NEF;
  for (std::int32_t k = 1; k <= nef; ++k) {
    reader.read_record(std::initializer_list<RecordItem>{&DRIVER.F(k)});
  }
  const std::int32_t imax = COMMQQ.IMAX;
  for (std::int32_t i = 1; i <= imax; ++i) {
    reader.read_record(std::initializer_list<RecordItem>{&OPT1.PAR(i), &OPT1.MASKA(i)});
    reader.read_record(std::initializer_list<RecordItem>{&OPT1.DPAR(i), &OPT1.DMASKA(i)});
    reader.read_record(std::initializer_list<RecordItem>{&CLF.DIAM2(i)});
  }
  OPT1.DPAR(imax + 1) = CLF.R2;
}

namespace {

// Opens the problem file for reading. A missing file is created empty, so the
// run leaves a problem file to fill in; the first read then meets the end of
// the file. Without `create_missing` a missing file holds nothing and nothing
// is created.
FileDescriptor open_problem_file(const std::string& name, bool create_missing = true) {
  int fd = ::open(name.c_str(), O_RDONLY | O_CLOEXEC);
  if (fd < 0 && errno == ENOENT) {
    if (!create_missing) return FileDescriptor();
    fd = ::open(name.c_str(), O_RDONLY | O_CREAT | O_CLOEXEC, 0666);
  }
  FileDescriptor file(fd);
  struct stat info {};
  if (fd < 0 || ::fstat(fd, &info) != 0 || S_ISDIR(info.st_mode)) {
    throw FileFault(file_errors::kAccessDenied, "OPEN", name);
  }
  return file;
}

// Appends the next part of the file to `text`; false at its end.
bool read_more(int fd, const std::string& name, std::string& text) {
  char part[65536];
  for (;;) {
    const ssize_t n = ::read(fd, part, sizeof part);
    if (n == 0) return false;
    if (n < 0) {
      if (errno == EINTR) continue;
      throw FileFault(file_errors::kReadError, "READ", name);
    }
    if (text.size() + static_cast<std::size_t>(n) > kMaxHeldBytes) {
      throw FileFault(file_errors::kFileTooLarge, "READ", name);
    }
    text.append(part, static_cast<std::size_t>(n));
    return true;
  }
}

}  // namespace

void read_problem_text(std::string_view text) {
  FreeFormatReader reader(text, kProblemFileName);
  read_problem(reader);
}

void read_problem_text(std::string_view text, std::size_t piece) {
  std::size_t given = 0;
  FreeFormatReader reader(
      [&](std::string& buffer) {
        if (given >= text.size()) return false;
        const std::size_t n = std::min(piece, text.size() - given);
        buffer.append(text.substr(given, n));
        given += n;
        return true;
      },
      kProblemFileName);
  read_problem(reader);
}

void read_problem_file() {
  const std::string name = kProblemFileName;
  const FileDescriptor file = open_problem_file(name);
  FreeFormatReader reader([&](std::string& text) { return read_more(file.get(), name, text); },
                          name);
  read_problem(reader);
}

bool with_existing_problem_file(const std::function<void(FreeFormatReader&)>& use) {
  const std::string name = kProblemFileName;
  const FileDescriptor file = open_problem_file(name, false);
  if (file.get() < 0) return false;
  FreeFormatReader reader([&](std::string& text) { return read_more(file.get(), name, text); },
                          name);
  use(reader);
  return true;
}

}  // namespace tran
