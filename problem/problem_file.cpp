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

namespace {

// Where the records go: the problem state, or a problem value.
struct ProblemTargets {
  std::int32_t& IMAX;
  OptBlock& controls;
  Opt1Block& values;
  ClfBlock& lines;
  DriverData& report;
};

void read_records(FreeFormatReader& reader, const ProblemTargets& to) {
  OptBlock& opt = to.controls;
  Opt1Block& opt1 = to.values;
  ClfBlock& clf = to.lines;
  DriverData& driver = to.report;
  reader.read_record(std::initializer_list<RecordItem>{&opt.OPTREG, &clf.FMIN, &clf.FMAX});
  reader.read_record(
      std::initializer_list<RecordItem>{&opt.H1, &opt.RED, &opt.EPS, &opt.LIM, &opt.LIM1});
  reader.read_record(
      std::initializer_list<RecordItem>{&clf.R1, &clf.R2, &to.IMAX, &driver.NEF, &clf.DIAM1});
  // The arrays hold 9 sections (DPAR needs IMAX+1 entries) and 50 frequencies.
  check_room("IMAX", to.IMAX, 0, kMaxSections);
  if (driver.NEF > kMaxFrequencies) check_room("NEF", driver.NEF, 0, kMaxFrequencies);

  driver.F(1) = 1e-05f;
  const std::int32_t nef = driver.NEF;
  for (std::int32_t k = 1; k <= nef; ++k) {
    reader.read_record(std::initializer_list<RecordItem>{&driver.F(k)});
  }
  const std::int32_t imax = to.IMAX;
  for (std::int32_t i = 1; i <= imax; ++i) {
    reader.read_record(std::initializer_list<RecordItem>{&opt1.PAR(i), &opt1.MASKA(i)});
    reader.read_record(std::initializer_list<RecordItem>{&opt1.DPAR(i), &opt1.DMASKA(i)});
    reader.read_record(std::initializer_list<RecordItem>{&clf.DIAM2(i)});
  }
  opt1.DPAR(imax + 1) = clf.R2;
}

}  // namespace

void read_problem(FreeFormatReader& reader) {
  read_records(reader, {COMMQQ.IMAX, OPT, OPT1, CLF, DRIVER});
}

Problem read_problem_value(FreeFormatReader& reader) {
  Problem problem;
  read_records(reader,
               {problem.IMAX, problem.controls, problem.values, problem.lines, problem.report});
  return problem;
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

Problem read_problem_file() {
  Problem problem;
  with_problem_file(true,
                    [&](FreeFormatReader& reader, bool) { problem = read_problem_value(reader); });
  return problem;
}

bool with_problem_file(bool create,
                       const std::function<void(FreeFormatReader&, bool regular)>& use) {
  const std::string name = kProblemFileName;
  const FileDescriptor file = open_problem_file(name, create);
  if (file.get() < 0) return false;
  struct stat info {};
  const bool regular = ::fstat(file.get(), &info) == 0 && S_ISREG(info.st_mode);
  FreeFormatReader reader([&](std::string& text) { return read_more(file.get(), name, text); },
                          name);
  use(reader, regular);
  return true;
}

bool with_existing_problem_file(const std::function<void(FreeFormatReader&)>& use) {
  return with_problem_file(false, [&](FreeFormatReader& reader, bool) { use(reader); });
}

}  // namespace tran
