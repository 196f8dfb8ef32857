// The built program on a real pseudo-terminal (a detached tmux pane): the bar
// and the read-out land on the rows and columns the recording promises.
#include <gtest/gtest.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <chrono>
#include <cstdio>
#include <filesystem>
#include <sstream>
#include <stdexcept>
#include <string>
#include <thread>
#include <vector>

#include "tests/support/test_support.h"

namespace tran::testing {
namespace {

namespace fs = std::filesystem;

// Runs a program with these arguments (searched on PATH, TMUX unset so that
// the test also runs inside a tmux session); returns its standard output.
std::string run_command(const std::vector<std::string>& args, int* status = nullptr) {
  int out_pipe[2];
  if (::pipe(out_pipe) != 0) throw std::runtime_error("pipe failed");
  const pid_t pid = ::fork();
  if (pid < 0) throw std::runtime_error("fork failed");
  if (pid == 0) {
    ::dup2(out_pipe[1], STDOUT_FILENO);
    ::close(out_pipe[0]);
    ::close(out_pipe[1]);
    std::freopen("/dev/null", "r", stdin);
    std::freopen("/dev/null", "w", stderr);
    ::unsetenv("TMUX");
    std::vector<char*> argv;
    argv.reserve(args.size() + 1);
    for (const std::string& a : args) argv.push_back(const_cast<char*>(a.c_str()));
    argv.push_back(nullptr);
    ::execvp(argv[0], argv.data());
    ::_exit(127);
  }
  ::close(out_pipe[1]);
  std::string text;
  char buffer[4096];
  for (ssize_t n; (n = ::read(out_pipe[0], buffer, sizeof buffer)) != 0;) {
    if (n > 0)
      text.append(buffer, static_cast<std::size_t>(n));
    else if (errno != EINTR)
      break;
  }
  ::close(out_pipe[0]);
  int wait_status = 0;
  ::waitpid(pid, &wait_status, 0);
  if (status) *status = WIFEXITED(wait_status) ? WEXITSTATUS(wait_status) : -1;
  return text;
}

// A tmux server on a socket of this test's own, killed with everything in it
// when the object goes.
class TmuxServer {
 public:
  TmuxServer() : socket_("tran-test-" + std::to_string(::getpid())) {}
  ~TmuxServer() {
    try {
      tmux({"kill-server"});
    } catch (...) {
      // Nothing to be done about a server that cannot be killed; never throw from here.
    }
  }
  TmuxServer(const TmuxServer&) = delete;
  TmuxServer& operator=(const TmuxServer&) = delete;

  std::string tmux(std::vector<std::string> args, int* status = nullptr) const {
    args.insert(args.begin(), {"tmux", "-f", "/dev/null", "-L", socket_});
    return run_command(args, status);
  }

 private:
  std::string socket_;
};

// The code points of a UTF-8 line, one per screen column.
std::u32string decode(const std::string& line) {
  std::u32string out;
  for (std::size_t i = 0; i < line.size();) {
    const auto lead = static_cast<unsigned char>(line[i]);
    const int extra = lead < 0x80 ? 0 : lead < 0xE0 ? 1 : lead < 0xF0 ? 2 : 3;
    char32_t cp = extra == 0 ? lead : lead & (0x3F >> extra);
    for (int k = 1; k <= extra && i + k < line.size(); ++k) {
      cp = (cp << 6) | (static_cast<unsigned char>(line[i + k]) & 0x3F);
    }
    out += cp;
    i += static_cast<std::size_t>(extra) + 1;
  }
  while (!out.empty() && out.back() == U' ') out.pop_back();
  return out;
}

std::vector<std::u32string> pane_rows(const std::string& capture) {
  std::vector<std::u32string> rows;
  std::istringstream in(capture);
  for (std::string line; std::getline(in, line);) rows.push_back(decode(line));
  return rows;
}

template <typename Predicate>
bool wait_for(Predicate done) {
  const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(60);
  while (!done()) {
    if (std::chrono::steady_clock::now() > deadline) return false;
    std::this_thread::sleep_for(std::chrono::milliseconds(100));
  }
  return true;
}

// What the screen must show at the end of a reference run, from its
// recording: the blocks of row 11 from column 23 on, and the last read-out.
struct FinalScreen {
  int last_col = 0;
  std::string readout;
};

FinalScreen final_screen(const fs::path& folder) {
  FinalScreen screen;
  std::istringstream in(read_file((folder / "expected/screen.txt").string()));
  int row = 0;
  int col = 0;
  std::string text;
  while (in >> row >> col >> text) {
    if (row == 11) screen.last_col = std::max(screen.last_col, col);
    if (row == 8) screen.readout = text;
  }
  return screen;
}

// Row 11 (the bar from column 23) and row 8 (the read-out from column 41) of
// that final screen, as the pane shows them.
struct ExpectedRows {
  std::u32string bar;
  std::u32string row8;
};

ExpectedRows expected_rows(const FinalScreen& screen) {
  return {std::u32string(22, U' ') + std::u32string(screen.last_col - 22, U'\u2588'),
          std::u32string(40, U' ') + std::u32string(screen.readout.begin(), screen.readout.end())};
}

// The pane's rows, looked at until `shows` holds for them (the pane may lag
// behind the program by a moment) or 60 s have passed; the last look.
template <typename Predicate>
std::vector<std::u32string> pane_rows_showing(TmuxServer& server, Predicate shows) {
  std::vector<std::u32string> rows;
  wait_for([&] {
    rows = pane_rows(server.tmux({"capture-pane", "-p", "-t", "tran"}));
    return shows(rows);
  });
  return rows;
}

bool tmux_installed() {
  int found = -1;
  run_command({"tmux", "-V"}, &found);
  return found == 0;
}

// Starts tran with `options` in a tmux pane of `rows` rows over `dir` and waits
// until its report is there; false when tmux could not start it or no report
// came within 60 s.
bool run_in_pane(TmuxServer& server, const TempDir& dir, const std::string& options, int rows) {
  int started = -1;
  // Appended piece by piece: GCC 12 at -O3 gives a false -Wrestrict for "'" + std::string.
  std::string command = "'";
  command += tran_binary();
  command += "'";
  command += options;
  command += "; sleep 30";
  server.tmux({"new-session", "-d", "-s", "tran", "-x", "100", "-y", std::to_string(rows), "-c",
               dir.path(), command},
              &started);
  return started == 0 && wait_for([&] { return fs::exists(dir.file("tran1.dat")); });
}

TEST(Terminal, BarAndReadoutOnARealTerminal) {
  if (!tmux_installed()) GTEST_SKIP() << "tmux is not installed";

  const fs::path folder = fs::path(source_dir()) / "tests/reference/optim-lengths-only";
  const FinalScreen final = final_screen(folder);
  ASSERT_GT(final.last_col, 23);
  ASSERT_EQ(final.readout.size(), 5u);

  TempDir dir;
  fs::copy_file(folder / "tran.dat", dir.file("tran.dat"));
  TmuxServer server;
  ASSERT_TRUE(run_in_pane(server, dir, "", 30)) << "no report after 60 s";

  const ExpectedRows expected = expected_rows(final);
  const std::u32string& bar = expected.bar;
  const std::u32string& row8 = expected.row8;
  const std::vector<std::u32string> rows = pane_rows_showing(server, [&](const auto& rows) {
    return rows.size() >= 11 && rows[10] == bar && rows[7] == row8;
  });
  ASSERT_GE(rows.size(), 11u);
  EXPECT_TRUE(rows[10] == bar) << "row 11 has " << rows[10].size() << " columns";
  EXPECT_TRUE(rows[7] == row8) << "row 8 has " << rows[7].size() << " columns";
  for (std::size_t r = 0; r < rows.size(); ++r) {
    if (r != 7 && r != 10) {
      EXPECT_TRUE(rows[r].empty()) << "row " << r + 1 << " is not blank";
    }
  }
}

// With --summary the summary begins on the line below the bar and leaves
// the bar and the read-out as they are.
TEST(Terminal, SummaryBelowTheBar) {
  if (!tmux_installed()) GTEST_SKIP() << "tmux is not installed";

  const fs::path folder = fs::path(source_dir()) / "tests/reference/optim-lengths-only";
  const FinalScreen final = final_screen(folder);
  TempDir dir;
  fs::copy_file(folder / "tran.dat", dir.file("tran.dat"));
  TmuxServer server;
  // Rows enough for the whole summary below the bar.
  ASSERT_TRUE(run_in_pane(server, dir, " --summary", 90)) << "no report after 60 s";

  const auto [bar, row8] = expected_rows(final);
  const std::vector<std::u32string> rows = pane_rows_showing(server, [](const auto& rows) {
    return rows.size() >= 13 && rows[12].starts_with(U"structure:");
  });
  ASSERT_GE(rows.size(), 13u);
  EXPECT_TRUE(rows[7] == row8);
  EXPECT_TRUE(rows[10] == bar);
  EXPECT_TRUE(rows[11] == U"model: classic");
  EXPECT_TRUE(rows[12].starts_with(U"structure: R1 = 75 ohm"));
}

// With --tolerance alone its report begins on the line below the bar.
TEST(Terminal, ToleranceReportBelowTheBar) {
  if (!tmux_installed()) GTEST_SKIP() << "tmux is not installed";

  const fs::path folder = fs::path(source_dir()) / "tests/reference/optim-lengths-only";
  const FinalScreen final = final_screen(folder);
  TempDir dir;
  fs::copy_file(folder / "tran.dat", dir.file("tran.dat"));
  TmuxServer server;
  ASSERT_TRUE(run_in_pane(server, dir, " --tolerance 0.01,0.01 --samples 50", 60))
      << "no report after 60 s";

  const auto [bar, row8] = expected_rows(final);
  const std::vector<std::u32string> rows = pane_rows_showing(server, [](const auto& rows) {
    return rows.size() >= 13 && rows[12].starts_with(U"50 samples");
  });
  ASSERT_GE(rows.size(), 13u);
  EXPECT_TRUE(rows[7] == row8);
  EXPECT_TRUE(rows[10] == bar);
  EXPECT_TRUE(rows[11].starts_with(U"tolerance analysis: lengths +-0.01 mm"));
}

}  // namespace
}  // namespace tran::testing
