// The design mode's figures in the JSON document, read back: the same figures
// as the summary's, the design never worse than its start, its continuous
// worst at least the worst the dense sweep samples; no design object for a
// run without the design mode.
#include <gtest/gtest.h>

#include <cstdio>
#include <nlohmann/json.hpp>
#include <regex>
#include <string>
#include <vector>

#include "tests/support/test_support.h"

namespace tran {
namespace {

using nlohmann::json;

// The run, and its JSON document's text ("" when it wrote none).
testing::RunResult run_with_json(const std::string& example, const std::vector<std::string>& args,
                                 std::string& json_text) {
  testing::TempDir dir;
  testing::write_file(
      dir.file("tran.dat"),
      testing::read_file(testing::source_dir() + "/examples/" + example + "/tran.dat"));
  testing::RunResult run = testing::run_tran(dir.path(), args);
  json_text = testing::read_file_if_exists(dir.file("out.json")).value_or("");
  return run;
}

std::string fixed(double x, int decimals) {
  char text[32];
  std::snprintf(text, sizeof text, "%.*f", decimals, x);
  return text;
}

// |S11| and return loss of the summary's row `label`.
std::pair<std::string, std::string> summary_row(const std::string& text, const std::string& label) {
  const std::regex row(label + " +([0-9.]+) +([0-9.]+)");
  std::smatch match;
  if (!std::regex_search(text, match, row)) return {"(none)", "(none)"};
  return {match[1].str(), match[2].str()};
}

TEST(DesignJson, FiguresAreTheSummarysAndHoldTheirBounds) {
  std::string text;
  const testing::RunResult run =
      run_with_json("optimise-50-to-25", {"--design", "--summary", "--json", "out.json"}, text);
  ASSERT_EQ(run.status, 0) << run.err;
  const json doc = json::parse(text);
  ASSERT_TRUE(doc.contains("design")) << text;
  const json& d = doc["design"];
  EXPECT_EQ(d["designed"], true);
  EXPECT_EQ(d["method"], "minimax");
  EXPECT_EQ(d["start"], "file");

  std::smatch starts;
  ASSERT_TRUE(std::regex_search(run.out, starts, std::regex("from ([0-9]+) starts")));
  EXPECT_EQ(d["starts"].get<int>(), std::stoi(starts[1].str()));

  const std::pair<std::string, const char*> rows[] = {
      {"worst in band at the start", "start_worst"},
      {"worst in band of the design", "design_worst"}};
  for (const auto& [label, key] : rows) {
    SCOPED_TRACE(label);
    const auto [magnitude, return_loss] = summary_row(run.out, label);
    EXPECT_EQ(fixed(d[key]["s11"].get<double>(), 5), magnitude);
    EXPECT_EQ(fixed(d[key]["return_loss"].get<double>(), 2), return_loss);
  }
  const double start = d["start_worst"]["s11"].get<double>();
  const double design = d["design_worst"]["s11"].get<double>();
  EXPECT_LE(design, start);
  // The continuous worst of the band is at least the worst of its samples.
  EXPECT_GE(design, doc["band"]["dense_worst"]["s11"].get<double>());
}

TEST(DesignJson, NoDesignObjectWithoutTheDesignMode) {
  std::string text;
  const testing::RunResult run =
      run_with_json("quarter-wave-50-to-25", {"--json", "out.json"}, text);
  ASSERT_EQ(run.status, 0) << run.err;
  const json doc = json::parse(text);
  ASSERT_TRUE(doc.is_object());
  EXPECT_FALSE(doc.contains("design"));
}

}  // namespace
}  // namespace tran
