/*
 * Runs the program under test in two ways and gathers its status, output and tran1.dat for the
 * tests to compare. One way forks and executes the built binary with its output on pipes; the
 * other calls the program's functions in this process, with temporary streams and a recording
 * screen. Both read the report only after the run has ended, so the directory must outlive the
 * run. The in-process way changes the working directory of the whole process, so such runs must
 * follow one another, not overlap.
 */
#include "tests/support/test_support.h"

#include <sys/wait.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <stdexcept>
#include <thread>

#include "base/fault.h"
#include "cli/command_run.h"
#include "cli/program.h"
#include "optim/search_threads.h"
#include "tests/support/recording_screen.h"

namespace tran::testing {

TempDir::TempDir() {
  // mkdtemp overwrites the six X's in place, so the pattern is a mutable string and holds the real
  // path afterwards.
  std::string pattern = (std::filesystem::temp_directory_path() / "tran-test-XXXXXX").string();
  if (::mkdtemp(pattern.data()) == nullptr) throw std::runtime_error("mkdtemp failed");
  path_ = pattern;
}

TempDir::~TempDir() {
  std::error_code ignored;
  // Tests may leave read-only entries behind; make them removable first.
  for (auto& entry : std::filesystem::recursive_directory_iterator(path_, ignored)) {
    // The iterator enters a directory only when it advances, after this call has given the owner
    // access to it.
    std::filesystem::permissions(entry.path(), std::filesystem::perms::owner_all,
                                 std::filesystem::perm_options::add, ignored);
  }
  std::filesystem::permissions(path_, std::filesystem::perms::owner_all,
                               std::filesystem::perm_options::add, ignored);
  std::filesystem::remove_all(path_, ignored);
}

std::optional<std::string> read_file_if_exists(const std::string& path) {
  // Only plain files: a test may put a directory or a device in a file's place.
  std::error_code ignored;
  if (!std::filesystem::is_regular_file(path, ignored)) return std::nullopt;
  std::ifstream in(path, std::ios::binary);
  if (!in) return std::nullopt;
  std::ostringstream content;
  // An empty file inserts nothing, which sets the fail bit of content, but str() still gives "",
  // so an empty file stays distinct from a missing one.
  content << in.rdbuf();
  return content.str();
}

std::string read_file(const std::string& path) {
  auto content = read_file_if_exists(path);
  if (!content) throw std::runtime_error("cannot read " + path);
  return *content;
}

void write_file(const std::string& path, const std::string& content) {
  std::ofstream out(path, std::ios::binary | std::ios::trunc);
  out << content;
  if (!out) throw std::runtime_error("cannot write " + path);
}

std::string tran_binary() { return TRAN_BINARY; }
std::string source_dir() { return TRAN_SOURCE_DIR; }

namespace {

// Reads until end of file and closes the descriptor. A read interrupted by a signal is retried;
// any other error ends the loop and keeps the text so far.
std::string drain(int fd) {
  std::string text;
  char buffer[4096];
  for (;;) {
    const ssize_t n = ::read(fd, buffer, sizeof buffer);
    if (n > 0) {
      text.append(buffer, static_cast<std::size_t>(n));
    } else if (n == 0 || errno != EINTR) {
      break;
    }
  }
  ::close(fd);
  return text;
}

}  // namespace

RunResult run_tran(const std::string& dir, const std::vector<std::string>& args,
                   const Environment& environment, const std::function<bool()>& in_child) {
  int out_pipe[2];
  int err_pipe[2];
  if (::pipe(out_pipe) != 0 || ::pipe(err_pipe) != 0) throw std::runtime_error("pipe failed");
  const std::string binary = tran_binary();
  // The pointers borrow from binary and args, which both live until the exec.
  std::vector<char*> argv = {const_cast<char*>(binary.c_str())};
  for (const std::string& arg : args) argv.push_back(const_cast<char*>(arg.c_str()));
  argv.push_back(nullptr);
  const pid_t pid = ::fork();
  if (pid < 0) throw std::runtime_error("fork failed");
  if (pid == 0) {
    ::dup2(out_pipe[1], STDOUT_FILENO);
    ::dup2(err_pipe[1], STDERR_FILENO);
    ::close(out_pipe[0]);
    ::close(out_pipe[1]);
    ::close(err_pipe[0]);
    ::close(err_pipe[1]);
    // The child leaves with _exit, which skips the parent's exit handlers and stdio buffers copied
    // by the fork. Status 126 means the directory could not be entered, 127 that the exec failed.
    if (::chdir(dir.c_str()) != 0) ::_exit(126);
    // The thread count of the tester's shell has no say in a test.
    ::unsetenv("TRAN_THREADS");
    for (const auto& [name, value] : environment) ::setenv(name.c_str(), value.c_str(), 1);
    std::freopen("/dev/null", "r", stdin);
    if (in_child && !in_child()) ::_exit(77);
    ::execv(binary.c_str(), argv.data());
    ::_exit(127);
  }
  ::close(out_pipe[1]);
  ::close(err_pipe[1]);
  RunResult result;
  // Both pipes are drained at once: read in turn, a child filling the second pipe would block
  // while the parent waited for the end of the first. The end comes only because the parent has
  // closed its own write ends.
  std::thread err_reader([&] { result.err = drain(err_pipe[0]); });
  result.out = drain(out_pipe[0]);
  err_reader.join();
  int status = 0;
  ::waitpid(pid, &status, 0);
  // A child killed by signal 9 gives 128 + 9 = 137, as a shell would report it.
  result.status = WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
  result.report = read_file_if_exists(dir + "/tran1.dat");
  return result;
}

namespace {

// Works in `dir` for the lifetime of the object.
class WorkingDirectory {
 public:
  // The old directory is saved before the change, so a failed change throws with nothing to
  // restore.
  explicit WorkingDirectory(const std::string& dir) : previous_(std::filesystem::current_path()) {
    std::filesystem::current_path(dir);
  }
  ~WorkingDirectory() {
    std::error_code ignored;
    // The error_code form is used because a throw from a destructor during unwinding would end the
    // process.
    std::filesystem::current_path(previous_, ignored);
  }
  WorkingDirectory(const WorkingDirectory&) = delete;
  WorkingDirectory& operator=(const WorkingDirectory&) = delete;

 private:
  std::filesystem::path previous_;
};

// Rewinds first because the position stands at the end after writing. It also closes the stream,
// so each stream can be collected once.
std::string contents(std::FILE* f) {
  std::rewind(f);
  std::string text;
  for (int ch; (ch = std::fgetc(f)) != EOF;) text += static_cast<char>(ch);
  std::fclose(f);
  return text;
}

}  // namespace

InProcessRun run_in_process(const std::string& problem, ModelKind model, int threads) {
  if (threads <= 0) threads = processor_threads();
  TempDir dir;
  write_file(dir.file("tran.dat"), problem);
  RecordingScreen screen;
  std::FILE* out = std::tmpfile();
  std::FILE* err = std::tmpfile();
  if (out == nullptr || err == nullptr) throw std::runtime_error("tmpfile failed");
  InProcessRun run;
  {
    WorkingDirectory here(dir.path());
    if (model == ModelKind::classic) {
      run.status = run_and_report(screen, out, err, threads);
    } else {
      // This path turns a Fault into a status and messages itself; other exceptions pass through
      // to the test, with the working directory restored on the way.
      try {
        run_program(screen, *make_circuit_model(model), {}, threads);
        std::fflush(out);
        run.status = 0;
      } catch (const Fault& fault) {
        run.status = fault.report(out, err);
      }
    }
  }
  run.out = contents(out);
  run.err = contents(err);
  run.screen = screen.log();
  run.report = read_file_if_exists(dir.file("tran1.dat"));
  return run;
}

InProcessRun run_command_line_in_process(const std::string& dir,
                                         const std::vector<std::string>& args) {
  const std::vector<std::string_view> views(args.begin(), args.end());
  RecordingScreen screen;
  std::FILE* out = std::tmpfile();
  std::FILE* err = std::tmpfile();
  if (out == nullptr || err == nullptr) throw std::runtime_error("tmpfile failed");
  InProcessRun run;
  {
    WorkingDirectory here(dir);
    run.status = run_command_line(views, screen, false, out, err);
  }
  run.out = contents(out);
  run.err = contents(err);
  run.screen = screen.log();
  run.report = read_file_if_exists(dir + "/tran1.dat");
  return run;
}

RunResult run_tran_with(const std::string& problem, const Environment& environment) {
  TempDir dir;
  write_file(dir.file("tran.dat"), problem);
  return run_tran(dir.path(), {}, environment);
}

}  // namespace tran::testing
