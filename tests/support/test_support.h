// Helpers shared by the tests: temporary directories, files, and runs of the
// built program in a directory of its own.
#pragma once

#include <bit>
#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "base/same_bits.h"
#include "model/two_port.h"
#include "structure/circuit_model.h"

namespace tran::testing {

using tran::same_bits;
// The same bits in every part of the two two-ports (0 and -0 differ).
inline bool same_bits(const TwoPort& a, const TwoPort& b) {
  return tran::same_bits(a.S11, b.S11) && tran::same_bits(a.S21, b.S21) &&
         tran::same_bits(a.S22, b.S22);
}

// A fresh directory under the system's temporary directory, removed with
// everything in it when the object goes.
class TempDir {
 public:
  TempDir();
  ~TempDir();
  TempDir(const TempDir&) = delete;
  TempDir& operator=(const TempDir&) = delete;
  const std::string& path() const { return path_; }
  std::string file(const std::string& name) const { return path_ + "/" + name; }

 private:
  std::string path_;
};

std::string read_file(const std::string& path);
std::optional<std::string> read_file_if_exists(const std::string& path);
void write_file(const std::string& path, const std::string& content);

struct RunResult {
  int status = -1;                    // exit status, or 128 + signal
  std::string out;                    // standard output
  std::string err;                    // standard error
  std::optional<std::string> report;  // tran1.dat afterwards, if it exists
};

// The path of the built tran executable.
std::string tran_binary();

// Variables set for a run of the built program, beyond those of the tests.
using Environment = std::vector<std::pair<std::string, std::string>>;

// Runs the built program in `dir` with the arguments `args` (standard input
// empty, output to pipes, TRAN_THREADS unset unless `environment` sets it) and
// collects what it left. `in_child`, when given, runs in the child just before
// the program starts (to give up privileges, set limits); when it returns
// false the child ends with status 77 instead.
RunResult run_tran(const std::string& dir, const std::vector<std::string>& args = {},
                   const Environment& environment = {}, const std::function<bool()>& in_child = {});

// Writes `problem` as tran.dat into a fresh directory and runs the program there.
RunResult run_tran_with(const std::string& problem, const Environment& environment = {});

// A run of the whole program inside this process, in a fresh directory
// holding `problem` as tran.dat, with a recording screen: the plain run, or
// the same run under another circuit model.
struct InProcessRun {
  int status = -1;
  std::string out;
  std::string err;
  std::string screen;  // "ROW COL TEXT" per text written
  std::optional<std::string> report;
};
// The search on `threads` threads (0: every processor).
InProcessRun run_in_process(const std::string& problem, ModelKind model = ModelKind::classic,
                            int threads = 0);

// The program with the command line `args` inside this process, in `dir`
// (which holds its tran.dat and takes its files), with a recording screen:
// for runs one after another in one process, which must not see each other.
InProcessRun run_command_line_in_process(const std::string& dir,
                                         const std::vector<std::string>& args);

// The source tree's root, for the bundled examples.
std::string source_dir();

}  // namespace tran::testing
