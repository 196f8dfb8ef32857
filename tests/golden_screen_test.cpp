// The optimising reference runs inside this process, with a recording screen:
// every text the progress display writes, and the report, byte for byte.
#include <gtest/gtest.h>

#include <cstdio>
#include <filesystem>
#include <string>
#include <vector>

#include "driver/program.h"
#include "tests/support/recording_screen.h"
#include "tests/support/test_support.h"

namespace tran::testing {
namespace {

namespace fs = std::filesystem;

// Works in `dir` for the lifetime of the object.
class WorkingDirectory {
 public:
  // The old directory is saved before the body changes it; it belongs to the whole process, so
  // tests in other threads would see the change.
  explicit WorkingDirectory(const std::string& dir) : previous_(fs::current_path()) {
    fs::current_path(dir);
  }
  ~WorkingDirectory() {
    // The error_code overload reports failure without throwing, which a destructor must not do.
    std::error_code ignored;
    fs::current_path(previous_, ignored);
  }
  WorkingDirectory(const WorkingDirectory&) = delete;
  WorkingDirectory& operator=(const WorkingDirectory&) = delete;

 private:
  fs::path previous_;
};

std::string contents(std::FILE* f) {
  // Rewinding also flushes pending output, which a stream needs between writing and reading.
  std::rewind(f);
  std::string text;
  // An int keeps the byte 0xFF distinct from EOF.
  for (int ch; (ch = std::fgetc(f)) != EOF;) text += static_cast<char>(ch);
  return text;
}

std::vector<fs::path> optimising_cases() {
  std::vector<fs::path> cases;
  for (const auto& entry : fs::directory_iterator(source_dir() + "/tests/reference")) {
    // Searching from position 0 only makes this a prefix test: "optim-a" gives 0, "my-optim-a"
    // gives npos.
    if (entry.path().filename().string().rfind("optim-", 0) == 0) cases.push_back(entry.path());
  }
  return cases;
}

TEST(GoldenScreen, OptimisingRunsDrawAndReportByteForByte) {
  const auto cases = optimising_cases();
  // With no cases the loop would pass without checking anything.
  ASSERT_FALSE(cases.empty());
  for (const fs::path& folder : cases) {
    SCOPED_TRACE(folder.filename().string());
    const fs::path expected = folder / "expected";
    TempDir dir;
    fs::copy_file(folder / "tran.dat", dir.file("tran.dat"));

    RecordingScreen screen;
    std::FILE* out = std::tmpfile();
    std::FILE* err = std::tmpfile();
    ASSERT_NE(out, nullptr);
    ASSERT_NE(err, nullptr);
    int status = -1;
    {
      // The inner scope restores the old directory before dir is destroyed, even if the run
      // throws.
      WorkingDirectory here(dir.path());
      status = run_and_report(screen, out, err);
    }
    const std::string out_text = contents(out);
    const std::string err_text = contents(err);
    std::fclose(out);
    std::fclose(err);

    // A missing status file stands for success: status 0 becomes "0\n" and matches the default.
    EXPECT_EQ(std::to_string(status) + "\n",
              read_file_if_exists((expected / "status").string()).value_or("0\n"));
    EXPECT_EQ(out_text, read_file_if_exists((expected / "stdout").string()).value_or(""));
    EXPECT_EQ(err_text, read_file_if_exists((expected / "stderr").string()).value_or(""));
    EXPECT_EQ(screen.log(), read_file((expected / "screen.txt").string()));
    const auto report = read_file_if_exists((expected / "tran1.dat").string());
    const auto written = read_file_if_exists(dir.file("tran1.dat"));
    // Both reports must exist or both be absent, which makes *written valid below; a mismatch ends
    // the test, skipping the remaining cases.
    ASSERT_EQ(written.has_value(), report.has_value());
    if (report) {
      EXPECT_EQ(*written, *report);
    }
  }
}

}  // namespace
}  // namespace tran::testing
