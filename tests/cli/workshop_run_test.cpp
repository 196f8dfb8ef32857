// The workshop's outputs in whole runs of the built program: --round's
// figures against runs of the rounded and the unrounded part, the part's
// table, JSON and drawing agreeing, the tolerance options, their usage
// errors, and no progress on an output that is no terminal.
#include <gtest/gtest.h>

#include <cmath>
#include <nlohmann/json.hpp>
#include <regex>
#include <string>
#include <vector>

#include "tests/support/test_support.h"
#include "tests/support/xml_tree.h"

namespace tran {
namespace {

using nlohmann::json;
using testing::RunResult;
using testing::TempDir;

// The tests copy this text into a TempDir before a run, so the files the program writes land there
// and not in the source tree.
std::string example(const std::string& name) {
  return testing::read_file(testing::source_dir() + "/examples/" + name + "/tran.dat");
}

// |S11| of the first row that starts with `label` (the summary's columns).
std::string s11_of(const std::string& text, const std::string& label) {
  // The label goes into the pattern unescaped, so it must hold no regex metacharacters. Group 1 is
  // the row's start and the figure is group 2; the digits come back as text, so that comparisons
  // are of what was printed. "(none)" can equal no figure.
  const std::regex pattern("(^|\\n)" + label + " +([0-9.]+)");
  std::smatch match;
  return std::regex_search(text, match, pattern) ? match[2].str() : "(none)";
}

// Brings a JSON double to the summary's five printed decimals, so that the two can be compared as
// text: 0.0312349 becomes "0.03123".
std::string five_decimals(double x) {
  char text[32];
  std::snprintf(text, sizeof text, "%.5f", x);
  return text;
}

// Three directories keep the runs apart: the part as found, the same part rounded, and a run of
// the problem that the rounded run saved.
TEST(RoundRun, FiguresBeforeAndAfterAreThoseOfTheUnroundedAndTheRoundedPart) {
  TempDir plain, rounded, again;
  testing::write_file(plain.file("tran.dat"), example("optimise-50-to-25"));
  testing::write_file(rounded.file("tran.dat"), example("optimise-50-to-25"));
  const RunResult unrounded = testing::run_tran(plain.path(), {"--summary"});
  // One run writes the summary, saved problem, JSON and drawing, so whatever disagrees below
  // disagrees about the same part.
  const RunResult run = testing::run_tran(
      rounded.path(), {"--summary", "--round", "0.05", "--save-problem", "saved.dat", "--json",
                       "out.json", "--drawing", "part.svg"});
  ASSERT_EQ(run.status, 0) << run.err;
  EXPECT_EQ(run.err, "");
  // The reference run knows nothing of --round, so its final worst must be the rounded run's
  // figure from before the rounding, to the last printed digit.
  EXPECT_EQ(s11_of(run.out, "before rounding"), s11_of(unrounded.out, "worst of 1001 points"));
  // The run's final structure is the rounded part: its summary, its report
  // and a run of its saved problem all say so.
  const std::string after = s11_of(run.out, "after rounding");
  EXPECT_EQ(after, s11_of(run.out, "worst of 1001 points"));
  // Without this check a rounding that changed nothing would pass the two comparisons above.
  EXPECT_NE(after, s11_of(run.out, "before rounding"));
  // The second run gets no --round: the rounded values must stand in the saved file itself for its
  // figure and its whole report to match.
  testing::write_file(again.file("tran.dat"), testing::read_file(rounded.file("saved.dat")));
  const RunResult saved = testing::run_tran(again.path(), {"--summary"});
  EXPECT_EQ(s11_of(saved.out, "worst of 1001 points"), after);
  EXPECT_EQ(saved.report, run.report);

  const json doc = json::parse(testing::read_file(rounded.file("out.json")));
  EXPECT_EQ(five_decimals(doc["rounding"]["before"]["s11"].get<double>()),
            s11_of(run.out, "before rounding"));
  EXPECT_EQ(five_decimals(doc["rounding"]["after"]["s11"].get<double>()), after);
  // An exact comparison: the step must read back as the double nearest 0.05. One that had gone
  // through single precision would be about 0.05000000075 and fail.
  EXPECT_EQ(doc["rounding"]["step"], 0.05);
  EXPECT_FALSE(doc["rounding"].contains("at_once"));
  const json& part = doc["part"];
  EXPECT_EQ(part["reference_face"], "input");
  // Running sum of the section lengths, against which each section's end position and finally the
  // total length are checked.
  double position = 0;
  const std::string svg = testing::read_file(rounded.file("part.svg"));
  for (const json& section : part["sections"]) {
    position += section["length"].get<double>();
    const double to = section["to"].get<double>(), d = section["inner_diameter"].get<double>();
    EXPECT_NEAR(to, position, 1e-9);
    for (const double figure : {to, d}) {
      // The nearest multiple of the step must be the figure itself: 37.48 / 0.05 = 749.6 goes to
      // 750, so 37.5, and fails by 0.02, while 1e-5 leaves room for small errors of
      // representation. End positions are tested rather than lengths, so an error that adds up
      // along the part would show.
      EXPECT_NEAR(figure, std::nearbyint(figure / 0.05) * 0.05, 1e-5) << "on the grid";
    }
    // The summary's table and the drawing give the same figures.
    char row[160];
    const std::string label = "section " + std::to_string(section["section"].get<int>());
    // The widths repeat the table's columns, and the search is for the exact text, so a change to
    // the table's layout has to be made here too. A row takes 67 characters unless a figure
    // outgrows its column.
    std::snprintf(row, sizeof row, "%-14s%12.2f%12.2f%12.2f%17.2f", label.c_str(),
                  section["from"].get<double>(), to, section["length"].get<double>(), d);
    EXPECT_NE(run.out.find(row), std::string::npos) << row;
    char diameter[32];
    // The two escaped bytes are the diameter sign in UTF-8. A hex escape takes in every hex digit
    // that follows it, so the second one ends here only because a percent sign comes next.
    std::snprintf(diameter, sizeof diameter, "\xC3\x98%.2f", d);
    EXPECT_NE(svg.find(diameter), std::string::npos) << diameter;
  }
  EXPECT_NEAR(part["total_length"].get<double>(), position, 1e-9);

  // The drawing: one group per layer, the title block with the part's origin.
  const testing::XmlElement root = testing::parse_xml(svg);
  for (const char* layer : {"INNER_CONDUCTOR", "BORE", "AXIS", "DIAMETERS",
                            "POSITIONS_FROM_INPUT_FACE", "TITLE_BLOCK"}) {
    // Exactly one group must carry the layer's id: a missing layer gives 0 and a repeated one 2.
    EXPECT_EQ(root.find_all([&](const testing::XmlElement& e) {
                    return e.name == "g" && e.attribute("id") == layer;
                  })
                  .size(),
              1u)
        << layer;
  }
  const std::string text = root.all_text();
  EXPECT_NE(text.find("made by: tran --summary --round 0.05"), std::string::npos);
  EXPECT_NE(text.find("(classic model)"), std::string::npos);
  EXPECT_NE(text.find("machining grid: 0.05 mm"), std::string::npos);
  EXPECT_NE(text.find("units: mm"), std::string::npos);
  EXPECT_NE(testing::read_file(rounded.file("saved.dat")).find("on a grid of 0.05 mm"),
            std::string::npos);
}

// The refused rounding gives status 1 and a message, yet the run still delivers its report and its
// saved problem, both with the unrounded values.
TEST(RoundRun, ADiameterThatRoundsToNothingLeavesEveryValueAsItWas) {
  // 400 ohm in 7 mm line: an inner diameter of 0.0089 mm, 0 on a grid of 0.05.
  const std::string problem =
      "0 1000 2000\n0.1 0.5 0.001 20 5\n50 60 1 1 7\n1500\n30 0\n400 0\n0\n";
  // The diameter comes from 7 * exp(-400 / 60) = 0.0089 mm, which is 0.18 of a grid step, so the
  // nearest multiple is 0.
  TempDir plain, rounded;
  testing::write_file(plain.file("tran.dat"), problem);
  testing::write_file(rounded.file("tran.dat"), problem);
  const RunResult unrounded = testing::run_tran(plain.path());
  const RunResult run =
      testing::run_tran(rounded.path(), {"--round", "0.05", "--save-problem", "saved.dat"});
  EXPECT_EQ(run.status, 1);
  EXPECT_EQ(run.err,
            "tran: --round: section 1: the inner diameter 0.00890844 mm rounds to 0 mm, nothing; "
            "the values are left as they were\n");
  EXPECT_EQ(run.report, unrounded.report);
  const std::string saved = testing::read_file(rounded.file("saved.dat"));
  // The successful run's saved file names its grid; here no such note may claim a rounding that
  // did not happen.
  EXPECT_EQ(saved.find("grid"), std::string::npos);
  EXPECT_NE(saved.find("400 0"), std::string::npos) << saved;
}

// Both runs share the base options, so the higher yield asked for below comes from the three
// options that only the second run adds.
TEST(ToleranceOptions, DistributionFromTheFaceEccentricityInReportAndDocument) {
  TempDir dir;
  testing::write_file(dir.file("tran.dat"), example("optimise-50-to-25"));
  // The 33 dB in the pattern is the --goal of the base options, and the two must change together.
  // Output without that row gives -1, below every real percentage.
  const auto yield_of = [](const std::string& out) {
    const std::regex pattern("yield at 33 dB +([0-9.]+)%");
    std::smatch match;
    return std::regex_search(out, match, pattern) ? std::stod(match[1].str()) : -1.0;
  };
  const std::vector<std::string> base = {"--tolerance", "0.02,0.02,0.02", "--goal",
                                         "33",          "--samples",      "2000"};
  const RunResult uniform = testing::run_tran(dir.path(), base);
  std::vector<std::string> args = base;
  args.insert(args.end(), {"--distribution", "normal", "--length-tolerance", "from-face",
                           "--eccentricity", "0.05", "--json", "out.json"});
  const RunResult normal = testing::run_tran(dir.path(), args);
  ASSERT_EQ(normal.status, 0) << normal.err;
  // rfind with position 0 can match only at the very start, so this is a test of the prefix:
  // nothing may be printed ahead of the heading.
  EXPECT_EQ(uniform.out.rfind("tolerance analysis: lengths +-0.02 mm, inner diameters +-0.02 mm, "
                              "outer diameter +-0.02 mm, each uniform\n",
                              0),
            0u);
  EXPECT_EQ(normal.out.rfind("tolerance analysis: step positions from the input face +-0.02 mm, "
                             "inner diameters +-0.02 mm, outer diameter +-0.02 mm, inner "
                             "conductor off the axis by up to 0.05 mm, each normal (the "
                             "tolerance 3 sigma)\nwarning: an eccentric inner conductor excites "
                             "TE11",
                             0),
            0u)
      << normal.out;
  // A third of the uniform band's spread: far more parts keep the goal.
  EXPECT_GT(yield_of(normal.out), yield_of(uniform.out) + 5);
  // A progress line redrawn in place would leave a carriage return or an escape character in the
  // captured output.
  for (const std::string& out : {uniform.out, normal.out}) {
    EXPECT_EQ(out.find('\r'), std::string::npos) << "no progress when the output is no terminal";
    EXPECT_EQ(out.find('\x1b'), std::string::npos);
  }
  // The leading newline ties the name to the start of a row. With from-face the rows are step
  // positions, as in the heading, and not section lengths.
  EXPECT_NE(normal.out.find("\nposition 3 "), std::string::npos);
  EXPECT_NE(normal.out.find("\neccentricity 1 "), std::string::npos);
  const json t = json::parse(testing::read_file(dir.file("out.json")))["tolerance"];
  EXPECT_EQ(t["distribution"], "normal");
  EXPECT_EQ(t["lengths_toleranced"], "positions");
  EXPECT_EQ(t["eccentricity"], 0.05);
}

// Each bad command line must end with status 2, the exact message with the hint after it, and no
// report.
TEST(WorkshopOptions, UsageErrorsTouchNothing) {
  struct Case {
    std::vector<std::string> args;
    std::string error;
  };
  // The cases cover values out of range or unknown, options that need --tolerance, options that
  // --check excludes, and two outputs given one file name. For --round, 0 itself is already
  // outside the range.
  const Case cases[] = {
      {{"--drawing", "part.png"},
       "invalid --drawing 'part.png': expected a file ending in .svg or .dxf"},
      {{"--round", "0"},
       "invalid --round '0': expected a grid in millimetres above 0 and at most 10"},
      {{"--round", "x"},
       "invalid --round 'x': expected a grid in millimetres above 0 and at most 10"},
      {{"--tolerance", "0.01,0.01", "--distribution", "cauchy"},
       "invalid --distribution 'cauchy': expected uniform or normal"},
      {{"--distribution", "normal"}, "--distribution needs --tolerance"},
      {{"--length-tolerance", "from-face"}, "--length-tolerance needs --tolerance"},
      {{"--tolerance", "0.01,0.01", "--length-tolerance", "face"},
       "invalid --length-tolerance 'face': expected sections or from-face"},
      {{"--eccentricity", "0.1"}, "--eccentricity needs --tolerance"},
      {{"--tolerance", "0.01,0.01", "--eccentricity", "-1"},
       "invalid --eccentricity '-1': expected a number of millimetres, 0 or more"},
      {{"--check", "--drawing", "a.svg"}, "--check does not combine with --drawing"},
      {{"--check", "--round", "0.01"}, "--check does not combine with --round"},
      {{"--drawing", "tran1.dat.svg", "--plot", "tran1.dat.svg"},
       "--drawing and --plot name the same file"},
  };
  for (const Case& c : cases) {
    // A new directory for each case, so a report found there can only come from that case's run.
    TempDir dir;
    testing::write_file(dir.file("tran.dat"), example("optimise-50-to-25"));
    const RunResult run = testing::run_tran(dir.path(), c.args);
    EXPECT_EQ(run.status, 2) << c.error;
    // The whole of the error output is compared, so a second message or a warning would fail as
    // well.
    EXPECT_EQ(run.err, "tran: " + c.error + "\nTry 'tran --help'.\n");
    EXPECT_FALSE(run.report.has_value()) << c.error;
  }
  // No outer diameter to draw the part in: refused before the run.
  TempDir dir;
  testing::write_file(dir.file("tran.dat"), example("transition-50-to-75"));
  // The option is well formed here; it is the problem file, with DIAM1 = 0, that makes the drawing
  // impossible. The status is still that of a usage error.
  const RunResult run = testing::run_tran(dir.path(), {"--drawing", "a.dxf"});
  EXPECT_EQ(run.status, 2);
  EXPECT_EQ(run.err.rfind("tran: --drawing needs an outer diameter: tran.dat has DIAM1 = 0", 0), 0u)
      << run.err;
  EXPECT_FALSE(run.report.has_value());
}

}  // namespace
}  // namespace tran
