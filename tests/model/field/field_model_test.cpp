// The field model: its junction, walk, objective, step capacitance table
// lookup and cut-off, and the choice of model for the report and the
// optimiser.
#include "model/field/field_model.h"

#include <gtest/gtest.h>

#include <cmath>
#include <complex>
#include <string>

#include "io/input_rejected.h"
#include "model/field/step_capacitance_table.h"
#include "optim/celf.h"
#include "optim/model_objective.h"
#include "output/design_summary.h"
#include "structure/circuit_model.h"
#include "structure/field_objective.h"
#include "structure/field_walk.h"
#include "structure/line_cutoff.h"
#include "structure/problem_state.h"
#include "structure/response.h"
#include "structure/sweep_frequencies.h"
#include "support/test_support.h"

namespace tran {
namespace {

using field::Cplx;
using field::FieldTwoPort;

class FieldModel : public ::testing::Test {
 protected:
  static void set_up(int imax, float diam1, float r1, float r2) {
    start_problem_state();
    COMMQQ.IMAX = imax;
    CLF.R1 = r1;
    CLF.R2 = r2;
    CLF.DIAM1 = diam1;
    OPT1.DPAR(imax + 1) = r2;
  }

  // Two sections from 50 to 25 ohm in 7 mm line, band 1000 to 3000 MHz.
  static void set_up_two_sections_in_band() {
    set_up(2, 7, 50, 25);
    CLF.FMIN = 1000;
    CLF.FMAX = 3000;
    OPT1.PAR(1) = OPT1.PAR(2) = 40;
    OPT1.DPAR(1) = 42;
    OPT1.DPAR(2) = 30;
  }
};

double power(const FieldTwoPort& s) { return std::norm(s.S11) + std::norm(s.S21); }

TEST_F(FieldModel, JunctionIsLosslessAndReciprocal) {
  for (const double C : {0.0, 3e-14}) {
    for (const auto& [z1, z2] :
         {std::pair{50.0, 25.0}, std::pair{25.0, 50.0}, std::pair{50.0, 50.0}}) {
      const FieldTwoPort s = field::junction(z1, z2, C, 2 * field::kPi * 10e9);
      EXPECT_NEAR(power(s), 1, 1e-14);
      EXPECT_NEAR(std::norm(s.S22) + std::norm(s.S21), 1, 1e-14);
      if (C == 0) {
        EXPECT_NEAR(s.S11.real(), (z2 - z1) / (z2 + z1), 1e-15);
        EXPECT_EQ(s.S22, -s.S11);
      }
    }
  }
  // The shunt alone: S11 = -jb / (2Y + jb).
  const double b = 2 * field::kPi * 1e9 * 1e-12;
  const FieldTwoPort shunt = field::junction(50, 50, 1e-12, 2 * field::kPi * 1e9);
  const Cplx expected = Cplx(0, -b) / Cplx(2.0 / 50, b);
  EXPECT_NEAR(std::abs(shunt.S11 - expected), 0, 1e-15);
}

// A uniform line delays by exactly 2 pi f l / c with c = 299,792,458 m/s.
TEST_F(FieldModel, UniformLineDelaysAtTheSpeedOfLight) {
  set_up(3, 7, 50, 50);
  for (int i = 1; i <= 3; ++i) {
    OPT1.PAR(i) = 300;
    OPT1.DPAR(i) = 50;
  }
  const double f = 20000;  // MHz
  const FieldTwoPort s = field_walk(f);
  EXPECT_EQ(std::abs(s.S11), 0);
  const double theta = 2 * field::kPi * f * 1e6 * 0.9 / 299792458.0;
  EXPECT_NEAR(std::abs(s.S21 - std::polar(1.0, -theta)), 0, 1e-12);
}

// A quarter-wave transformer is matched exactly at its centre frequency.
TEST_F(FieldModel, QuarterWaveTransformerIsMatched) {
  set_up(1, 0, 50, 25);
  OPT1.PAR(1) = 75;
  OPT1.DPAR(1) = std::sqrt(50.0f * 25.0f);
  const double f0 = 299792458.0 / (4 * 0.075) * 1e-6;  // MHz
  EXPECT_LT(std::abs(field_walk(f0).S11), 1e-7);
  EXPECT_GT(std::abs(field_walk(0.8 * f0).S11), 0.05);
  // Single junction without sections: the bare step.
  set_up(0, 0, 50, 25);
  EXPECT_NEAR(field_walk(1000).S11.real(), -1.0 / 3, 1e-15);
}

// The bare steps in 7 mm line against the full-wave solution (openEMS,
// axisymmetric, S11 converged to about 1e-4): |S11| in dB. With the static
// capacitance the model was 0.006 to 0.026 dB off.
TEST_F(FieldModel, BareStepsFollowTheFullWaveSolution) {
  struct Case {
    float z1, z2;
    double f, full_wave;  // MHz, dB
  };
  for (const Case& c :
       {Case{50, 75, 18000, -13.855}, Case{75, 150, 15000, -9.374}, Case{75, 150, 18000, -9.294}}) {
    set_up(0, 7, c.z1, c.z2);
    EXPECT_NEAR(20 * std::log10(std::abs(field_walk(c.f).S11)), c.full_wave, 0.003)
        << c.z1 << " " << c.z2 << " " << c.f;
  }
  // The junction takes the capacitance at its frequency.
  set_up(0, 7, 50, 75);
  const field::FieldStep step = field::field_step(50, 75, 7);
  const double omega = 2 * field::kPi * 12e9;
  const FieldTwoPort s = field::junction(50, 75, field::capacitance_at(step, omega), omega);
  EXPECT_EQ(field_walk(12000).S11, s.S11);
  EXPECT_GT(field::capacitance_at(step, omega), step.C0 * 1.01);
  // Held beyond 95% of the TM01 cut-off of the wider gap.
  EXPECT_EQ(field::capacitance_at(step, step.omega01 * 0.96),
            field::capacitance_at(step, step.omega01 * 3));
}

TEST_F(FieldModel, StepCapacitanceLookup) {
  // The same in both directions, none without a step, positive otherwise.
  for (const auto& [z1, z2] : {std::pair{50.0, 75.0}, std::pair{5.0, 200.0}, std::pair{99.0, 99.3},
                               std::pair{2.0, 300.0}, std::pair{50.0, 50.1}}) {
    const double c = field::normalised_step_capacitance(z1, z2);
    EXPECT_EQ(c, field::normalised_step_capacitance(z2, z1));
    EXPECT_GT(c, 0) << z1 << " " << z2;
    EXPECT_TRUE(std::isfinite(c));
  }
  EXPECT_EQ(field::normalised_step_capacitance(60, 60), 0);
  // Continuous across the lines of nodes of the table.
  for (int i = 1; i < field::kTableZ - 1; i += 5) {
    const double zs = field::kTableZFirst + i * field::kTableZSpacing;
    const double below = field::normalised_step_capacitance(zs - 1e-9, zs + 10);
    const double above = field::normalised_step_capacitance(zs + 1e-9, zs + 10);
    EXPECT_NEAR(below / above, 1, 1e-8) << zs;
  }
  // 50 to 75 ohm under 7 mm: about 10 fF.
  EXPECT_NEAR(field::step_capacitance(50, 75, 7) * 1e15, 9.99, 0.02);
}

TEST_F(FieldModel, CutoffOfTheFirstHigherOrderMode) {
  // The hollow tube's TE11 root 1.8412 / b as the limit of a thin wire, and
  // k (a + b) close to 2 for a narrow gap.
  EXPECT_NEAR(field::te11_cutoff(2000, 7),
              1.8411837813406593 * 299792458.0 / (2 * field::kPi * 3.5e-3) * 1e-6, 1e-3);
  const double a = 7 * std::exp(-5.0 / 60) / 2;
  EXPECT_NEAR(field::te11_cutoff(5, 7) * 1e6 * field::kPi * (a + 3.5) * 1e-3 / 299792458.0, 1,
              1e-3);
  EXPECT_NEAR(field::te11_cutoff(50, 7), 19400, 10);
  // Continuous into the limits taken without the root search.
  EXPECT_NEAR(field::te11_cutoff(5.9e-5, 7) / field::te11_cutoff(6.1e-5, 7), 1, 1e-6);
  EXPECT_NEAR(field::te11_cutoff(830, 7) / field::te11_cutoff(828, 7), 1, 1e-6);

  set_up(2, 7, 50, 75);
  OPT1.DPAR(1) = 30;  // the lowest cut-off of the structure
  OPT1.DPAR(2) = 60;
  const auto cutoff = lowest_cutoff();
  ASSERT_TRUE(cutoff);
  EXPECT_EQ(cutoff->line, "DPAR(1)");
  EXPECT_EQ(cutoff->frequency, field::te11_cutoff(30, 7));
  const real below[] = {1000, 17000};
  EXPECT_TRUE(cutoff_warnings(below).empty());
  // Above TE11 of the 30 ohm section, then above TM01 of the 75 ohm line.
  const real above[] = {1000, 20000, 30000, 60000, 70000};
  const auto warnings = cutoff_warnings(above);
  ASSERT_EQ(warnings.size(), 2u);
  EXPECT_EQ(warnings[0].index, 1u);
  EXPECT_NE(warnings[0].text.find("20000 MHz"), std::string::npos) << warnings[0].text;
  EXPECT_NE(warnings[0].text.find("TE11 of line DPAR(1) (30 ohm): a concentric"), std::string::npos)
      << warnings[0].text;
  EXPECT_EQ(warnings[1].index, 3u);
  EXPECT_NE(warnings[1].text.find("60000 MHz is above 58942.0 MHz, the cut-off of TM01 of line R2 "
                                  "(75 ohm), which every step excites: the model does not hold"),
            std::string::npos)
      << warnings[1].text;
  CLF.DIAM1 = 0;  // no diameter: nothing to say
  EXPECT_FALSE(lowest_cutoff());
  EXPECT_TRUE(cutoff_warnings(above).empty());
}

// TM01: the root of the cross product of J0 and Y0, as tabulated (Abramowitz
// and Stegun, table 9.7: k a = 3.1230 for b / a = 2), half a wavelength across
// a narrow gap, and above TE11 for every line.
TEST_F(FieldModel, CutoffOfTheFirstTmMode) {
  const double to_kb = 2 * field::kPi * 1e6 / 299792458.0 * 3.5e-3;  // per MHz in 7 mm
  EXPECT_NEAR(field::tm01_cutoff(60 * std::log(2.0), 7) * to_kb / 2, 3.1230, 5e-5);
  const double gap = 3.5e-3 * -std::expm1(-1.0 / 60);  // m, of a 1 ohm line
  EXPECT_NEAR(field::tm01_cutoff(1, 7) * 1e6 * 2 * gap / 299792458.0, 1, 1e-3);
  // Continuous into the narrow gap taken without the root search (the
  // cut-off goes as 1 / gap, the gap as Z).
  EXPECT_NEAR(field::tm01_cutoff(6.0e-5, 7) * 6.0 / (field::tm01_cutoff(5.9e-5, 7) * 5.9), 1, 1e-4);
  for (const double z : {5.0, 50.0, 150.0, 400.0, 2000.0}) {
    EXPECT_GT(field::tm01_cutoff(z, 7), field::te11_cutoff(z, 7)) << z;
  }
  // The decay of the field along a line: exp(-alpha L).
  const double fc = field::tm01_cutoff(50, 7);
  const double alpha = 2 * field::kPi * 1e6 / 299792458.0 * std::sqrt(fc * fc - 1e8);  // 1/m
  EXPECT_NEAR(field::tm01_decay(50, 7, 2, 1e4), std::exp(-alpha * 2e-3), 1e-12);
  EXPECT_EQ(field::tm01_decay(50, 7, 2, fc * 1.01), 1);
  EXPECT_EQ(field::tm01_decay(50, 7, 0, 1e4), 1);
}

// A section shorter than the decay of TM01 to 1% is named, with its decay.
TEST_F(FieldModel, WarnsOfJunctionsThatInteract) {
  set_up(2, 7, 50, 100);
  OPT1.PAR(1) = 6;
  OPT1.DPAR(1) = 66;
  OPT1.PAR(2) = 1.5;
  OPT1.DPAR(2) = 110;
  const auto warnings = interaction_warnings(18000);
  ASSERT_EQ(warnings.size(), 1u);
  EXPECT_EQ(warnings[0].section, 2);
  const double decay = field::tm01_decay(110, 7, 1.5, 18000);
  char percent[64];
  std::snprintf(percent, sizeof percent, "only to %.3g%% at junction 3", 100 * decay);
  EXPECT_NE(warnings[0].text.find("section 2 (1.5 mm, 110 ohm): at 18000 MHz"), std::string::npos)
      << warnings[0].text;
  EXPECT_NE(warnings[0].text.find(percent), std::string::npos) << warnings[0].text;
  // The summary gives it below the frequencies it is meant for.
  DRIVER.NEF = 1;
  DRIVER.F(1) = 18000;
  const std::string text = design_summary(*make_circuit_model(ModelKind::field), std::nullopt).text;
  EXPECT_NE(text.find(warnings[0].text), std::string::npos) << text;
  CLF.DIAM1 = 0;
  EXPECT_TRUE(interaction_warnings(18000).empty());
}

TEST_F(FieldModel, ObjectiveIsTheBandMaximumWithItsStop) {
  set_up_two_sections_in_band();
  double expected = 0;
  for (int m = 0; m < 6; ++m) {
    expected = std::max(expected, std::abs(field_walk(1000 + 400.0 * m).S11));
  }
  // The model's objective, and the field objective made alone.
  const SearchObjective field = model_objective(*make_circuit_model(ModelKind::field));
  for (const SearchObjective& objective :
       {field, SearchObjective(std::make_shared<FieldObjective>())}) {
    real F = 0;
    objective(F, 100);
    EXPECT_EQ(F, static_cast<real>(expected));
    // Stops at the first point at or above the threshold: the lower band edge.
    const real first = static_cast<real>(std::abs(field_walk(1000).S11));
    objective(F, first);
    EXPECT_EQ(F, first);
  }
  EXPECT_FALSE(field.celf_on_threads());
  const SearchObjective classic = model_objective(*make_circuit_model(ModelKind::classic));
  real F = 0, by_celf = 0;
  classic(F, 100);
  CELF(by_celf, 100);
  EXPECT_EQ(F, by_celf);
  EXPECT_TRUE(classic.celf_on_threads());
  // A model made with a conductivity gives its objective the loss.
  ModelSetup copper;
  copper.conductivity = 5.8e7;
  real lossy = 0;
  model_objective (*make_circuit_model(ModelKind::field, copper))(lossy, 100);
  real expected_lossy = 0;
  FieldObjective(5.8e7).evaluate(expected_lossy, 100);
  EXPECT_EQ(lossy, expected_lossy);
  EXPECT_NE(lossy, static_cast<real>(expected));
}

TEST_F(FieldModel, ResponseFollowsTheChoice) {
  set_up(1, 7, 50, 25);
  OPT1.PAR(1) = 75;
  OPT1.DPAR(1) = 35;
  const real F[] = {1000, 2000};
  const auto classic = response_at(*make_circuit_model(ModelKind::classic), F);
  const std::unique_ptr<CircuitModel> model = make_circuit_model(ModelKind::field);
  EXPECT_STREQ(model->name(), "field");
  const auto field = response_at(*model, F);
  ASSERT_EQ(field.size(), 2u);
  for (int m = 0; m < 2; ++m) {
    const TwoPort expected = to_single(field_walk(F[m]));
    EXPECT_EQ(field[m].s.S11.re, expected.S11.re);
    EXPECT_EQ(field[m].s.S21.im, expected.S21.im);
    EXPECT_NE(field[m].s.S21.im, classic[m].s.S21.im);
  }
}

// The summary's six objective points are those of the chosen model's objective.
TEST_F(FieldModel, SummaryOfTheBandTakesTheFieldObjective) {
  set_up_two_sections_in_band();
  real F = 0;
  FieldObjective().evaluate(F, 100);
  const std::string text = design_summary(*make_circuit_model(ModelKind::field), std::nullopt).text;
  const std::size_t row = text.find("worst of the 6 objective points");
  ASSERT_NE(row, std::string::npos) << text;
  char expected[32];
  std::snprintf(expected, sizeof expected, "%.5f", static_cast<double>(F));
  EXPECT_NE(text.find(expected, row), std::string::npos) << text;
  // The step capacitances are the field model's too.
  std::snprintf(expected, sizeof expected, "%.3f", field::step_capacitance(50, 42, 7) * 1e15);
  EXPECT_NE(text.find(expected), std::string::npos) << text;
}

// The conductor loss, in the model and the walk of these tests.
class FieldModelWithLoss : public FieldModel {
 protected:
  static constexpr double kCopper = 5.8e7;  // S/m
  static FieldTwoPort lossy_walk(double f) {
    return field_walk(f, {CLF.R1, CLF.DIAM1, COMMQQ.IMAX, OPT1.PAR, OPT1.DPAR}, kCopper);
  }
  static std::unique_ptr<CircuitModel> lossy_model() {
    ModelSetup setup;
    setup.conductivity = kCopper;
    return make_circuit_model(ModelKind::field, setup);
  }
};

// A long matched 50 ohm line: |S21| is exp(-alpha L) with the closed form
// alpha = Rs (1/a + 1/b) / (4 pi Z), Rs = sqrt(pi f mu0 / sigma), to the
// low-loss order (the next is alpha / beta, 6e-4 at 1 GHz); 0.46 dB/m for
// copper in 7 mm line at 18 GHz.
TEST_F(FieldModelWithLoss, MatchedLineAttenuates) {
  set_up(1, 7, 50, 50);
  OPT1.PAR(1) = 1000;
  OPT1.DPAR(1) = 50;
  for (const double f : {1e3, 18e3}) {
    const double Rs = std::sqrt(field::kPi * f * 1e6 * 4e-7 * field::kPi / kCopper);
    const double b = 3.5e-3, a = b * std::exp(-50.0 / 60);
    const double alpha = Rs * (1 / a + 1 / b) / (4 * field::kPi * 50);  // Np/m
    const FieldTwoPort s = lossy_walk(f);
    EXPECT_NEAR(-std::log(std::abs(s.S21)) / alpha, 1, 1e-3) << f;
    EXPECT_LT(std::abs(s.S11), 1e-3) << f;  // the line's impedance is not quite real
  }
  EXPECT_NEAR(-20 * std::log10(std::abs(lossy_walk(18e3).S21)), 0.46, 0.005);
  // At zero frequency there is no loss.
  EXPECT_EQ(std::abs(lossy_walk(0).S21), 1);
}

// Two sections with their step capacitances against the chain of ABCD
// matrices (V, I) of the same lines, and the power balance: what does not
// come back or through is what the conductors take, R' |I|^2 integrated along
// each section.
TEST_F(FieldModelWithLoss, AgreesWithTheChainAndBalancesPower) {
  set_up(2, 7, 50, 100);
  OPT1.PAR(1) = 37;
  OPT1.DPAR(1) = 59;
  OPT1.PAR(2) = 38;
  OPT1.DPAR(2) = 84;
  const double f = 12000, omega = 2 * field::kPi * f * 1e6;
  const double Z[] = {50, 59, 84, 100}, L[] = {0, 0.037, 0.038};
  // Backward from the matched output: V = R2 I.
  Cplx V = 100, I = 1;
  double dissipated = 0;
  for (int j = 3; j >= 1; --j) {
    I += Cplx(0, omega) * field::capacitance_at(field::field_step(Z[j - 1], Z[j], 7), omega) *
         V;  // the shunt
    if (j == 1) break;
    const field::LossyLine line = field::lossy_line(Z[j - 1], 7, kCopper, omega);
    const Cplx ch = std::cosh(line.gamma * L[j - 1]), sh = std::sinh(line.gamma * L[j - 1]);
    const Cplx V0 = ch * V + line.Zc * sh * I, I0 = sh / line.Zc * V + ch * I;
    // R' from the series impedance: Zc gamma.
    const double R = (line.Zc * line.gamma).real();
    const int n = 2000;
    for (int k = 0; k <= n; ++k) {
      const double z = L[j - 1] * k / n;
      const Cplx Iz = I0 * std::cosh(line.gamma * z) - V0 / line.Zc * std::sinh(line.gamma * z);
      const double w = k == 0 || k == n ? 1 : k % 2 ? 4 : 2;  // Simpson
      dissipated += w * R * std::norm(Iz) * L[j - 1] / n / 3;
    }
    V = V0;
    I = I0;
  }
  const Cplx a1 = (V + 50.0 * I) / (2 * std::sqrt(50.0)),
             b1 = (V - 50.0 * I) / (2 * std::sqrt(50.0));
  const Cplx b2 = std::sqrt(100.0);  // (V + R2 I) / (2 sqrt(R2)) at the output, I = 1
  const FieldTwoPort s = lossy_walk(f);
  EXPECT_NEAR(std::abs(s.S11 - b1 / a1), 0, 1e-12);
  EXPECT_NEAR(std::abs(s.S21 - b2 / a1), 0, 1e-12);
  const double lost = 1 - std::norm(s.S11) - std::norm(s.S21);
  EXPECT_GT(lost, 1e-4);
  EXPECT_NEAR(lost, dissipated / std::norm(a1), 1e-9 * lost + 1e-12);
}

// The summary names the loss and gives the band's least and most insertion
// loss, as the walk at the band's 1001 points has them.
TEST_F(FieldModelWithLoss, SummaryGivesTheInsertionLossOverTheBand) {
  set_up_two_sections_in_band();
  double least = 1e9, most = -1;
  for (const real f : band_sweep_frequencies()) {
    const TwoPort s = to_single(lossy_walk(f));
    const double loss = -20 * std::log10(std::hypot<double>(s.S21.re, s.S21.im));
    least = std::min(least, loss);
    most = std::max(most, loss);
  }
  const std::string text = design_summary(*lossy_model(), std::nullopt).text;
  EXPECT_EQ(text.rfind("model: field, conductor loss of 5.8e+07 S/m\n", 0), 0u) << text;
  char expected[64];
  std::snprintf(expected, sizeof expected, "insertion loss of 1001 points: %.4f dB", least);
  EXPECT_NE(text.find(expected), std::string::npos) << text;
  std::snprintf(expected, sizeof expected, "MHz to %.4f dB", most);
  EXPECT_NE(text.find(expected), std::string::npos) << text;
  EXPECT_GT(most, least);
  // The exports name it.
  EXPECT_STREQ(lossy_model()->note(), "field model with conductors of 5.8e+07 S/m");
}

// The loss needs the line's geometry: an outer diameter.
TEST_F(FieldModelWithLoss, NeedsTheOuterDiameter) {
  set_up(1, 0, 50, 25);
  OPT1.PAR(1) = 10;
  OPT1.DPAR(1) = 35;
  EXPECT_THROW(check_field_input(kCopper), InputRejected);
  EXPECT_THROW(lossy_walk(1000), InputRejected);
}

// A NaN impedance (a trial point of a search gone astray) gives some value,
// never an index outside the tables (the sanitizers watch the conversion).
TEST(FieldStepTable, NanImpedanceStaysInsideTheTables) {
  const double nan = std::nan("");
  for (const auto& [Z1, Z2] : {std::pair{nan, 50.0}, {50.0, nan}, {nan, nan}}) {
    (void)field::step_capacitance(Z1, Z2, 7);
    (void)field::field_step(Z1, Z2, 7);
  }
  SUCCEED();
}

TEST_F(FieldModel, RejectsWhatHasNoGeometry) {
  set_up(1, 7, 50, 25);
  OPT1.PAR(1) = 10;
  OPT1.DPAR(1) = -5;
  EXPECT_THROW(check_field_input(), InputRejected);
  EXPECT_THROW(field_walk(1000), InputRejected);
  OPT1.DPAR(1) = 30;
  CLF.DIAM1 = -7;
  EXPECT_THROW(field_walk(1000), InputRejected);
  CLF.DIAM1 = 7;
  CLF.R1 = 0;
  EXPECT_THROW(field_walk(1000), InputRejected);
}

// The whole program with the field model: the report has the classic
// report's form and holds the field model's design and values, kept in the
// example; the optimiser runs on the field objective. Afterwards the classic
// run is the example's classic report again.
TEST_F(FieldModel, WholeRun) {
  const std::string folder = testing::source_dir() + "/examples/field-50-to-150/";
  const std::string problem = testing::read_file(folder + "tran.dat");
  const testing::InProcessRun field = testing::run_in_process(problem, ModelKind::field);
  EXPECT_EQ(field.status, 0) << field.err;
  EXPECT_EQ(field.report, testing::read_file(folder + "field-tran1.dat"));

  // A problem the field model cannot work with ends before any report.
  const testing::InProcessRun bad = testing::run_in_process(
      "0 1000 2000\n0.1 0.5 0.001 10 10\n50 0 0 1 7\n1000\n", ModelKind::field);
  EXPECT_EQ(bad.status, 1);
  EXPECT_EQ(bad.err,
            "tran.dat: R2 = 0; the field model needs impedances above 0 ohm and an outer "
            "diameter DIAM1 of 0 (no step capacitances) or more\r\n");
  EXPECT_FALSE(bad.report);

  const testing::InProcessRun classic = testing::run_in_process(problem);
  EXPECT_EQ(classic.report, testing::read_file(folder + "tran1.dat"));
  EXPECT_NE(classic.report, field.report);
}

}  // namespace
}  // namespace tran
