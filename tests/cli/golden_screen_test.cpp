// The optimising reference runs inside this process, with a recording screen:
// every text the progress display writes, and the report, byte for byte.
#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "tests/support/test_support.h"

namespace tran::testing {
namespace {

namespace fs = std::filesystem;

// Picks the reference folders whose name begins with "optim-": rfind with position 0 can match at
// the very start alone, so it acts as a starts-with test. The order is whatever the directory
// iteration yields.
std::vector<fs::path> optimising_cases() {
  std::vector<fs::path> cases;
  for (const auto& entry : fs::directory_iterator(source_dir() + "/tests/reference")) {
    if (entry.path().filename().string().rfind("optim-", 0) == 0) cases.push_back(entry.path());
  }
  return cases;
}

TEST(GoldenScreen, OptimisingRunsDrawAndReportByteForByte) {
  const auto cases = optimising_cases();
  // Without this, an empty or renamed folder set would let the loop run zero times and the test
  // pass having compared nothing.
  ASSERT_FALSE(cases.empty());
  for (const fs::path& folder : cases) {
    SCOPED_TRACE(folder.filename().string());
    const fs::path expected = folder / "expected";
    const InProcessRun run = run_in_process(read_file((folder / "tran.dat").string()));
    // The status file holds the number and a newline, hence the added "\n"; without the file,
    // status 0 is expected.
    EXPECT_EQ(std::to_string(run.status) + "\n",
              read_file_if_exists((expected / "status").string()).value_or("0\n"));
    EXPECT_EQ(run.out, read_file_if_exists((expected / "stdout").string()).value_or(""));
    EXPECT_EQ(run.err, read_file_if_exists((expected / "stderr").string()).value_or(""));
    EXPECT_EQ(run.screen, read_file((expected / "screen.txt").string()));
    // Compared as optionals, so a folder without tran1.dat demands a run that leaves no report.
    EXPECT_EQ(run.report, read_file_if_exists((expected / "tran1.dat").string()));
  }
}

}  // namespace
}  // namespace tran::testing
