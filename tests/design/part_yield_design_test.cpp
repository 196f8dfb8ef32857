// --design=yield of a part with a filling and a bore step, as a user runs it:
// the yield it reports for its design and for the minimax design are what
// the part's own tolerance analysis counts for each saved design, sample for
// sample (the same samples, the same machining and walk of the part); never
// below the minimax design; the same bytes on one and on three threads.
#include <gtest/gtest.h>

#include <nlohmann/json.hpp>
#include <optional>
#include <regex>
#include <string>
#include <vector>

#include "tests/support/test_support.h"

namespace tran::testing {
namespace {

// A PTFE bead in the 7 mm bore, then a section in a 5 mm bore before the
// 3.5 mm output: the pins free, the lengths as drawn.
const std::string kPart =
    "[band]\nfrom = 2000\nto = 6000\nfrequencies = [2000, 4000, 6000]\n"
    "[input]\nconnector = \"N\"\n[output]\nconnector = \"3.5mm\"\n"
    "[[section]]\nlength = 3\nimpedance = 50\nmaterial = \"PTFE\"\nfree = [\"inner\"]\n"
    "[[section]]\nlength = 5\ninner = 2.2\nouter = 5\nfree = [\"inner\"]\n";

const std::vector<std::string> kTolerances = {"--tolerance", "0.02,0.02", "--samples",
                                              "30",          "--goal",    "40"};

std::vector<std::string> with_tolerances(std::vector<std::string> args) {
  args.insert(args.end(), kTolerances.begin(), kTolerances.end());
  return args;
}

// The samples the tolerance analysis of a saved part counts as passing.
int analysed_passed(const TempDir& dir, const std::string& part) {
  const RunResult run = run_tran(
      dir.path(), with_tolerances({"--part", part, "--summary", "--json", "analysis.json"}));
  EXPECT_EQ(run.status, 0) << run.err;
  const std::regex row(R"(yield at 40 dB +[0-9.]+%  ([0-9]+) of 30)");
  std::smatch m;
  EXPECT_TRUE(std::regex_search(run.out, m, row)) << run.out;
  const nlohmann::json document = nlohmann::json::parse(read_file(dir.file("analysis.json")));
  const int passed = document["tolerance"]["passed"].get<int>();
  EXPECT_EQ(m.size() > 1 ? std::stoi(m[1]) : -1, passed);
  return passed;
}

TEST(PartYieldDesign, ReportsThePartsOwnAnalysisAndBeatsTheMinimax) {
  std::optional<RunResult> first;
  std::string first_saved;
  for (const char* threads : {"1", "3"}) {
    SCOPED_TRACE(threads);
    TempDir dir;
    write_file(dir.file("p.toml"), kPart);
    const RunResult run =
        run_tran(dir.path(),
                 with_tolerances({"--part", "p.toml", "--design=yield", "--summary", "--json",
                                  "y.json", "--save-part", "d.toml"}),
                 {{"TRAN_THREADS", threads}});
    ASSERT_EQ(run.status, 0) << run.err;
    const std::string saved = read_file(dir.file("d.toml"));
    if (first) {
      EXPECT_EQ(run.out, first->out);
      EXPECT_EQ(run.report, first->report);
      EXPECT_EQ(saved, first_saved);
      continue;
    }
    first = run;
    first_saved = saved;
    const nlohmann::json y =
        nlohmann::json::parse(read_file(dir.file("y.json")))["design"]["yield"];
    ASSERT_TRUE(y["misfit"].is_null()) << y;
    const int design = y["design"]["passed"].get<int>();
    const int minimax = y["minimax"]["passed"].get<int>();

    // The designed part saved and analysed on its own: the same count.
    EXPECT_EQ(analysed_passed(dir, "d.toml"), design);
    // The minimax design of the same part, saved and analysed: the count
    // the yield design started from.
    const RunResult plain =
        run_tran(dir.path(), {"--part", "p.toml", "--design", "--save-part", "m.toml"});
    ASSERT_EQ(plain.status, 0) << plain.err;
    EXPECT_EQ(analysed_passed(dir, "m.toml"), minimax);

    // Centring gains here (the minimax design keeps 28 of the 30 at 40 dB).
    EXPECT_LT(minimax, 30);
    EXPECT_GT(design, minimax) << run.out;
    EXPECT_NE(run.out.find("goal: the highest yield at 40 dB under the tolerances"),
              std::string::npos)
        << run.out;
  }
}

}  // namespace
}  // namespace tran::testing
