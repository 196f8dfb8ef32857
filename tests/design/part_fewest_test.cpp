// --design=fewest of a part: its run of free sections takes the fewest
// sections that meet the goal, its fixed pieces stay; the count against the
// closed-form Chebyshev bound of ideal quarter-wave sections, the worst in
// band against the saved part's own analysis; what keeps a part from a run
// is one line, exit 2, before any file is written.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <filesystem>
#include <numbers>
#include <regex>
#include <string>
#include <vector>

#include "model/field/coax_modes.h"
#include "tests/support/equal_ripple_bound.h"
#include "tests/support/test_support.h"

namespace tran::testing {
namespace {

namespace fs = std::filesystem;

// The worst return loss (dB) of the summary's band sweep.
double summary_worst_db(const std::string& summary) {
  const std::regex row(R"(worst of 1001 points +[0-9.]+ +([0-9.]+) )");
  std::smatch m;
  if (!std::regex_search(summary, m, row)) {
    ADD_FAILURE() << "no worst in band in\n" << summary;
    return NAN;
  }
  return std::stod(m[1]);
}

struct FewestCase {
  const char* name;
  const char* part;  // the part file
  double R1, R2, fmin, fmax, goal;
  int fixed;          // sections outside the run
  const char* keeps;  // a fixed piece the saved part still has
  bool needs_modes;   // mode matching of a bead's faces
};

class PartFewest : public ::testing::TestWithParam<FewestCase> {};

TEST_P(PartFewest, TheRunTakesTheCountTheChebyshevBoundGives) {
  const FewestCase& c = GetParam();
  if (c.needs_modes && !field::mode_matching_built()) GTEST_SKIP() << "no mode matching";
  int expected = 1;
  while (bound_db(expected, c.R1, c.R2, c.fmin, c.fmax) < c.goal) ++expected;
  // Away from the bounds, so that what the ideal lines leave out cannot
  // change the count.
  ASSERT_GT(bound_db(expected, c.R1, c.R2, c.fmin, c.fmax), c.goal + 0.5);
  if (expected > 1) {
    ASSERT_LT(bound_db(expected - 1, c.R1, c.R2, c.fmin, c.fmax), c.goal - 0.5);
  }
  TempDir dir;
  write_file(dir.file("p.toml"), c.part);
  std::string goal = std::to_string(c.goal);
  const RunResult run = run_tran(dir.path(), {"--part", "p.toml", "--design=fewest", "--goal", goal,
                                              "--summary", "--save-part", "s.toml"});
  ASSERT_EQ(run.status, 0) << run.err;
  const std::regex line(
      R"(goal: the fewest sections meeting [0-9.]+ dB: ([0-9]+) in place of [^(]+\(([0-9]+) in the part\), ([0-9.]+) dB)");
  std::smatch m;
  ASSERT_TRUE(std::regex_search(run.out, m, line)) << run.out;
  EXPECT_EQ(std::stoi(m[1]), expected);
  EXPECT_EQ(std::stoi(m[2]), expected + c.fixed);
  const std::string saved = read_file(dir.file("s.toml"));
  std::size_t sections = 0;
  for (std::size_t at = saved.find("[[section]]"); at != std::string::npos;
       at = saved.find("[[section]]", at + 1))
    ++sections;
  EXPECT_EQ(sections, static_cast<std::size_t>(expected + c.fixed)) << saved;
  EXPECT_NE(saved.find(c.keeps), std::string::npos) << saved;
  // The saved part's own analysis meets the goal with the figure reported.
  fs::remove(dir.file("tran1.dat"));
  const RunResult again = run_tran(dir.path(), {"--part", "s.toml", "--summary"});
  ASSERT_EQ(again.status, 0) << again.err;
  EXPECT_GE(summary_worst_db(again.out), c.goal);
  EXPECT_NEAR(summary_worst_db(again.out), std::stod(m[3]), 0.01);
}

// An air transformer without a bore (ideal lines) between fixed lines of
// the input's and the output's impedance; a 7 mm air transformer from a
// PTFE bead on a 50 ohm pin to a 75 ohm line.
const FewestCase kCases[] = {
    {"ideal_lines_between_fixed_pieces",
     "[band]\nfrom = 1000\nto = 3000\nfrequencies = [1000, 2000, 3000]\n"
     "[input]\nimpedance = 50\nouter = 0\n[output]\nimpedance = 100\n"
     "[[section]]\nlength = 10\nimpedance = 50\n"
     "[[section]]\nlength = 30\nimpedance = 70\nfree = [\"length\", \"inner\"]\n"
     "[[section]]\nlength = 30\nimpedance = 80\nfree = [\"length\", \"inner\"]\n"
     "[[section]]\nlength = 5\nimpedance = 100\n",
     50, 100, 1000, 3000, 28, 2, "length = 10", false},
    {"ptfe_bead_then_air_transformer",
     "[band]\nfrom = 2000\nto = 6000\nfrequencies = [2000, 4000, 6000]\n"
     "[input]\nconnector = \"N\"\n[output]\nimpedance = 75\n"
     "[[section]]\nlength = 2\nimpedance = 50\nmaterial = \"PTFE\"\n"
     "[[section]]\nlength = 20\nimpedance = 60\nfree = [\"length\", \"inner\"]\n",
     50.01, 75, 2000, 6000, 24, 1, "permittivity = 2.08", true},
};

INSTANTIATE_TEST_SUITE_P(Parts, PartFewest, ::testing::ValuesIn(kCases),
                         [](const auto& info) { return std::string(info.param.name); });

// What keeps a part from a run of free sections, one line and exit 2 before
// any file is written; a goal no count meets, one line and exit 1 with the
// best design written.
TEST(PartFewest, PartsWithoutOneRunAreRefusedAndAGoalNotMetSaysHowClose) {
  const std::string head =
      "[band]\nfrom = 1000\nto = 3000\nfrequencies = [1000, 3000]\n"
      "[input]\nimpedance = 50\nouter = 7\n[output]\nimpedance = 100\n";
  const std::string air = "[[section]]\nlength = 30\nimpedance = 70\n";
  const std::string free = "free = [\"length\", \"inner\"]\n";
  const struct {
    std::string sections, says;
  } cases[] = {
      {air + air, "no section is free"},
      {air + free + air + air + free,
       "its free sections lie in more than one run (section 1 and "
       "section 3)"},
      {air + free + air + "free = [\"inner\"]\n", "section 2 is free in its inner diameter only"},
      {air + free + air + "material = \"PTFE\"\n" + free, "sections 1-2 differ in bore or filling"},
      {air + free + air + "outer = 8\n" + free, "sections 1-2 differ in bore or filling"},
      {air + "free = [\"length\", \"inner\", \"outer\"]\n",
       "section 1 has its outer diameter free"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.says);
    TempDir dir;
    write_file(dir.file("p.toml"), head + c.sections);
    const RunResult run = run_tran(dir.path(), {"--part", "p.toml", "--design=fewest", "--goal",
                                                "20", "--save-part", "s.toml"});
    EXPECT_EQ(run.status, 2);
    EXPECT_EQ(run.err.rfind("tran: p.toml: --design=fewest: " + c.says, 0), 0u) << run.err;
    EXPECT_EQ(std::count(run.err.begin(), run.err.end(), '\n'), 1) << run.err;
    EXPECT_FALSE(fs::exists(dir.file("tran1.dat")));
    EXPECT_FALSE(fs::exists(dir.file("s.toml")));
  }
  TempDir dir;
  write_file(dir.file("p.toml"),
             "[band]\nfrom = 1000\nto = 3000\nfrequencies = [1000, 3000]\n"
             "[input]\nimpedance = 50\nouter = 0\n[output]\nimpedance = 100\n" +
                 air + "[[section]]\nlength = 30\nimpedance = 70\n" + free);
  const RunResult run = run_tran(dir.path(), {"--part", "p.toml", "--design=fewest", "--goal",
                                              "100", "--save-part", "s.toml"});
  EXPECT_EQ(run.status, 1);
  const std::regex line(
      R"(^tran: --design=fewest: no number of sections up to 8 in place of section 2 meets --goal )"
      R"(100 dB; the best, [0-9] in place of section 2 \(([0-9]) in the part\), [0-9.]+ dB\n$)");
  std::smatch m;
  ASSERT_TRUE(std::regex_search(run.err, m, line)) << run.err;
  EXPECT_TRUE(run.report.has_value());
  const std::string saved = read_file(dir.file("s.toml"));
  std::size_t sections = 0;
  for (std::size_t at = saved.find("[[section]]"); at != std::string::npos;
       at = saved.find("[[section]]", at + 1))
    ++sections;
  EXPECT_EQ(sections, std::stoul(m[1])) << saved;
}

}  // namespace
}  // namespace tran::testing
