// tran.dat read once in a run with options: the checks before the run, the
// summary's warnings and the run take the one reading, its fault too.
#include "problem/problem_reading.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <string>

#include "base/fault.h"
#include "tests/support/test_support.h"

namespace tran::testing {
namespace {

namespace fs = std::filesystem;

// The test in a folder of its own, as the run is.
class InFolder {
 public:
  InFolder() : before_(fs::current_path()) { fs::current_path(dir_.path()); }
  ~InFolder() {
    std::error_code ignored;
    fs::current_path(before_, ignored);
  }
  InFolder(const InFolder&) = delete;
  InFolder& operator=(const InFolder&) = delete;
  std::string file(const std::string& name) const { return dir_.file(name); }

 private:
  TempDir dir_;
  fs::path before_;
};

const std::string kProblem = "1 1000 3000\n0.1 0.5 0.01 40 2\n50 25 1 1 7\n500\n30 1\n35 1\n0\n";

TEST(ProblemReading, TheFileIsReadOnceAndItsWarningsWithIt) {
  const InFolder folder;
  write_file(folder.file("tran.dat"), kProblem);
  ProblemReading reading(SearchKind::random);
  const Problem* first = reading.existing();
  ASSERT_NE(first, nullptr);
  EXPECT_EQ(first->lines.R2, 25.0f);
  EXPECT_EQ(first->report.F(1), 500.0f);
  // Changed after the reading: the run still takes what was read.
  write_file(folder.file("tran.dat"), "0 0 0\n");
  const Problem problem = reading.problem();
  EXPECT_EQ(problem.IMAX, 1);
  EXPECT_EQ(problem.values.DPAR(1), 35.0f);
  EXPECT_EQ(problem.values.DPAR(2), 25.0f);
  ASSERT_EQ(reading.warnings().size(), 1u);
  EXPECT_EQ(reading.warnings()[0],
            "tran.dat:4:1: warning: F(1) = 500 MHz lies outside the band 1000 to 3000 MHz that "
            "is optimised");
}

TEST(ProblemReading, AMissingFileIsCreatedOnlyByTheRunAndItsFaultKept) {
  const InFolder folder;
  ProblemReading reading;
  EXPECT_EQ(reading.existing(), nullptr);
  EXPECT_FALSE(fs::exists(folder.file("tran.dat")));
  EXPECT_THROW(reading.problem(), Fault);
  EXPECT_TRUE(fs::exists(folder.file("tran.dat")));
  // The fault of the one reading, again, without reading the file again.
  write_file(folder.file("tran.dat"), kProblem);
  EXPECT_THROW(reading.problem(), Fault);
  EXPECT_EQ(reading.existing(), nullptr);
}

}  // namespace
}  // namespace tran::testing
