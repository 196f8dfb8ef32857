// One RunResults per run: the figures the summary, the JSON document, the
// picture and the Touchstone file share are computed once, from one value,
// and every output shows that value. A model that counts what it is asked
// shows the once; the outputs read back show the same figure.
#include "output/run_results.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <map>
#include <memory>
#include <nlohmann/json.hpp>
#include <set>
#include <sstream>
#include <string>

#include "output/design_summary.h"
#include "output/exports.h"
#include "output/json_report.h"
#include "structure/problem_state.h"
#include "structure/response.h"
#include "structure/sweep_frequencies.h"
#include "tests/support/test_support.h"

namespace tran::testing {
namespace {

// The run's model, counting the group delays and the objective's band
// points it is asked for.
class CountingModel : public CircuitModel {
 public:
  explicit CountingModel(ModelKind kind) : inner_(make_circuit_model(kind)) {}

  ModelKind kind() const override { return inner_->kind(); }
  const char* name() const override { return inner_->name(); }
  const char* note() const override { return inner_->note(); }
  void check_input() const override { inner_->check_input(); }
  TwoPort response(const Structure& s, real F) override { return inner_->response(s, F); }
  double band_point_frequency(int M) const override { return inner_->band_point_frequency(M); }
  real band_point_reflection(int M, const RealArray10& PAR, const RealArray10& DPAR) override {
    ++band_points[M];
    return inner_->band_point_reflection(M, PAR, DPAR);
  }
  double step_capacitance(real Z1, real Z2, real D) const override {
    return inner_->step_capacitance(Z1, Z2, D);
  }
  double inner_diameter(double Z, double D) const override { return inner_->inner_diameter(Z, D); }
  double group_delay(const Structure& s, double F) const override {
    ++delays[F];
    return inner_->group_delay(s, F);
  }
  double conductivity() const override { return inner_->conductivity(); }
  std::shared_ptr<const TrialObjective> objective() const override { return inner_->objective(); }
  std::unique_ptr<SampledBand> sampled_band() const override { return inner_->sampled_band(); }
  SmoothPhysics smooth_physics() const override { return inner_->smooth_physics(); }
  double wave_speed() const override { return inner_->wave_speed(); }
  double electrical_degrees(int i, double length, double F) const override {
    return inner_->electrical_degrees(i, length, F);
  }
  bool plain_geometry() const override { return inner_->plain_geometry(); }
  const PartGeometry& geometry() const override { return inner_->geometry(); }
  double inner_diameter_of_line(const Structure& s, int i) const override {
    return inner_->inner_diameter_of_line(s, i);
  }
  double outer_diameter_of_line(const Structure& s, int i) const override {
    return inner_->outer_diameter_of_line(s, i);
  }
  double junction_capacitance(const Structure& s, int j) const override {
    return inner_->junction_capacitance(s, j);
  }

  mutable std::map<double, int> delays;  // calls of group_delay by frequency (MHz)
  std::map<int, int> band_points;        // calls of band_point_reflection by point

 private:
  std::unique_ptr<CircuitModel> inner_;
};

std::string text(const char* format, double value) {
  char buffer[100];
  std::snprintf(buffer, sizeof buffer, format, value);
  return buffer;
}

std::string line_with(const std::string& text, const std::string& part) {
  std::istringstream in(text);
  for (std::string line; std::getline(in, line);) {
    if (line.find(part) != std::string::npos) return line;
  }
  return "";
}

// Runs the bundled example `name` under `kind`: the problem state then holds
// its final structure, as when the outputs are written.
void run_example(const std::string& name, ModelKind kind = ModelKind::classic) {
  const InProcessRun run =
      run_in_process(read_file(source_dir() + "/examples/" + name + "/tran.dat"), kind);
  ASSERT_EQ(run.status, 0) << run.err;
}

struct AllOutputs {
  std::string summary, json, touchstone, picture, err;
};

// The summary, the JSON document, the Touchstone file and the picture of the
// final structure of the problem state, as one run writes them: with one
// RunResults.
AllOutputs all_outputs(CircuitModel& model, RunResults& results) {
  AllOutputs o;
  const DesignSummary summary = design_summary(model, std::nullopt, {}, &results);
  EXPECT_TRUE(summary.not_computed.empty());
  o.summary = summary.text;
  const JsonReport json = json_report(model, std::nullopt, nullptr, {}, nullptr, &results);
  EXPECT_TRUE(json.not_computed.empty());
  o.json = json.text;
  TempDir dir;
  ExportRequest request;
  request.touchstone = dir.file("t.s2p");
  request.plot = dir.file("p.svg");
  std::FILE* err = std::tmpfile();
  EXPECT_EQ(write_exports(request, model, err, nullptr, &results), 0);
  std::rewind(err);
  for (int ch; (ch = std::fgetc(err)) != EOF;) o.err += static_cast<char>(ch);
  std::fclose(err);
  o.touchstone = read_file(dir.file("t.s2p"));
  o.picture = read_file(dir.file("p.svg"));
  return o;
}

// The band's group delay (the summary's spread, the JSON document's least
// and most, the Touchstone file's comment) and the objective's six points
// (the summary's and the JSON document's worst of them, the picture's
// markers) are each worked out once for all outputs, and the outputs give
// the same figures.
TEST(RunResults, TheBandsDelayAndTheObjectivesPointsAreWorkedOutOnceForEveryOutput) {
  for (const ModelKind kind : {ModelKind::classic, ModelKind::field}) {
    SCOPED_TRACE(model_kind_name(kind));
    run_example("optimise-50-to-25", kind);
    CountingModel model(kind);
    RunResults results;
    const AllOutputs o = all_outputs(model, results);
    EXPECT_EQ(o.err, "");

    // Once per band point, per frequency of the band's sweep: the listed
    // frequencies' own delays aside (the summary's and the document's, and
    // the Touchstone file's at its own frequencies).
    const std::vector<real> listed = listed_frequencies();
    const std::set<double> own(listed.begin(), listed.end());
    for (const real f : band_sweep_frequencies()) {
      if (own.count(f) == 0) {
        EXPECT_EQ(model.delays[f], 1) << f << " MHz";
      }
    }
    ASSERT_EQ(model.band_points.size(), static_cast<std::size_t>(kBandPoints));
    for (const auto& [M, calls] : model.band_points) EXPECT_EQ(calls, 1) << "point " << M;

    // The same figures in every output.
    const nlohmann::json document = nlohmann::json::parse(o.json);
    const nlohmann::json& band = document["group_delay"]["band"];
    const double least = band["least"]["delay"].get<double>() * 1e12;
    const double most = band["most"]["delay"].get<double>() * 1e12;
    const std::string ps_least = text("%.3f", least), ps_most = text("%.3f", most);
    std::string spread = "over 1001 points of the band: ";
    spread += ps_least;
    spread += " ps at ";
    spread += text("%g", band["least"]["frequency"].get<double>());
    spread += " MHz to ";
    spread += ps_most;
    spread += " ps at ";
    spread += text("%g", band["most"]["frequency"].get<double>());
    EXPECT_NE(line_with(o.summary, spread), "") << o.summary;
    std::string comment = ": ";
    comment += ps_least;
    comment += " to ";
    comment += ps_most;
    comment += " ps";
    EXPECT_NE(line_with(o.touchstone, comment), "") << o.touchstone;
    const nlohmann::json& six = document["band"]["objective_worst"];
    EXPECT_NE(line_with(o.summary, "worst of the 6 objective points"), "");
    EXPECT_NE(line_with(o.summary, "worst of the 6 objective points")
                  .find(text("%.5f", six["s11"].get<double>())),
              std::string::npos)
        << o.summary;
  }
}

// The power handling's derating takes the band's worst |S11| from the band's
// one dense sweep, the figure of the summary's and the document's band rows.
TEST(RunResults, ThePowersWorstIsTheBandsDenseWorst) {
  run_example("optimise-50-to-25");
  const std::unique_ptr<CircuitModel> model = make_circuit_model(ModelKind::classic);
  RunResults results;
  const AllOutputs o = all_outputs(*model, results);
  const nlohmann::json document = nlohmann::json::parse(o.json);
  const nlohmann::json& dense = document["band"]["dense_worst"];
  const nlohmann::json& power = document["power"];
  EXPECT_EQ(power["worst_s11"], dense["s11"]);
  EXPECT_EQ(power["worst_frequency"], dense["frequency"]);
  const std::string s11 = text("%.5f", dense["s11"].get<double>());
  EXPECT_NE(line_with(o.summary, "worst of 1001 points").find(s11), std::string::npos);
  EXPECT_NE(line_with(o.summary, "derated: by").find("the worst |S11| " + s11), std::string::npos)
      << o.summary;
}

// The tolerance analysis runs once; the run's outputs read it from the
// results, as it came out, or why it could not run.
TEST(RunResults, TheToleranceAnalysisRunsOnce) {
  run_example("optimise-50-to-25");
  const std::unique_ptr<CircuitModel> model = make_circuit_model(ModelKind::classic);
  RunResults results;
  EXPECT_EQ(results.tolerance(), nullptr);
  ToleranceRequest request;
  request.tolerance = {0.02, 0.02, std::nullopt};
  request.samples = 50;
  int reports = 0;
  const auto count = [&reports](std::int64_t, std::int64_t) { ++reports; };
  const auto& first = results.tolerance_analysis(*model, request, 2, false, count);
  ASSERT_TRUE(std::holds_alternative<ToleranceAnalysis>(first));
  const int after_first = reports;
  EXPECT_GT(after_first, 0);
  const auto& again = results.tolerance_analysis(*model, request, 2, false, count);
  EXPECT_EQ(&again, &first);
  EXPECT_EQ(reports, after_first);
  EXPECT_EQ(results.tolerance(), &std::get<ToleranceAnalysis>(first));

  // Without a band the analysis cannot run: why is kept, and no analysis.
  CLF.FMAX = CLF.FMIN;
  RunResults none;
  const auto& refused = none.tolerance_analysis(*model, request, 2, false, count);
  ASSERT_TRUE(std::holds_alternative<std::string>(refused));
  EXPECT_EQ(std::get<std::string>(refused).rfind("no band", 0), 0u);
  EXPECT_EQ(none.tolerance(), nullptr);
}

}  // namespace
}  // namespace tran::testing
