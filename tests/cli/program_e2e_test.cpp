// The built program against the file system: failures to open or write the
// report, a problem file that is not a file, and what a run leaves behind.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <filesystem>
#include <functional>
#include <future>
#include <string>
#include <thread>

#include "tests/support/test_support.h"

namespace tran::testing {
namespace {

namespace fs = std::filesystem;

const std::string kOneJunction = "0 0 0\n0 0 0 0 0\n50 75 0 1 0\n100\n";

std::string file_report(const std::string& number, const std::string& statement,
                        const std::string& file, const std::string& reason) {
  return "\r\nrun-time error F" + number + ": " + statement + "(" + file + ")\r\n- " + reason +
         "\r\n";
}

struct FileCase {
  const char* name;
  std::function<void(const TempDir&)> prepare;
  std::string expected_err;
};

TEST(ProgramFiles, FailuresOfTheFilesGiveTheirReports) {
  const FileCase cases[] = {
      {"report is a directory",
       [](const TempDir& d) {
         write_file(d.file("tran.dat"), kOneJunction);
         fs::create_directory(d.file("tran1.dat"));
       },
       file_report("6414", "OPEN", "tran1.dat", "access denied")},
      {"disk full",
       [](const TempDir& d) {
         write_file(d.file("tran.dat"), kOneJunction);
         fs::create_symlink("/dev/full", d.file("tran1.dat"));
       },
       file_report("6422", "WRITE", "tran1.dat", "disk full")},
      {"problem file is a directory",
       [](const TempDir& d) { fs::create_directory(d.file("tran.dat")); },
       file_report("6414", "OPEN", "tran.dat", "access denied")},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    TempDir dir;
    c.prepare(dir);
    const RunResult run = run_tran(dir.path());
    EXPECT_EQ(run.status, 1);
    EXPECT_EQ(run.out, "");
    EXPECT_EQ(run.err, c.expected_err);
  }
}

// Runs the program on `problem` where an earlier report "old" lies, made
// read-only when asked.
RunResult run_over_old_report(const std::string& problem, bool read_only = false) {
  TempDir dir;
  write_file(dir.file("tran.dat"), problem);
  write_file(dir.file("tran1.dat"), "old\r\n");
  if (read_only) {
    fs::permissions(dir.file("tran1.dat"), fs::perms::owner_read | fs::perms::group_read);
  }
  return run_tran(dir.path());
}

TEST(ProgramFiles, ReadOnlyReportIsAnOpenFailure) {
  const RunResult run = run_over_old_report(kOneJunction, true);
  EXPECT_EQ(run.status, 1);
  EXPECT_EQ(run.err, file_report("6414", "OPEN", "tran1.dat", "access denied"));
  EXPECT_EQ(run.report, "old\r\n");
}

TEST(ProgramFiles, AReadFailureLeavesAnOldReportUntouched) {
  const RunResult run = run_over_old_report("0 0 0\n0 0 0 0 0\n");
  EXPECT_EQ(run.status, 1);
  EXPECT_EQ(run.report, "old\r\n");
}

TEST(ProgramFiles, AFaultInTheSweepKeepsTheLinesWrittenBeforeIt) {
  // The second frequency makes 2*pi*f overflow single precision.
  const RunResult run = run_tran_with("0 0 0\n0 0 0 0 0\n50 75 0 2 0\n100\n3e38\n");
  EXPECT_EQ(run.status, 132);
  EXPECT_EQ(run.err, "\r\nrun-time error M6104: MATH\r\n- floating-point error: overflow\r\n");
  EXPECT_EQ(run.report,
            "    2.000000E-01    0.000000E+00    2.000000E-01\r\n"
            "    9.797959E-01    0.000000E+00    9.797959E-01\r\n"
            "   -2.000000E-01    0.000000E+00    2.000000E-01\r\n");
}

// Nothing after the last record is read: a pipe whose writer stays open
// does not keep the program waiting.
TEST(ProgramFiles, NothingAfterTheLastRecordIsRead) {
  TempDir dir;
  ASSERT_EQ(::mkfifo(dir.file("tran.dat").c_str(), 0600), 0);
  std::promise<void> finished;
  std::thread writer([&] {
    const int fd = ::open(dir.file("tran.dat").c_str(), O_WRONLY);
    if (fd < 0) return;
    const std::string text = kOneJunction + "more text that is never read\n";
    if (::write(fd, text.data(), text.size()) < 0) {
      // The reader went away; nothing to do.
    }
    finished.get_future().wait();
    ::close(fd);
  });
  const RunResult run = run_tran(dir.path());
  finished.set_value();
  writer.join();
  EXPECT_EQ(run.status, 0);
  EXPECT_EQ(run.report,
            "    2.000000E-01    0.000000E+00    2.000000E-01\r\n"
            "    9.797959E-01    0.000000E+00    9.797959E-01\r\n"
            "   -2.000000E-01    0.000000E+00    2.000000E-01\r\n");
}

TEST(ProgramFiles, AnEmptySweepEmptiesAnOldReport) {
  const RunResult run = run_over_old_report("0 0 0\n0 0 0 0 0\n50 75 0 0 0\n");
  EXPECT_EQ(run.status, 0);
  EXPECT_EQ(run.report, "");
}

}  // namespace
}  // namespace tran::testing
