// Every reference run and every bundled example, through the built program:
// status, standard output, standard error and the report, byte for byte.
#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "tests/support/test_support.h"

namespace tran::testing {
namespace {

namespace fs = std::filesystem;

struct Case {
  std::string name;
  fs::path folder;
  fs::path expected;
};

// Gathers the folders under root that hold a tran.dat and skips the rest. An empty expected_subdir
// means the expected files lie beside tran.dat itself; otherwise they are looked up in that
// subfolder.
std::vector<Case> cases_in(const fs::path& root, const std::string& expected_subdir) {
  std::vector<Case> cases;
  for (const auto& entry : fs::directory_iterator(root)) {
    if (!fs::exists(entry.path() / "tran.dat")) continue;
    fs::path expected = expected_subdir.empty() ? entry.path() : entry.path() / expected_subdir;
    cases.push_back({entry.path().filename().string(), entry.path(), expected});
  }
  return cases;
}

// Runs the program on a copy of tran.dat in a temporary directory, since the report is written
// where it runs and would otherwise land on the expected tran1.dat. A missing expected file stands
// for its default: status 0, or empty output.
void check_case(const Case& c) {
  SCOPED_TRACE(c.name);
  TempDir dir;
  fs::copy_file(c.folder / "tran.dat", dir.file("tran.dat"));
  const RunResult run = run_tran(dir.path());

  const auto status = read_file_if_exists((c.expected / "status").string());
  EXPECT_EQ(std::to_string(run.status) + "\n", status.value_or("0\n"));
  EXPECT_EQ(run.out, read_file_if_exists((c.expected / "stdout").string()).value_or(""));
  EXPECT_EQ(run.err, read_file_if_exists((c.expected / "stderr").string()).value_or(""));
  const auto report = read_file_if_exists((c.expected / "tran1.dat").string());
  // Presence is compared first, so a report that is missing or unexpected fails here; the contents
  // are compared only when both optionals hold a value to dereference.
  EXPECT_EQ(run.report.has_value(), report.has_value());
  if (report && run.report) {
    EXPECT_EQ(*run.report, *report);
  }
}

TEST(ReferenceRuns, EveryFolderMatchesByteForByte) {
  const auto cases = cases_in(source_dir() + "/tests/reference", "expected");
  ASSERT_FALSE(cases.empty());
  for (const auto& c : cases) check_case(c);
}

TEST(BundledExamples, EveryExampleMatchesItsReport) {
  // The examples keep tran1.dat next to tran.dat, hence the empty subfolder name.
  const auto cases = cases_in(source_dir() + "/examples", "");
  ASSERT_FALSE(cases.empty());
  for (const auto& c : cases) check_case(c);
}

// The benchmark problems, so that no change made for speed can alter a result.
TEST(BenchmarkProblems, EveryProblemMatchesItsReport) {
  const auto cases = cases_in(source_dir() + "/bench/problems", "");
  ASSERT_FALSE(cases.empty());
  for (const auto& c : cases) check_case(c);
}

}  // namespace
}  // namespace tran::testing
