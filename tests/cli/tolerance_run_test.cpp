// --tolerance, --json and their errors in whole runs of the built program:
// the report beside the summary, the JSON document read back, the same bytes
// on any number of threads, and the usage errors that touch no file.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <functional>
#include <nlohmann/json.hpp>
#include <regex>
#include <set>
#include <string>
#include <vector>

#include "tests/support/test_support.h"

namespace tran {
namespace {

using nlohmann::json;
using testing::RunResult;

// Reads from the source tree, so the problem text is the same whatever folder the test is started
// in.
std::string example(const std::string& name) {
  return testing::read_file(testing::source_dir() + "/examples/" + name + "/tran.dat");
}

// The report stored beside the example. Tests compare it byte for byte, so an option that changed
// even a line ending in tran1.dat would show.
std::string expected_report(const std::string& name) {
  return testing::read_file(testing::source_dir() + "/examples/" + name + "/tran1.dat");
}

// Each call works in a folder of its own that the caller never sees, so whatever a test wants from
// it has to come back in the result. The JSON file is therefore appended to `out` behind a marker
// line, and one string then carries both outputs.
RunResult run_example(const std::string& name, const std::vector<std::string>& args,
                      const testing::Environment& environment = {}) {
  testing::TempDir dir;
  testing::write_file(dir.file("tran.dat"), example(name));
  RunResult run = testing::run_tran(dir.path(), args, environment);
  // A run that wrote no out.json leaves `out` as the program printed it, without the marker. The
  // cases with `--json -` or a failing path rely on that.
  if (const auto json_file = testing::read_file_if_exists(dir.file("out.json"))) {
    run.out += "\n--- out.json ---\n" + *json_file;
  }
  return run;
}

// The first number after `label` at the start of a line of `text`.
std::string figure(const std::string& text, const std::string& label) {
  // The label goes into the pattern as it is, so a character special to regular expressions would
  // act as one. At least one space must separate it from the number, and group 2 is the number.
  // With no match the caller gets "(none)", which shows up readably in a failed comparison.
  const std::regex pattern("(^|\\n)" + label + " +([-0-9.]+)");
  std::smatch match;
  return std::regex_search(text, match, pattern) ? match[2].str() : "(none)";
}

// Rounds as text, so a figure of the document can be compared with the printed one without a
// tolerance: 20.456 gives "20.46".
std::string two_decimals(double x) {
  char text[32];
  std::snprintf(text, sizeof text, "%.2f", x);
  return text;
}

TEST(ToleranceRun, ReportJsonAndSummaryAgree) {
  const RunResult run = run_example(
      "optimise-50-to-25",
      {"--summary", "--tolerance", "0.02,0.02,0.02", "--samples", "200", "--json", "out.json"});
  ASSERT_EQ(run.status, 0) << run.err;
  EXPECT_EQ(run.err, "");
  EXPECT_EQ(run.report, expected_report("optimise-50-to-25"));
  const std::size_t split = run.out.find("\n--- out.json ---\n");
  ASSERT_NE(split, std::string::npos);
  const std::string text = run.out.substr(0, split);
  // The marker is 18 characters long: 16 visible ones and a newline on either side. Whoever
  // changes it in run_example has to change this number at each place that splits the output.
  const json doc = json::parse(run.out.substr(split + 18));

  // The nominal is the summary's worst of the dense sweep, to the bit.
  const std::regex dense("worst of 1001 points +[0-9.]+ +([0-9.]+)");
  std::smatch match;
  ASSERT_TRUE(std::regex_search(text, match, dense));
  EXPECT_EQ(figure(text, "nominal"), match[1].str());
  const json& t = doc["tolerance"];
  // Compared unrounded: both places must hold the same double, not merely two values that print
  // alike.
  EXPECT_EQ(t["nominal"]["return_loss"], doc["band"]["dense_worst"]["return_loss"]);
  EXPECT_EQ(two_decimals(t["nominal"]["return_loss"].get<double>()), match[1].str());

  // The report's figures are the document's, rounded.
  EXPECT_EQ(figure(text, "worst sample"), two_decimals(t["worst"].get<double>()));
  EXPECT_EQ(figure(text, "median"), two_decimals(t["median"].get<double>()));
  EXPECT_EQ(t["samples"], 200);
  EXPECT_EQ(t["goal"], 20.0);
  const double yield = t["yield"].get<double>();
  // Exact equality: 150 passed samples of 200 must give 0.75, and other quotients must survive
  // being written to JSON and read back.
  EXPECT_EQ(yield, t["passed"].get<double>() / 200);
  EXPECT_LE(t["yield_interval"][0].get<double>(), yield);
  EXPECT_GE(t["yield_interval"][1].get<double>(), yield);
  // A larger return loss is the better one, so the worst sample is the smallest figure and the
  // percentiles rise from there to the median.
  EXPECT_LE(t["worst"].get<double>(), t["percentile_1"].get<double>());
  EXPECT_LE(t["percentile_1"].get<double>(), t["percentile_10"].get<double>());
  EXPECT_LE(t["percentile_10"].get<double>(), t["median"].get<double>());

  // Seven dimensions (3 lengths, 3 inner diameters, the outer one), costliest
  // first, each cost the nominal less the figure at the limit.
  const json& s = t["sensitivities"];
  ASSERT_EQ(s.size(), 7u);
  for (std::size_t k = 0; k < s.size(); ++k) {
    EXPECT_DOUBLE_EQ(s[k]["cost"].get<double>(), t["nominal"]["return_loss"].get<double>() -
                                                     s[k]["worst"]["return_loss"].get<double>());
    if (k > 0) {
      // Equal costs may stand in either order; only a rise from one entry to the next fails.
      EXPECT_GE(s[k - 1]["cost"].get<double>(), s[k]["cost"].get<double>());
    }
  }
  // The summary's structure and frequency table in the document.
  EXPECT_EQ(doc["model"], "classic");
  EXPECT_EQ(doc["structure"]["sections"].size(), 3u);
  EXPECT_EQ(doc["frequencies"].size(), 5u);
  EXPECT_EQ(doc["band"]["dense_worst"]["points"], 1001);
}

TEST(ToleranceRun, SameBytesOnAnyNumberOfThreadsAndJsonAloneOnTheStandardOutput) {
  const std::vector<std::string> args = {
      "--tolerance", "0.01,0.02,0.01", "--samples", "150",    "--seed",
      "7",           "--goal",         "30",        "--json", "out.json"};
  const RunResult one = run_example("two-section-50-to-100", args, {{"TRAN_THREADS", "1"}});
  ASSERT_EQ(one.status, 0) << one.err;
  for (const char* threads : {"2", "5"}) {
    const RunResult many = run_example("two-section-50-to-100", args, {{"TRAN_THREADS", threads}});
    // `out` holds the text report and the JSON file together, so this one comparison covers both.
    EXPECT_EQ(many.out, one.out) << threads;
  }
  EXPECT_NE(one.out.find("yield at 30 dB"), std::string::npos);

  const RunResult piped =
      run_example("two-section-50-to-100", {"--tolerance", "0.01,0.02,0.01", "--samples", "150",
                                            "--seed", "7", "--goal", "30", "--json", "-"});
  ASSERT_EQ(piped.status, 0) << piped.err;
  const json doc = json::parse(piped.out);  // nothing but the document
  const std::size_t split = one.out.find("\n--- out.json ---\n");
  // Compared as parsed values, so layout does not matter. The piped run sets no TRAN_THREADS,
  // which also checks the default thread count against one thread.
  EXPECT_EQ(doc, json::parse(one.out.substr(split + 18)));
}

// The document describes itself: its schema's version, a unit for every
// quantity, the model with its metal, the workshop limits, the tolerance
// distribution and the band's insertion loss, which is the least and the most
// of -20 log10 |S21| over the band's points as the frequencies give them.
TEST(ToleranceRun, TheJsonDocumentDescribesItself) {
  std::vector<std::string> args = {
      "--model",   "field", "--metal", "copper",           "--tolerance", "0.01,0.01",
      "--samples", "20",    "--sweep", "10000:14000:1001", "--json",      "out.json"};
  // The option is passed only where TRAN_HAVE_DESIGN is nonzero; otherwise the document must give
  // the limit as null, as expected below.
  if (TRAN_HAVE_DESIGN) args.insert(args.end(), {"--min-length", "1.5"});
  const RunResult run = run_example("field-50-to-150", args);
  ASSERT_EQ(run.status, 0) << run.err;
  const json doc = json::parse(run.out.substr(run.out.find("\n--- out.json ---\n") + 18));
  EXPECT_EQ(doc["schema_version"], 1);
  EXPECT_EQ(doc["model"], "field");
  EXPECT_EQ(doc["metal"], "copper");
  EXPECT_EQ(doc["conductivity"], 5.8e7);
  EXPECT_EQ(doc["workshop_limits"]["min_length"], TRAN_HAVE_DESIGN ? json(1.5) : json(nullptr));
  EXPECT_EQ(doc["workshop_limits"]["min_gap"], nullptr);
  EXPECT_EQ(doc["tolerance"]["distribution"], "uniform");
  // Every number has a unit, or is one of the counts.
  const json& units = doc["units"];
  const std::set<std::string> counts = {"junction", "section", "points", "samples",       "seed",
                                        "failed",   "passed",  "starts", "schema_version"};
  // A std::function because the lambda calls itself by name. Array elements are visited under the
  // array's own key, so both numbers of an "S21" pair need a unit for "S21". Strings and nulls
  // need none.
  const std::function<void(const json&, const std::string&)> visit = [&](const json& node,
                                                                         const std::string& key) {
    if (node.is_number()) {
      EXPECT_TRUE(units.contains(key) || counts.contains(key)) << key << " has no unit";
    }
    if (node.is_object()) {
      for (const auto& [k, v] : node.items()) {
        // The table of units is not itself searched for quantities.
        if (k != "units") visit(v, k);
      }
    }
    if (node.is_array()) {
      for (const json& v : node) visit(v, key);
    }
  };
  visit(doc, "");
  EXPECT_EQ(units["frequency"], "MHz");
  EXPECT_EQ(units["capacitance"], "F");
  double least = 1e300, most = -1e300;
  for (const json& row : doc["frequencies"]) {
    const double re = row["S21"][0], im = row["S21"][1];
    // The modulus is narrowed to single precision before the logarithm. That shifts the loss by
    // about 5e-7 dB at most, well within the 1e-5 allowed below. A modulus of 0.9 gives about
    // 0.915 dB.
    const double loss = -20 * std::log10(static_cast<float>(std::hypot(re, im)));
    least = std::min(least, loss);
    most = std::max(most, loss);
  }
  const json& loss = doc["band"]["insertion_loss"];
  // With copper every point must lose something, so |S21| stays below 1 over the whole band. If
  // there were no rows, `least` would still be 1e300 and the comparison after this one would fail.
  EXPECT_GT(least, 0);
  EXPECT_NEAR(loss["least"].get<double>(), least, 1e-5);
  EXPECT_NEAR(loss["most"].get<double>(), most, 1e-5);
  // Without the conductor loss there is none to give.
  const RunResult lossless = run_example("field-50-to-150", {"--json", "out.json"});
  const json plain =
      json::parse(lossless.out.substr(lossless.out.find("\n--- out.json ---\n") + 18));
  // The keys stay in the document with null values.
  EXPECT_EQ(plain["band"]["insertion_loss"], nullptr);
  EXPECT_EQ(plain["metal"], nullptr);
  EXPECT_EQ(plain["conductivity"], nullptr);
}

TEST(ToleranceRun, ErrorsByTable) {
  struct Case {
    const char* what;
    std::string example;
    std::vector<std::string> args;
    int status;
    std::string err;  // the first line of the standard error
    // Status 2 comes with no report, status 1 with a complete one: those failures must not cost
    // the user the plain result.
    bool report;      // tran1.dat written (as without options)
  };
  // In the touching case the length tolerance is 0 and the diameter alone decides: 4.26485 + 2.8 =
  // 7.06485 mm, more than the outer 7 mm.
  const Case cases[] = {
      {"no outer diameter",
       "optimise-masked",
       {"--tolerance", "0.01,0.01"},
       2,
       "tran: --tolerance needs an outer diameter: tran.dat has DIAM1 = 0, and the inner "
       "diameters to machine are DIAM1 exp(-Z/60)",
       false},
      {"bad value",
       "quarter-wave-50-to-25",
       {"--tolerance", "0.01,x"},
       2,
       "tran: invalid --tolerance '0.01,x': DIAMETER_MM 'x' is not a number",
       false},
      {"negative",
       "quarter-wave-50-to-25",
       {"--tolerance", "-1,0"},
       2,
       "tran: invalid --tolerance '-1,0': LENGTH_MM must not be negative",
       false},
      {"missing value",
       "quarter-wave-50-to-25",
       {"--tolerance"},
       2,
       "tran: option '--tolerance' requires an argument",
       false},
      {"inner touches outer",
       "quarter-wave-50-to-25",
       {"--tolerance", "0,2.8"},
       1,
       "tran: --tolerance: section 2: the inner diameter 4.26485 mm +2.8 mm can touch the outer "
       "diameter 7 mm",
       true},
      {"no band",
       "single-junction",
       {"--tolerance", "0,0,0.01"},
       1,
       "tran: --tolerance: no band: FMIN = 0 MHz is not below FMAX = 0 MHz",
       true},
      {"json not written",
       "quarter-wave-50-to-25",
       {"--json", "no/such/folder/out.json"},
       1,
       "tran: cannot write no/such/folder/out.json: No such file or directory",
       true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    const RunResult run = run_example(c.example, c.args);
    EXPECT_EQ(run.status, c.status);
    // Without a newline find gives npos and the whole text is compared, so an empty standard error
    // fails here with a plain mismatch.
    EXPECT_EQ(run.err.substr(0, run.err.find('\n')), c.err);
    if (c.status == 2) {
      EXPECT_NE(run.err.find("Try 'tran --help'."), std::string::npos);
      EXPECT_EQ(run.out, "");
    }
    EXPECT_EQ(run.report.has_value(), c.report);
    if (c.report) {
      EXPECT_EQ(*run.report, expected_report(c.example));
    }
  }
}

}  // namespace
}  // namespace tran
