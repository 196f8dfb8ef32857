// --design --round in whole runs of the built program: the design rounded
// one by one and repaired is never worse than the design rounded at once,
// and each figure is that of an independent run of the part it names.
#include <gtest/gtest.h>

#include <cstdio>
#include <nlohmann/json.hpp>
#include <regex>
#include <string>

#include "tests/support/test_support.h"

namespace tran {
namespace {

using testing::RunResult;
using testing::TempDir;

// |S11| and the return loss of the first row that starts with `label`.
std::pair<double, std::string> row_of(const std::string& text, const std::string& label) {
  const std::regex pattern("(^|\\n)" + label + "[^0-9\\n]* +([0-9.]+) +([0-9.]+)");
  std::smatch match;
  if (!std::regex_search(text, match, pattern)) return {-1, "(none)"};
  return {std::stod(match[3].str()), match[2].str()};
}

RunResult run_on(const std::string& problem, const std::vector<std::string>& args, TempDir& dir) {
  testing::write_file(dir.file("tran.dat"), problem);
  return testing::run_tran(dir.path(), args);
}

TEST(DesignRounding, RepairedNeverWorseThanRoundedAtOnceAndEachFigureIsItsPart) {
  const std::string problem =
      testing::read_file(testing::source_dir() + "/examples/optimise-50-to-25/tran.dat");
  for (const char* step : {"0.01", "0.05"}) {
    TempDir designed, rounded, at_once, kept;
    const RunResult design = run_on(problem, {"--design", "--save-problem", "d.dat"}, designed);
    ASSERT_EQ(design.status, 0) << design.err;
    const RunResult run = run_on(
        problem,
        {"--design", "--round", step, "--summary", "--save-problem", "r.dat", "--json", "r.json"},
        rounded);
    ASSERT_EQ(run.status, 0) << run.err;
    const auto once = row_of(run.out, "design rounded at once");
    const auto final = row_of(run.out, "rounded one by one");
    ASSERT_GT(once.first, 0) << run.out;
    EXPECT_GE(final.first, once.first) << step;
    // The design rounded at once is the unrounded design's part rounded by a
    // run of its own, and the kept part is the summary's final structure
    // and that of its saved problem.
    const RunResult alone =
        run_on(testing::read_file(designed.file("d.dat")), {"--summary", "--round", step}, at_once);
    EXPECT_EQ(row_of(alone.out, "after rounding").second, once.second) << step;
    EXPECT_EQ(row_of(run.out, "worst of 1001 points").second, final.second);
    const RunResult again = run_on(testing::read_file(rounded.file("r.dat")), {"--summary"}, kept);
    EXPECT_EQ(row_of(again.out, "worst of 1001 points").second, final.second);
    EXPECT_EQ(row_of(run.out, "before rounding").second,
              row_of(alone.out, "before rounding").second);
    const nlohmann::json r = nlohmann::json::parse(testing::read_file(rounded.file("r.json")));
    char s11[32];
    std::snprintf(s11, sizeof s11, "%.5f", r["rounding"]["at_once"]["s11"].get<double>());
    EXPECT_EQ(s11, once.second);
    EXPECT_EQ(r["rounding"]["repaired"], final.first > once.first);
  }
}

}  // namespace
}  // namespace tran
