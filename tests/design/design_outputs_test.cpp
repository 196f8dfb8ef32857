// What a design run writes and says when something after the design goes
// wrong, and what its outputs say about the design: controls the random
// search would refuse, a listed frequency that faults the report's sweep, the
// saved problem's header and the command it gives, the start within the
// limits, one inner diameter per part under each model, the limits' notes.
#include <gtest/gtest.h>

#include <cmath>
#include <nlohmann/json.hpp>
#include <regex>
#include <string>
#include <vector>

#include "tests/support/test_support.h"

namespace tran::testing {
namespace {

using json = nlohmann::json;

std::string example(const std::string& name) {
  return read_file(source_dir() + "/examples/" + name + "/tran.dat");
}

// `text` with its line `number` (from 1) replaced by `line`.
std::string with_line(const std::string& text, int number, const std::string& line) {
  std::string result;
  std::size_t start = 0;
  for (int n = 1; start < text.size(); ++n) {
    const std::size_t end = text.find('\n', start);
    const std::size_t next = end == std::string::npos ? text.size() : end + 1;
    result += n == number ? line + "\n" : text.substr(start, next - start);
    start = next;
  }
  return result;
}

bool has(const std::string& text, const std::string& part) {
  return text.find(part) != std::string::npos;
}

// Control values the random search refuses (the step size grows: H1 50, RED
// 100): --design ignores them, and no output of the design may fault on them.
TEST(DesignOutputs, ControlsTheSearchWouldRefuseStopNoOutput) {
  const std::string refused = "50 100 2 20 5";
  struct Case {
    const char* name;
    std::string problem;
    std::vector<std::string> args;
  };
  const Case cases[] = {
      {"a single junction",
       "1 1500 3000\n" + refused + "\n50 100 0 1 0\n2000\n",
       {"--design", "--summary"}},
      {"the bundled example",
       with_line(example("optimise-50-to-25"), 2, refused),
       {"--design", "--summary", "--json", "d.json", "--save-problem", "s.dat"}},
      {"with the tolerance analysis",
       with_line(example("optimise-50-to-25"), 2, refused),
       {"--design", "--summary", "--tolerance", "0.01,0.01", "--samples", "50"}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    TempDir dir;
    write_file(dir.file("tran.dat"), c.problem);
    const RunResult run = run_tran(dir.path(), c.args);
    EXPECT_EQ(run.status, 0) << run.err;
    EXPECT_EQ(run.err, "");
    // The summary says what the design did, not what the search would have.
    EXPECT_TRUE(has(run.out, "search: none; the design varied what OPTREG = ")) << run.out;
    EXPECT_FALSE(has(run.out, "trials (")) << run.out;
    EXPECT_FALSE(has(run.out, "worst of the 6 objective points"));
    EXPECT_FALSE(has(run.out, "the run stops")) << run.out;
    EXPECT_TRUE(has(run.out, "worst in band of the design"));
  }
}

// A listed frequency the walk cannot reach (cos loses all precision): the
// design is written before the report's sweep, and the fault's report says
// where it went.
TEST(DesignOutputs, ADesignIsKeptWhenTheReportsSweepFaults) {
  const std::string problem = with_line(example("optimise-50-to-25"), 4, "3e35");
  TempDir dir;
  write_file(dir.file("tran.dat"), problem);
  const RunResult run = run_tran(
      dir.path(), {"--design", "--save-problem", "s.dat", "--json", "d.json", "--summary"});
  const std::string fault = "\r\nrun-time error M6205: MATH\r\n- cos: TLOSS error\r\n";
  EXPECT_EQ(run.status, 1);
  EXPECT_EQ(run.out, "");
  EXPECT_EQ(run.err, fault +
                         "tran: the design, made before the report's sweep, is kept in s.dat "
                         "(--save-problem) and d.json (--json, the design alone)\n");
  // The saved problem is the one the same design without that frequency saves.
  TempDir good;
  write_file(good.file("tran.dat"), with_line(example("optimise-50-to-25"), 4, "2000"));
  ASSERT_EQ(run_tran(good.path(), {"--design", "--save-problem", "s.dat"}).status, 0);
  const auto saved = read_file_if_exists(dir.file("s.dat"));
  ASSERT_TRUE(saved.has_value());
  EXPECT_EQ(with_line(*saved, 4, ""), with_line(read_file(good.file("s.dat")), 4, ""));
  // The JSON document says it holds the design alone.
  const json doc = json::parse(read_file(dir.file("d.json")));
  EXPECT_TRUE(doc.contains("partial"));
  EXPECT_EQ(doc["design"]["designed"], true);
  EXPECT_EQ(doc["structure"]["sections"].size(), 3u);
  EXPECT_FALSE(doc.contains("frequencies"));
  // Without a file to keep it, the report says the design is lost.
  const RunResult lost = run_tran(dir.path(), {"--design"});
  EXPECT_EQ(lost.err, fault +
                          "tran: the design was lost with the report's sweep: --save-problem "
                          "FILE keeps it before the sweep\n");
  // --check --design foresees it; the plain run's report keeps its form.
  const RunResult check = run_tran(dir.path(), {"--check", "--design"});
  EXPECT_TRUE(has(check.out,
                  "tran.dat: note: F(1) = 3e+35 MHz faults the report's sweep of the start (cos: "
                  "TLOSS error): the run will end there after the design"))
      << check.out;
  EXPECT_EQ(run_tran_with(with_line(problem, 1, "0 1500 2500")).err, fault);
}

// The saved problem's first record names every option that made it and the
// command that gives its tran1.dat again, which it does.
TEST(DesignOutputs, TheSavedProblemSaysHowToRepeatItsReport) {
  TempDir dir;
  write_file(dir.file("tran.dat"), example("field-50-to-150"));
  const RunResult run =
      run_tran(dir.path(), {"--design", "--model", "field", "--metal", "copper", "--min-gap", "0.5",
                            "--start", "chebyshev", "--save-problem", "s.dat"});
  ASSERT_EQ(run.status, 0) << run.err;
  const std::string saved = read_file(dir.file("s.dat"));
  const std::string first = saved.substr(0, saved.find('\r'));
  EXPECT_TRUE(has(first,
                  "written by tran --design --start chebyshev --min-gap 0.5 --model field "
                  "--metal copper from tran.dat; worst in band "))
      << first;
  const std::string again = "; its tran1.dat again: tran --model field --metal copper";
  ASSERT_TRUE(first.ends_with(again)) << first;
  TempDir replay;
  write_file(replay.file("tran.dat"), saved);
  const RunResult repeated = run_tran(replay.path(), {"--model", "field", "--metal", "copper"});
  ASSERT_EQ(repeated.status, 0) << repeated.err;
  EXPECT_EQ(repeated.report, run.report);
  // Without the metal the report differs: the header must name it.
  EXPECT_NE(run_tran(replay.path(), {"--model", "field"}).report, run.report);
}

// The return loss (dB) of a row of the summary's band table.
double row_db(const std::string& summary, const std::string& label) {
  std::smatch m;
  if (!std::regex_search(summary, m, std::regex(label + R"( +[0-9.]+ +([0-9.]+) )"))) {
    ADD_FAILURE() << "no row '" << label << "' in\n" << summary;
    return NAN;
  }
  return std::stod(m[1]);
}

// A start outside the limits is brought within them before the design: the
// summary gives both, and the design is never worse than the one within.
TEST(DesignOutputs, TheStartOfALimitedDesignIsTheStartWithinTheLimits) {
  TempDir dir;
  write_file(dir.file("tran.dat"), example("field-50-to-150"));
  const RunResult run = run_tran(
      dir.path(), {"--design", "--start", "chebyshev", "--min-inner-diameter", "2", "--summary"});
  ASSERT_EQ(run.status, 0) << run.err;
  const double start = row_db(run.out, "worst in band at the start");
  const double within = row_db(run.out, "  the start within the limits");
  const double design = row_db(run.out, "worst in band of the design");
  EXPECT_GT(start, design);  // the file's start lies outside the limits
  EXPECT_LE(within, design);
  EXPECT_TRUE(has(run.out,
                  "outside the limits at the start: section 2: inner diameter 1.0674 mm "
                  "is below --min-inner-diameter 2 mm by 932.6 um"))
      << run.out;
}

// Under either model the section table, the tolerance table and the JSON
// document give one inner diameter per section.
TEST(DesignOutputs, OneInnerDiameterPerSectionUnderEachModel) {
  for (const std::string model : {"classic", "field"}) {
    SCOPED_TRACE(model);
    TempDir dir;
    write_file(dir.file("tran.dat"), with_line(example("optimise-50-to-25"), 1, "0 1500 2500"));
    const RunResult run =
        run_tran(dir.path(), {"--model", model, "--summary", "--tolerance", "0.01,0.01",
                              "--samples", "20", "--json", "d.json"});
    ASSERT_EQ(run.status, 0) << run.err;
    const json doc = json::parse(read_file(dir.file("d.json")));
    for (int i = 1; i <= 3; ++i) {
      SCOPED_TRACE(i);
      std::smatch table, tolerance;
      ASSERT_TRUE(std::regex_search(
          run.out, table,
          std::regex("section " + std::to_string(i) + " +[0-9.]+ +[0-9.]+ +([0-9.]+)")));
      ASSERT_TRUE(std::regex_search(
          run.out, tolerance, std::regex("inner diameter " + std::to_string(i) + " +([0-9.]+)")));
      EXPECT_EQ(table[1], tolerance[1]);
      const double section = doc["structure"]["sections"][i - 1]["inner_diameter"].get<double>();
      bool found = false;
      for (const json& s : doc["tolerance"]["sensitivities"]) {
        if (s["dimension"] == "inner diameter " + std::to_string(i)) {
          EXPECT_DOUBLE_EQ(s["nominal"].get<double>(), section);
          found = true;
        }
      }
      EXPECT_TRUE(found);
    }
  }
}

// A limit the walk cannot follow is refused with a message about the limit.
TEST(DesignOutputs, ALimitBeyondTheWalkIsRefusedByName) {
  TempDir dir;
  write_file(dir.file("tran.dat"), example("optimise-50-to-25"));
  const RunResult run = run_tran(dir.path(), {"--design", "--min-length", "1e30"});
  EXPECT_EQ(run.status, 1);
  EXPECT_EQ(run.err,
            "tran.dat: the limits take the start where the walk cannot go (cos: TLOSS error): "
            "section 1: length 37.5000 mm is below --min-length 1e+30 mm by 1e+30 mm\r\n");
  EXPECT_FALSE(run.report.has_value());
}

// Runs one after another in one process (a script's, a test's): each says
// and writes what the same run alone in its process does, so nothing of a
// design (its mode line, worsts, notes, goal, the JSON document's design
// block, the saved problem's header, the picture's note) reaches a later run.
TEST(DesignOutputs, ARunInOneProcessKeepsNothingOfAnEarlierDesign) {
  const std::vector<std::string> later = {"--summary", "--json", "l.json", "--save-problem",
                                          "l.dat",     "--plot", "l.svg"};
  const std::vector<std::vector<std::string>> earlier = {
      {"--design", "--summary", "--round", "0.01"},
      {"--start", "chebyshev", "--min-length", "1", "--summary"},
      {"--design=shortest", "--goal", "60", "--max-total-length", "60", "--summary"},
  };
  const auto files = [](const TempDir& dir) {
    std::string text;
    for (const char* name : {"tran1.dat", "l.json", "l.dat", "l.svg"}) {
      text += std::string(name) + ":\n" + read_file_if_exists(dir.file(name)).value_or("none");
    }
    return text;
  };
  for (const auto& first : earlier) {
    SCOPED_TRACE(first[0] + " " + first[1]);
    TempDir alone_first, alone_later, together;
    for (const TempDir* dir : {&alone_first, &alone_later, &together}) {
      write_file(dir->file("tran.dat"), example("optimise-50-to-25"));
    }
    const RunResult expected_first = run_tran(alone_first.path(), first);
    const RunResult expected_later = run_tran(alone_later.path(), later);
    ASSERT_EQ(expected_later.status, 0) << expected_later.err;
    const InProcessRun got_first = run_command_line_in_process(together.path(), first);
    EXPECT_EQ(got_first.status, expected_first.status);
    EXPECT_EQ(got_first.out, expected_first.out);
    EXPECT_EQ(got_first.err, expected_first.err);
    const InProcessRun got_later = run_command_line_in_process(together.path(), later);
    EXPECT_EQ(got_later.status, 0) << got_later.err;
    EXPECT_EQ(got_later.out, expected_later.out);
    EXPECT_EQ(got_later.err, expected_later.err);
    EXPECT_EQ(files(together), files(alone_later));
  }
}

}  // namespace
}  // namespace tran::testing
