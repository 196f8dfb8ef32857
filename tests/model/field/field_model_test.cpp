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
#include "optim/field_objective.h"
#include "optim/model_objective.h"
#include "output/design_summary.h"
#include "structure/circuit_model.h"
#include "structure/field_walk.h"
#include "structure/line_cutoff.h"
#include "structure/problem_state.h"
#include "structure/response.h"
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
  EXPECT_FALSE(cutoff_warning(below));
  const real above[] = {1000, 20000, 30000};
  const auto warning = cutoff_warning(above);
  ASSERT_TRUE(warning);
  EXPECT_NE(warning->find("20000 MHz"), std::string::npos) << *warning;
  EXPECT_NE(warning->find("DPAR(1) (30 ohm)"), std::string::npos) << *warning;
  CLF.DIAM1 = 0;  // no diameter: nothing to say
  EXPECT_FALSE(lowest_cutoff());
}

TEST_F(FieldModel, ObjectiveIsTheBandMaximumWithItsStop) {
  set_up_two_sections_in_band();
  double expected = 0;
  for (int m = 0; m < 6; ++m) {
    expected = std::max(expected, std::abs(field_walk(1000 + 400.0 * m).S11));
  }
  real F = 0;
  field_objective(F, 100);
  EXPECT_EQ(F, static_cast<real>(expected));
  // Stops at the first point at or above the threshold: the lower band edge.
  const real first = static_cast<real>(std::abs(field_walk(1000).S11));
  field_objective(F, first);
  EXPECT_EQ(F, first);
  EXPECT_EQ(model_objective(*make_circuit_model(ModelKind::field)), field_objective);
  EXPECT_EQ(model_objective(*make_circuit_model(ModelKind::classic)), CELF);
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
  field_objective(F, 100);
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
