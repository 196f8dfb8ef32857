// The tolerance analysis of a part (filled lines, bores that step): the
// machined part's impedances from its diameters and fillings, the samples'
// first-order junctions against the exact walk of each machined geometry,
// the same result on any number of threads, and the part's dimensions by
// each line's own bore and filling.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "model/field/coax_modes.h"
#include "model/field/line_filling.h"
#include "plot/part_drawing.h"
#include "structure/circuit_model.h"
#include "structure/machining_grid.h"
#include "structure/part_dimensions.h"
#include "tolerance/machined_part.h"
#include "tolerance/part_sampling.h"
#include "tolerance/tolerance_analysis.h"
#include "tolerance/tolerance_samples.h"

namespace tran {
namespace {

constexpr double kEta0Per2Pi = 59.958491;  // ohm, eta0 / (2 pi)

// An N to 3.5 mm adapter with a PTFE bead (er 2.05): the bead undercut to
// 50 ohm in 7 mm, an air line in 7 mm, a 5 mm bore, then 3.5 mm.
struct Adapter {
  Structure s{50, 7, 4, {}, {}};
  ModelSetup setup;
  Adapter() {
    const real lengths[] = {3, 5, 4, 4}, impedances[] = {50, 50, 49, 50};
    for (int i = 1; i <= 4; ++i) {
      s.PAR(i) = lengths[i - 1];
      s.DPAR(i) = impedances[i - 1];
    }
    s.DPAR(5) = 50;
    setup.geometry.line[1].filling = {2.05, 2e-4};
    setup.geometry.line[3].outer = 5;
    setup.geometry.line[4].outer = 3.5;
    setup.geometry.line[5].outer = 3.5;
  }
};

std::vector<real> band(int points) {
  std::vector<real> F;
  F.reserve(static_cast<std::size_t>(points));
  for (int k = 0; k < points; ++k)
    F.push_back(static_cast<real>(100 + (18000.0 - 100) * k / (points - 1)));
  return F;
}

TEST(PartTolerance, MachinedImpedancesFollowTheDiametersAndFilling) {
  const Adapter a;
  const ToleranceSpec bands{0.02, 0.02, 0.02};
  const std::vector<TolerancedValue> values = part_toleranced_values(a.s, a.setup.geometry, bands);
  // 4 lengths, 4 inner diameters, and the bores 7 (sections 1-2), 5, 3.5.
  ASSERT_EQ(values.size(), 11u);
  EXPECT_EQ(dimension_name(values[8]), "outer diameter 1-2");
  EXPECT_EQ(dimension_name(values[9]), "outer diameter 3");
  EXPECT_EQ(dimension_name(values[10]), "outer diameter 4");
  const double bead = 7 * std::exp(-50 * std::sqrt(2.05) / kEta0Per2Pi);
  EXPECT_NEAR(values[4].nominal, bead, 1e-6);
  const MachinedPart same =
      machined_part(a.s, a.setup.geometry, values, std::vector<double>(values.size(), 0.0));
  for (int i = 1; i <= 4; ++i) EXPECT_EQ(same.structure.DPAR(i), a.s.DPAR(i));
  // The bead 0.01 mm thicker in a bore 0.02 mm wider; the bore moves the
  // air line after it and the input line (which keeps R1) too.
  std::vector<double> d(values.size(), 0.0);
  d[4] = 0.01;
  d[8] = 0.02;
  const MachinedPart m = machined_part(a.s, a.setup.geometry, values, d);
  const double Z0 = kEta0Per2Pi / std::sqrt(2.05);
  EXPECT_NEAR(m.structure.DPAR(1), Z0 * std::log(7.02 / (bead + 0.01)), 2e-5);
  EXPECT_NEAR(m.structure.DPAR(2), 50 + kEta0Per2Pi * std::log(7.02 / 7), 2e-5);
  EXPECT_EQ(m.structure.DPAR(3), a.s.DPAR(3));
  EXPECT_FLOAT_EQ(m.structure.DIAM1, 7.02f);
  EXPECT_EQ(m.geometry.line[3].outer, 5);
  EXPECT_EQ(m.structure.R1, a.s.R1);
  // A pin that can reach its bore is refused before any sample.
  EXPECT_EQ(part_tolerance_problem(a.s, a.setup.geometry, {0.02, 2.5, 0.02}),
            "section 1: the inner diameter 2.12109 mm -2.5 mm can be 0");
}

// Each sample's |S11| by the first-order junctions against the model made
// with that sample's geometry: within the bound part_sampling.h states.
TEST(PartTolerance, SamplesAgreeWithTheExactWalkOfEachMachinedPart) {
  if (!field::mode_matching_built()) GTEST_SKIP() << "built without the mode matching";
  const Adapter a;
  const std::vector<real> F = band(61);
  ToleranceRequest request;
  request.tolerance = {0.02, 0.02, 0.02};
  const std::vector<TolerancedValue> values =
      part_toleranced_values(a.s, a.setup.geometry, request.tolerance);
  const auto basis = std::make_shared<const PartSamplingBasis>(a.s, a.setup, values, F);
  const std::unique_ptr<BandReflection> sampling = make_part_sampling(basis);
  double worst = 0, moved = 0;
  std::vector<real> nominal(F.size());
  make_band_reflection(ModelKind::field, Arithmetic::exact, a.setup)->reflections(a.s, F, nominal);
  for (int n = 0; n < 4; ++n) {
    const MachinedPart m =
        machined_part(a.s, a.setup.geometry, values, sample_deviations(request, values, n));
    std::vector<real> fast(F.size()), exact(F.size());
    sampling->part_reflections(m, F, fast);
    const auto model = make_circuit_model(ModelKind::field, {m.geometry, 0});
    for (std::size_t k = 0; k < F.size(); ++k) {
      const TwoPort t = model->response(m.structure, F[k]);
      exact[k] = static_cast<real>(std::hypot(static_cast<double>(t.S11.re), t.S11.im));
      worst = std::max(worst, std::fabs(static_cast<double>(fast[k]) - exact[k]));
      moved = std::max(moved, std::fabs(static_cast<double>(exact[k]) - nominal[k]));
    }
  }
  EXPECT_LT(worst, 5e-4);
  EXPECT_GT(moved, 20 * worst) << "the tolerances move |S11| far more than the error";
  std::printf(
      "first-order samples: |S11| within %.3g of the exact walk (tolerances move it %.3g)\n", worst,
      moved);
}

// The samples' phase factors advanced point by point on the uniform grid
// against each taken exactly (the same grid with one point moved, so no
// longer uniform), for the bead with its loss: the same |S11| to the
// rounding of single values at every other point.
TEST(PartTolerance, SamplesOnAUniformGridAsWithExactPhaseFactors) {
  if (!field::mode_matching_built()) GTEST_SKIP() << "built without the mode matching";
  const Adapter a;
  const std::vector<real> F = band(1001);
  std::vector<real> moved = F;
  moved[1] += 1;
  ToleranceRequest request;
  request.tolerance = {0.02, 0.02, 0.02};
  const std::vector<TolerancedValue> values =
      part_toleranced_values(a.s, a.setup.geometry, request.tolerance);
  const PartSamplingBasis uniform(a.s, a.setup, values, F), exact(a.s, a.setup, values, moved);
  double worst = 0;
  for (int n = 0; n < 3; ++n) {
    const MachinedPart m =
        machined_part(a.s, a.setup.geometry, values, sample_deviations(request, values, n));
    std::vector<real> x(F.size()), y(F.size());
    uniform.reflections(m, x);
    exact.reflections(m, y);
    for (std::size_t k = 0; k < F.size(); ++k) {
      if (k != 1) worst = std::max(worst, std::fabs(static_cast<double>(x[k]) - y[k]));
    }
  }
  EXPECT_LT(worst, 1e-7);
}

bool same(const ToleranceAnalysis& x, const ToleranceAnalysis& y) {
  if (x.worst != y.worst || x.p1 != y.p1 || x.p10 != y.p10 || x.p50 != y.p50 ||
      x.passed != y.passed || x.sensitivities.size() != y.sensitivities.size())
    return false;
  for (std::size_t k = 0; k < x.sensitivities.size(); ++k) {
    if (x.sensitivities[k].worst.return_loss != y.sensitivities[k].worst.return_loss) return false;
  }
  return x.curve_p10 == y.curve_p10 && x.worst_curve == y.worst_curve;
}

TEST(PartTolerance, TheSameOnAnyNumberOfThreads) {
  if (!field::mode_matching_built()) GTEST_SKIP() << "built without the mode matching";
  const Adapter a;
  const std::vector<real> F = band(101);
  ToleranceRequest request;
  request.tolerance = {0.02, 0.02, 0.02};
  request.samples = 100;
  request.goal_db = 20;
  const ToleranceAnalysis one =
      analyse_tolerances(a.s, ModelKind::field, F, request, 1, true, {}, a.setup);
  EXPECT_EQ(one.values.size(), 11u);
  EXPECT_GT(one.nominal.return_loss, one.worst);
  EXPECT_GT(one.passed, 0);
  for (const int threads : {3, 8}) {
    EXPECT_TRUE(same(
        one, analyse_tolerances(a.s, ModelKind::field, F, request, threads, true, {}, a.setup)))
        << threads << " threads";
  }
}

// A 50 ohm PTFE line (er 2.05) in 7 mm has an inner diameter of 2.1211 mm;
// the part's dimensions take it, and each line's bore.
TEST(PartDimensions, EachLineByItsOwnBoreAndFilling) {
  const Adapter a;
  const PartDimensions part = part_dimensions(a.s, *make_circuit_model(ModelKind::field, a.setup));
  EXPECT_NEAR(part.sections[0].diameter, 2.1211, 5e-5);
  EXPECT_NEAR(part.sections[1].diameter, 7 * std::exp(-50 / kEta0Per2Pi), 1e-6);
  EXPECT_NEAR(part.sections[3].diameter, 3.5 * std::exp(-50 / kEta0Per2Pi), 1e-6);
  EXPECT_EQ(part.sections[2].outer, 5);
  EXPECT_EQ(part.output_bore, 3.5);
  EXPECT_FALSE(part.one_bore);
  EXPECT_NEAR(part.output_diameter, 3.5 * std::exp(-50 / kEta0Per2Pi), 1e-6);
}

// --round: each line's inner diameter on the grid under its own bore, its
// impedance by its own filling.
TEST(PartDimensions, TheGridRoundsEachLineUnderItsOwnBore) {
  const Adapter a;
  const Structure m = on_machining_grid(a.s, 0.01, *make_circuit_model(ModelKind::field, a.setup));
  EXPECT_FLOAT_EQ(m.DPAR(1), static_cast<real>(kEta0Per2Pi / std::sqrt(2.05) * std::log(7 / 2.12)));
  EXPECT_FLOAT_EQ(m.DPAR(3), static_cast<real>(kEta0Per2Pi * std::log(5 / 2.21)));
  EXPECT_FLOAT_EQ(m.DPAR(4), static_cast<real>(kEta0Per2Pi * std::log(3.5 / 1.52)));
}

// The drawing of a part whose bore steps: each bore over its lines, with its
// diameter where it begins.
TEST(PartDimensions, TheDrawingStepsTheBore) {
  const Adapter a;
  const PartDimensions part = part_dimensions(a.s, *make_circuit_model(ModelKind::field, a.setup));
  const DrawingSheet sheet = part_sheet(part, {}, 4);
  std::vector<std::pair<double, double>> bores;  // x from, radius
  for (const SheetLine& l : sheet.lines) {
    if (std::string(l.layer) == kBoreLayer && l.y1 == l.y2) bores.emplace_back(l.x1, l.y1);
  }
  std::sort(bores.begin(), bores.end());
  ASSERT_EQ(bores.size(), 3u);
  EXPECT_EQ(bores[0].second, 3.5);
  EXPECT_EQ(bores[1], std::make_pair(8.0, 2.5));
  EXPECT_EQ(bores[2], std::make_pair(12.0, 1.75));
  std::vector<std::string> diameters;
  for (const SheetDimension& d : sheet.dimensions)
    if (d.vertical) diameters.push_back(d.text);
  for (const char* d : {"\xC3\x98"
                        "7.0000",
                        "\xC3\x98"
                        "5.0000",
                        "\xC3\x98"
                        "3.5000",
                        "\xC3\x98"
                        "2.1211"})
    EXPECT_NE(std::find(diameters.begin(), diameters.end(), d), diameters.end()) << d;
}

}  // namespace
}  // namespace tran
