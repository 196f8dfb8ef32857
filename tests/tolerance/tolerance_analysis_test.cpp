// The tolerance analysis against what is known without it: the walks of the
// summary, a one-section structure whose response, yield and percentiles
// have a closed form, the Wilson interval's published values, the same
// result on any number of threads, faults in samples and limits, and the
// tolerances that cannot be applied.
#include "tolerance/tolerance_analysis.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <bit>
#include <cmath>
#include <complex>
#include <filesystem>
#include <functional>
#include <mutex>
#include <string>
#include <vector>

#include "model/constants.h"
#include "model/trcap.h"
#include "model/vcs.h"
#include "problem/problem_file.h"
#include "structure/circuit_model.h"
#include "structure/problem_state.h"
#include "structure/response.h"
#include "structure/sweep_frequencies.h"
#include "tests/support/test_support.h"

namespace tran {
namespace {

namespace fs = std::filesystem;

void load_example(const std::string& name) {
  start_problem_state();
  read_problem_text(testing::read_file(testing::source_dir() + "/examples/" + name + "/tran.dat"));
}

std::vector<std::string> examples_with_band() {
  std::vector<std::string> names;
  for (const auto& entry : fs::directory_iterator(testing::source_dir() + "/examples")) {
    if (!fs::exists(entry.path() / "tran.dat")) continue;
    load_example(entry.path().filename().string());
    if (CLF.FMIN < CLF.FMAX) names.push_back(entry.path().filename().string());
  }
  return names;
}

TEST(BandReflection, ExactIsTheSummarysWalkToTheBitAndSamplingIsClose) {
  for (const std::string& name : examples_with_band()) {
    for (const ModelKind model : {ModelKind::classic, ModelKind::field}) {
      SCOPED_TRACE(name + (model == ModelKind::field ? " field" : " classic"));
      load_example(name);
      const std::vector<real> F = band_sweep_frequencies();
      const std::vector<ResponsePoint> summary = response_at(*make_circuit_model(model), F);
      std::vector<real> exact(F.size()), sampling(F.size());
      make_band_reflection(model, Arithmetic::exact)->reflections(problem_structure(), F, exact);
      make_band_reflection(model, Arithmetic::sampling)
          ->reflections(problem_structure(), F, sampling);
      for (std::size_t k = 0; k < F.size(); ++k) {
        const real expected = store(xabs(summary[k].s.S11));
        ASSERT_EQ(std::bit_cast<std::uint32_t>(exact[k]), std::bit_cast<std::uint32_t>(expected))
            << F[k] << " MHz";
        // The field model samples in its own arithmetic, the classic one in
        // double precision.
        if (model == ModelKind::field) {
          ASSERT_EQ(std::bit_cast<std::uint32_t>(sampling[k]),
                    std::bit_cast<std::uint32_t>(expected));
        }
        ASSERT_NEAR(sampling[k], expected, 2e-6) << F[k] << " MHz";
      }
    }
  }
}

// The sampling arithmetic as it was before its phase factors advanced by
// recurrence: GRAF's cascade in double precision from port 1, a sine and a
// cosine for every section at every frequency.
std::vector<real> forward_cascade_with_sines(const Structure& s, const std::vector<real>& F) {
  using C = std::complex<double>;
  struct Port {
    C S11, S21{1}, S22;
  };
  const auto cascade = [](const Port& a, Port& b) {
    const C inv = 1.0 / (1.0 - a.S22 * b.S11);
    const C S11 = a.S21 * b.S11 * a.S21 * inv + a.S11;
    const C S21 = a.S21 * b.S21 * inv;
    b.S22 = b.S21 * a.S22 * b.S21 * inv + b.S22;
    b.S11 = S11;
    b.S21 = S21;
  };
  const double PI = COMMQQ.PI;
  std::vector<real> S11;
  for (const real f : F) {
    const double FC = (static_cast<double>(f) * PI) * 2;
    Port s0, j;
    real AR1 = s.R1;
    for (int i = 1; i <= s.IMAX + 1; ++i) {
      const real AR2 = s.DPAR(i);
      real Cs = 0;
      step_capacitance(inner_diameter(AR2, s.DIAM1), inner_diameter(AR1, s.DIAM1), Cs, s.DIAM1);
      const double Y = shunt_admittance(AR1);
      const TwoPort bare = impedance_step(AR1, AR2);
      j = {C(bare.S11.re, bare.S11.im), C(bare.S21.re, bare.S21.im), C(bare.S22.re, bare.S22.im)};
      const C DS(2 * Y, FC * Cs * 1e6);
      const C reflection = C(0, -FC * Cs * 1e6) / DS;
      cascade({reflection, 2 * Y / DS, reflection}, j);
      cascade(s0, j);
      AR1 = AR2;
      if (i == s.IMAX + 1) break;
      const double R = (static_cast<double>(s.PAR(i)) * FC) * kInverseWaveSpeed;
      const C t(std::cos(R), -std::sin(R));
      s0 = {j.S11, j.S21 * t, j.S22 * t * t};
    }
    S11.push_back(static_cast<real>(std::abs(j.S11)));
  }
  return S11;
}

// Nine sections of unequal lengths, 50 to 25 ohm in 7 mm line with the step
// capacitances, over 1001 points: the band's sweep (single frequencies a
// little off equal steps), exactly equal steps, an uneven grid (every
// factor exact) and a very wide band. The sampling stays within 2e-6 of the
// exact walk, and within two single-precision steps of the arithmetic before
// the recurrence.
TEST(BandReflection, SamplingsRecurrenceKeepsTheBoundOverNineSections) {
  start_problem_state();
  Structure s;
  s.R1 = 50;
  s.DIAM1 = 7;
  s.IMAX = 9;
  for (int i = 1; i <= 9; ++i) {
    s.PAR(i) = 18 + 1.37f * static_cast<real>(i * i % 7);
    s.DPAR(i) = 50 - 2.5f * static_cast<real>(i);
  }
  s.DPAR(10) = 25;
  std::vector<real> equal, uneven;
  for (int k = 0; k < 1001; ++k) {
    equal.push_back(1000 + 3.0f * static_cast<real>(k));
    uneven.push_back(1000 + 3000 * std::pow(static_cast<real>(k) / 1000, 1.5f));
  }
  const std::vector<std::vector<real>> grids = {sweep_frequencies({1000, 4000, 1001}), equal,
                                                uneven, sweep_frequencies({100, 40000, 1001})};
  for (const std::vector<real>& F : grids) {
    SCOPED_TRACE(F.back());
    std::vector<real> exact(F.size()), sampling(F.size());
    make_band_reflection(ModelKind::classic, Arithmetic::exact)->reflections(s, F, exact);
    make_band_reflection(ModelKind::classic, Arithmetic::sampling)->reflections(s, F, sampling);
    const std::vector<real> before = forward_cascade_with_sines(s, F);
    for (std::size_t k = 0; k < F.size(); ++k) {
      ASSERT_NEAR(sampling[k], exact[k], 2e-6) << F[k] << " MHz";
      ASSERT_NEAR(sampling[k], before[k], 2 * std::ldexp(1.0, -24)) << F[k] << " MHz";
    }
  }
}

// One 50 ohm section, a quarter wave at 2000 MHz, between 50 ohm lines in
// 7 mm line; its inner diameter d0 = 7 exp(-50/60) mm varies by +-d. A
// section of impedance Z between lines of 50 ohm has the worst |S11| over a
// band holding the quarter wave of 2 rho / (1 + rho^2), rho = (Z - 50) /
// (Z + 50); the classic step capacitance is 0 for steps this small.
struct OneSection {
  static constexpr double kD0 = 3.0421874595495475;  // 7 exp(-50/60), mm (checked below)
  double d = 0.05;                                   // tolerance of the inner diameter, mm

  Structure structure() const {
    Structure s;
    s.R1 = 50;
    s.DIAM1 = 7;
    s.IMAX = 1;
    s.PAR(1) = 37.5;
    s.DPAR(1) = 50;
    s.DPAR(2) = 50;
    return s;
  }
  static std::vector<real> band() { return sweep_frequencies({1500, 2500, 1001}); }

  static double impedance(double delta) { return 50 - 60 * std::log1p(delta / kD0); }
  static double worst_s11(double delta) {
    const double Z = impedance(delta);
    const double rho = std::fabs((Z - 50) / (Z + 50));
    return 2 * rho / (1 + rho * rho);
  }
  static double loss(double s11) { return -20 * std::log10(s11); }

  // The share of deviations uniform in [-d, d] whose worst return loss is
  // `goal` dB or more.
  double pass_probability(double goal) const {
    const double m = std::pow(10, -goal / 20);
    const double rho = (1 - std::sqrt(1 - m * m)) / m;
    const double Z_high = 50 * (1 + rho) / (1 - rho), Z_low = 50 * (1 - rho) / (1 + rho);
    const double lo = kD0 * std::expm1((50 - Z_high) / 60);
    const double hi = kD0 * std::expm1((50 - Z_low) / 60);
    return std::max(0.0, std::min(hi, d) - std::max(lo, -d)) / (2 * d);
  }
};

TEST(ToleranceAnalysis, OneSectionMatchesTheClosedForm) {
  start_problem_state();
  const OneSection one;
  ASSERT_NEAR(7 * std::exp(-50.0 / 60), OneSection::kD0, 1e-7);
  for (const double delta : {-one.d, one.d}) {
    real C = 1;
    VCS(static_cast<real>(OneSection::impedance(delta)), 50, C, 7);
    ASSERT_EQ(C, 0) << "the fixture needs steps without capacitance";
  }
  ToleranceRequest request;
  request.tolerance = {0, one.d, std::nullopt};
  request.samples = 4000;
  request.goal_db = 40;
  const std::vector<real> F = OneSection::band();
  const ToleranceAnalysis a =
      analyse_tolerances(one.structure(), ModelKind::classic, F, request, 4, false);

  EXPECT_NEAR(a.nominal.s11, 0, 1e-6);
  const double n = request.samples;
  const double p = one.pass_probability(40);
  ASSERT_GT(p, 0.3);
  ASSERT_LT(p, 0.7);
  EXPECT_NEAR(a.yield, p, 4 * std::sqrt(p * (1 - p) / n));
  EXPECT_EQ(a.yield, a.passed / n);
  EXPECT_LE(a.interval.low, p);
  EXPECT_GE(a.interval.high, p);
  EXPECT_NEAR(a.interval.high - a.interval.low, 2 * 1.96 * std::sqrt(a.yield * (1 - a.yield) / n),
              1e-3);

  // Each percentile q of the worst return loss: a share q of the samples
  // lies at or below it, that is 1 - pass_probability(figure) = q.
  for (const auto& [q, figure] : {std::pair{0.01, a.p1}, {0.10, a.p10}, {0.50, a.p50}}) {
    SCOPED_TRACE(q);
    EXPECT_NEAR(1 - one.pass_probability(figure), q, 4 * std::sqrt(q * (1 - q) / n) + 1e-3);
  }
  // The worst sample lies within the band's limits, near the worse one.
  const double bound = std::min(OneSection::loss(OneSection::worst_s11(one.d)),
                                OneSection::loss(OneSection::worst_s11(-one.d)));
  EXPECT_GE(a.worst, bound - 1e-3);
  EXPECT_LE(a.worst, bound + 0.1);

  // The one toleranced value alone at the worse of its limits.
  ASSERT_EQ(a.sensitivities.size(), 1u);
  const Sensitivity& s = a.sensitivities.front();
  EXPECT_EQ(dimension_name(s.value), "inner diameter 1");
  const double plus = OneSection::loss(OneSection::worst_s11(one.d));
  const double minus = OneSection::loss(OneSection::worst_s11(-one.d));
  EXPECT_EQ(s.sign, minus < plus ? -1 : 1);
  EXPECT_NEAR(s.worst.return_loss, std::min(plus, minus), 1e-3);
  EXPECT_NEAR(s.worst.frequency, 2000, 1);
  EXPECT_EQ(a.failed, 0);
}

TEST(ToleranceAnalysis, NothingTolerancedGivesTheNominalFigureForEverySample) {
  load_example("optimise-50-to-25");
  ToleranceRequest request;
  request.tolerance = {0, 0, 0.0};
  request.samples = 20;
  request.goal_db = 37.35;
  const ToleranceAnalysis a = analyse_tolerances(problem_structure(), ModelKind::classic,
                                                 band_sweep_frequencies(), request, 3, true);
  EXPECT_TRUE(a.values.empty());
  EXPECT_TRUE(a.sensitivities.empty());
  for (const double figure : {a.worst, a.p1, a.p10, a.p50}) {
    EXPECT_EQ(figure, a.nominal.return_loss);
  }
  EXPECT_EQ(a.passed, a.nominal.return_loss >= 37.35 ? 20 : 0);
  EXPECT_EQ(*std::min_element(a.worst_curve.begin(), a.worst_curve.end()), a.nominal.return_loss);
}

TEST(WilsonInterval, PublishedValues) {
  struct Case {
    std::int64_t passed, total;
    double low, high;
  };
  // z = 1.96: 0 of 10: [0, z^2/(10 + z^2)]; 5 of 10 and 81 of 263 (Wilson's
  // own example, Newcombe 1998, method 3).
  const Case cases[] = {{0, 10, 0, 0.2775},
                        {10, 10, 0.7225, 1},
                        {5, 10, 0.2366, 0.7634},
                        {81, 263, 0.2553, 0.3662},
                        {1, 1, 0.2065, 1}};
  for (const Case& c : cases) {
    SCOPED_TRACE(std::to_string(c.passed) + " of " + std::to_string(c.total));
    const Interval i = wilson_interval(c.passed, c.total);
    EXPECT_NEAR(i.low, c.low, 1e-4);
    EXPECT_NEAR(i.high, c.high, 1e-4);
  }
}

bool same(const ToleranceAnalysis& a, const ToleranceAnalysis& b) {
  auto bits = [](const std::vector<double>& v) {
    std::vector<std::uint64_t> out;
    out.reserve(v.size());
    for (const double x : v) out.push_back(std::bit_cast<std::uint64_t>(x));
    return out;
  };
  if (a.sensitivities.size() != b.sensitivities.size()) return false;
  for (std::size_t k = 0; k < a.sensitivities.size(); ++k) {
    const Sensitivity &x = a.sensitivities[k], &y = b.sensitivities[k];
    if (dimension_name(x.value) != dimension_name(y.value) || x.sign != y.sign ||
        std::bit_cast<std::uint64_t>(x.worst.return_loss) !=
            std::bit_cast<std::uint64_t>(y.worst.return_loss)) {
      return false;
    }
  }
  return bits({a.worst, a.p1, a.p10, a.p50, a.yield, a.interval.low}) ==
             bits({b.worst, b.p1, b.p10, b.p50, b.yield, b.interval.low}) &&
         a.passed == b.passed && a.failed == b.failed && a.worst_index == b.worst_index &&
         bits(a.curve_p10) == bits(b.curve_p10) && bits(a.curve_p90) == bits(b.curve_p90) &&
         bits(a.worst_curve) == bits(b.worst_curve);
}

TEST(ToleranceAnalysis, SameResultOnAnyNumberOfThreadsAndOnlyTheSeedChangesIt) {
  for (const ModelKind model : {ModelKind::classic, ModelKind::field}) {
    load_example("optimise-50-to-25");
    ToleranceRequest request;
    request.tolerance = {0.02, 0.02, 0.02};
    request.samples = 120;
    const std::vector<real> F = band_sweep_frequencies();
    const ToleranceAnalysis one =
        analyse_tolerances(problem_structure(), model, F, request, 1, true);
    ASSERT_EQ(one.curve_p10.size(), F.size());
    ASSERT_EQ(one.worst_curve.size(), F.size());
    // The worst sample's curve, walked again, has the worst figure at its
    // lowest point.
    EXPECT_EQ(*std::min_element(one.worst_curve.begin(), one.worst_curve.end()), one.worst);
    for (const int threads : {2, 3, 16}) {
      SCOPED_TRACE(threads);
      EXPECT_TRUE(
          same(one, analyse_tolerances(problem_structure(), model, F, request, threads, true)));
    }
    request.seed = 2;
    EXPECT_FALSE(same(one, analyse_tolerances(problem_structure(), model, F, request, 3, true)));
  }
}

// An evaluator that raises an overflow for every structure whose first
// length is above `limit`, and otherwise gives |S11| = 0.01.
class FaultAbove final : public BandReflection {
 public:
  explicit FaultAbove(real limit) : limit_(limit) {}
  void reflections(const Structure& s, std::span<const real>, std::span<real> S11) override {
    if (s.PAR(1) > limit_) raise_fp_fault(FpFaultKind::overflow);
    for (real& m : S11) m = 0.01f;
  }

 private:
  real limit_;
};

// An evaluator whose |S11| is the first length / 1000 at every frequency, and
// which keeps every value it gives the samples.
class LengthAsReflection final : public BandReflection {
 public:
  LengthAsReflection(std::vector<real>& given, std::mutex& lock) : given_(given), lock_(lock) {}
  void reflections(const Structure& s, std::span<const real>, std::span<real> S11) override {
    const real m = s.PAR(1) / 1000;
    for (real& x : S11) x = m;
    const std::lock_guard<std::mutex> hold(lock_);
    given_.push_back(m);
  }

 private:
  std::vector<real>& given_;
  std::mutex& lock_;
};

TEST(ToleranceAnalysis, PercentilesAreTheNearestRanksOfTheSamples) {
  for (const std::int32_t n : {1, 30, 101, 1000}) {
    SCOPED_TRACE(n);
    std::vector<real> given;
    std::mutex lock;
    const EvaluatorFactory make = [&](Arithmetic arithmetic) -> std::unique_ptr<BandReflection> {
      if (arithmetic == Arithmetic::sampling) {
        return std::make_unique<LengthAsReflection>(given, lock);
      }
      static std::vector<real> ignored;
      static std::mutex ignored_lock;
      return std::make_unique<LengthAsReflection>(ignored, ignored_lock);
    };
    ToleranceRequest request;
    request.tolerance = {1, 0, std::nullopt};
    request.samples = n;
    request.goal_db = 28.52;  // the return loss of |S11| = 0.0375, the nominal
    const ToleranceAnalysis a =
        analyse_tolerances(OneSection().structure(), make, OneSection::band(), request, 4, false);
    ASSERT_EQ(given.size(), static_cast<std::size_t>(n));
    std::vector<double> losses;  // worst first
    losses.reserve(given.size());
    for (const real m : given) losses.push_back(-20 * std::log10(static_cast<double>(m)));
    std::sort(losses.begin(), losses.end());
    // The k-th worst with k = ceil(p n): for 30 samples the 1st, 3rd and 15th.
    auto kth = [&](int percent) { return losses[(percent * n + 99) / 100 - 1]; };
    EXPECT_EQ(a.worst, losses.front());
    EXPECT_EQ(a.p1, kth(1));
    EXPECT_EQ(a.p10, kth(10));
    EXPECT_EQ(a.p50, kth(50));
    if (n == 30) {
      EXPECT_EQ(a.p10, losses[2]);
    }
    EXPECT_EQ(a.passed,
              std::count_if(losses.begin(), losses.end(), [](double rl) { return rl >= 28.52; }));
  }
}

TEST(ToleranceAnalysis, SamplesAndLimitsWhoseWalkFaultsCountAsFailed) {
  const OneSection one;
  ToleranceRequest request;
  request.tolerance = {0.1, 0.01, std::nullopt};
  request.samples = 400;
  const EvaluatorFactory make = [](Arithmetic) { return std::make_unique<FaultAbove>(37.5f); };
  const ToleranceAnalysis a =
      analyse_tolerances(one.structure(), make, OneSection::band(), request, 3, true);
  // About half the samples lengthen section 1 and fault.
  EXPECT_NEAR(a.failed, 200, 40);
  EXPECT_EQ(a.passed, request.samples - a.failed);
  EXPECT_EQ(a.first_fault, "floating-point error: overflow");
  EXPECT_EQ(a.worst, -INFINITY);
  EXPECT_EQ(a.p1, -INFINITY);
  EXPECT_EQ(a.p50 == -INFINITY, a.failed >= 200);
  // The length at +0.1 mm faults: it comes first, failed; the diameter does not.
  ASSERT_EQ(a.sensitivities.size(), 2u);
  EXPECT_EQ(dimension_name(a.sensitivities[0].value), "length 1");
  EXPECT_TRUE(a.sensitivities[0].failed);
  EXPECT_EQ(a.sensitivities[0].sign, 1);
  EXPECT_FALSE(a.sensitivities[1].failed);
  EXPECT_EQ(a.worst_index >= 0, true);
  EXPECT_EQ(a.worst_curve.size(), OneSection::band().size());

  // A nominal structure that faults runs no sample.
  const EvaluatorFactory always = [](Arithmetic) { return std::make_unique<FaultAbove>(0); };
  EXPECT_THROW(analyse_tolerances(one.structure(), always, OneSection::band(), request, 2, false),
               ToleranceError);
}

TEST(ToleranceProblem, TolerancesThatCannotBeAppliedAreNamed) {
  struct Case {
    const char* what;
    std::function<void(Structure&)> change;
    ToleranceSpec bands;
    std::string expected;  // empty: none
  };
  const Case cases[] = {
      {"fits", [](Structure&) {}, {0.02, 0.02, 0.02}, ""},
      {"no outer diameter",
       [](Structure& s) { s.DIAM1 = 0; },
       {0, 0, {}},
       "DIAM1 = 0: the inner diameters to machine need an outer diameter above 0"},
      {"outer to 0", [](Structure&) {}, {0, 0, 7}, "the outer diameter 7 mm -7 mm can be 0"},
      {"inner to 0",
       [](Structure&) {},
       {0, 3.05, {}},
       "section 1: the inner diameter 3.04219 mm -3.05 mm can be 0"},
      {"inner to the outer",
       [](Structure&) {},
       {0, 1, 3},
       "section 1: the inner diameter 3.04219 mm +1 mm can touch the outer diameter 7 mm -3 mm"},
      {"thin line",
       [](Structure& s) { s.DPAR(1) = 300; },
       {0, 0.05, {}},
       "section 1: the inner diameter 0.0471656 mm -0.05 mm can be 0"},
      {"negative length",
       [](Structure&) {},
       {40, 0, {}},
       "section 1: the length 37.5 mm -40 mm can become negative"},
      {"no geometry",
       [](Structure& s) { s.DPAR(1) = -5; },
       {0, 0, {}},
       "DPAR(1) = -5 ohm: an air line needs an impedance above 0"},
      {"input line",
       [](Structure& s) { s.R1 = 0; },
       {0, 0, {}},
       "R1 = 0 ohm: an air line needs an impedance above 0"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    Structure s = OneSection().structure();
    c.change(s);
    EXPECT_EQ(tolerance_problem(s, c.bands), c.expected);
    if (!c.expected.empty()) {
      ToleranceRequest request;
      request.tolerance = c.bands;
      EXPECT_THROW(analyse_tolerances(s, ModelKind::classic, OneSection::band(), request, 1, false),
                   ToleranceError);
    }
  }
}

TEST(Machined, DeviationsMoveTheImpedanceAsTheAirLineDoesAndZeroMovesNothing) {
  const Structure s = OneSection().structure();
  const std::vector<TolerancedValue> values = toleranced_values(s, {0.1, 0.05, 0.2});
  ASSERT_EQ(values.size(), 3u);
  const Structure same = machined(s, values, {0, 0, 0});
  EXPECT_EQ(same.PAR(1), s.PAR(1));
  EXPECT_EQ(same.DPAR(1), s.DPAR(1));
  EXPECT_EQ(same.DIAM1, s.DIAM1);
  const Structure m = machined(s, values, {0.1, 0.05, 0.2});
  EXPECT_FLOAT_EQ(m.PAR(1), 37.6f);
  EXPECT_FLOAT_EQ(m.DIAM1, 7.2f);
  EXPECT_FLOAT_EQ(m.DPAR(1), static_cast<float>(60 * std::log(7.2 / (OneSection::kD0 + 0.05))));
  EXPECT_EQ(m.R1, 50);
  EXPECT_EQ(m.DPAR(2), 50);  // the output line keeps R2
}

}  // namespace
}  // namespace tran
