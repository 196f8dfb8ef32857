// The mode matching solution of the coaxial step at frequency against what is
// known (the cut-offs, the static table of the finite element solver, the
// full-wave rise), and the committed rise table against fresh solutions.
#include <gtest/gtest.h>

#include <cmath>
#include <vector>

#include "model/field/field_model.h"
#include "tools/step_capacitance/coax_step_modes.h"
#include "tools/step_capacitance/step_rise_fit.h"

namespace tran::field {
namespace {

StepGeometry from_impedances(double z1, double z2) {
  return {std::exp(-z1 / 60), std::exp(-z2 / 60), 1};
}

// k b of the frequency f (GHz) in 7 mm line.
double kb_7mm(double f) { return 2 * kPi * f * 1e9 / kSpeedOfLight * 3.5e-3; }

// The TM0n cut-offs: Abramowitz and Stegun, table 9.7 (k a for b / a = 2:
// 3.1230, 6.2734, 9.4182), and n pi / (b - a) for a narrow gap.
TEST(StepModes, CutoffsOfTheTmModes) {
  const std::vector<double> x = tm0n_roots(0.5, 3);
  EXPECT_NEAR(x[0] * 0.5, 3.1230, 1e-4);
  EXPECT_NEAR(x[1] * 0.5, 6.2734, 1e-4);
  EXPECT_NEAR(x[2] * 0.5, 9.4182, 1e-4);
  const std::vector<double> narrow = tm0n_roots(0.99, 40);
  for (int n = 1; n <= 40; n += 13) EXPECT_NEAR(narrow[n - 1] * 0.01 / (n * kPi), 1, 1e-4) << n;
  // The program's TM01 cut-off is the same root.
  EXPECT_NEAR(tm01_cutoff(60 * std::log(2.0), 7) * 1e6 * 2 * kPi / kSpeedOfLight * 3.5e-3, x[0],
              1e-9);
  EXPECT_THROW(tm0n_roots(1, 1), std::invalid_argument);
}

// The static limit of mode matching is the finite element table: two methods
// that agree, from small steps to large ones. The values converge with the
// number of modes.
TEST(StepModes, StaticLimitIsTheTable) {
  struct Case {
    double z1, z2;
    int modes;
  };
  // The narrow gap of 150 ohm against the wide one of 200 ohm needs more
  // modes for the edge.
  for (const Case& c : {Case{50, 75, 80}, Case{150, 75, 80}, Case{10, 150, 80}, Case{150, 200, 320},
                        Case{50, 45, 80}}) {
    const StepGeometry g = from_impedances(c.z1, c.z2);
    const double table = normalised_step_capacitance(c.z1, c.z2);
    EXPECT_NEAR(mode_matching_capacitance(g, 0, c.modes) / table, 1, 1.5e-4) << c.z1 << c.z2;
  }
  const StepGeometry g = from_impedances(50, 75);
  double c[4];
  for (int k = 0; k < 4; ++k) c[k] = mode_matching_capacitance(g, 0, 10 << k);
  EXPECT_LT(std::fabs(c[3] - c[2]), std::fabs(c[1] - c[0]) / 2);
  EXPECT_EQ(mode_matching_capacitance(from_impedances(50, 50), 0, 10), 0);
  EXPECT_THROW(mode_matching_capacitance(from_impedances(50, 75), 0, 0), std::invalid_argument);
  EXPECT_THROW(mode_matching_capacitance(from_impedances(50, 75), 10, 10), std::invalid_argument);
}

// The full-wave figures (openEMS, axisymmetric, 7 mm line): the effective
// capacitance of the bare steps from 3 to 18 GHz. The mesh leaves about 0.3%
// in the level at 3 GHz, so the rise from 3 GHz is compared, in units of the
// static capacitance: within 0.3%, by mode matching and by the program's
// table.
TEST(StepModes, RiseFollowsTheFullWaveSolution) {
  const double f[] = {3, 6, 9, 12, 15, 18};
  struct Step {
    double z1, z2;
    double full_wave[6];  // fF
    double table;         // fF, static
  };
  const Step steps[] = {{50, 75, {10.020, 10.044, 10.082, 10.132, 10.213, 10.288}, 9.991},
                        {75, 150, {14.427, 14.491, 14.599, 14.752, 14.973, 15.235}, 14.380}};
  for (const Step& s : steps) {
    std::vector<double> kb;
    for (const double fk : f) kb.push_back(kb_7mm(fk));
    const std::vector<double> mm = mode_matching_capacitances(from_impedances(s.z1, s.z2), kb, 80);
    const FieldStep step = field_step(s.z1, s.z2, 7);
    const double c3 = capacitance_at(step, 2 * kPi * 3e9);
    for (int k = 1; k < 6; ++k) {
      const double full_wave = (s.full_wave[k] - s.full_wave[0]) / s.table;
      EXPECT_NEAR((mm[k] - mm[0]) / normalised_step_capacitance(s.z1, s.z2), full_wave, 3e-3)
          << s.z1 << " " << f[k];
      EXPECT_NEAR((capacitance_at(step, 2 * kPi * f[k] * 1e9) - c3) / step.C0, full_wave, 3e-3)
          << s.z1 << " " << f[k];
    }
  }
}

// The committed rise table against mode matching runs made here, off the
// table's nodes, up to 90% of the TM01 cut-off.
TEST(StepModes, RiseTableFollowsTheSolution) {
  struct Case {
    double z1, z2;
  };
  for (const Case& c :
       {Case{50, 75}, Case{33, 21}, Case{112, 180}, Case{66.3, 150}, Case{7, 40}, Case{90, 91.7}}) {
    const double zs = std::min(c.z1, c.z2), zl = std::max(c.z1, c.z2);
    const double x01 = tm0n_roots(std::exp(-zl / 60), 1)[0];
    const std::vector<double> x = {0.2, 0.5, 0.7, 0.9};
    std::vector<double> kb{0};
    for (const double xk : x) kb.push_back(xk * x01);
    const std::vector<double> mm =
        mode_matching_capacitances(from_impedances(c.z1, c.z2), kb, rise_modes(zs, zl));
    // In 2 mm line, where k b is 1e-3 k (m).
    const FieldStep step = field_step(c.z1, c.z2, 2);
    EXPECT_EQ(capacitance_at(step, 0), step.C0);
    for (std::size_t k = 0; k < x.size(); ++k) {
      const double omega = kb[k + 1] / 1e-3 * kSpeedOfLight;
      EXPECT_NEAR(capacitance_at(step, omega) / step.C0, mm[k + 1] / mm[0], 1e-3)
          << c.z1 << " " << c.z2 << " " << x[k];
    }
  }
}

// Two steps apart. Taken apart (only their TEM entries cascaded) they are the
// field model's two junctions and the section between; coupled, the
// difference falls off as the decay exp(-alpha L) of the section's TM01 field,
// which the model's warning takes (1% for about 4.8 mm of 112.64 ohm in 7 mm
// line at 18 GHz).
TEST(StepModes, StepsApartInteractAsTheirTmFieldsDecay) {
  auto radius = [](double z) { return std::exp(-z / 60); };
  const double kb = kb_7mm(18);
  // The field model's walk of the same structure, in 7 mm line.
  const TwoSteps short_section = two_steps(radius(50), radius(40), radius(25), 1.5 / 3.5, kb, 80);
  const FieldStep s1 = field_step(50, 40, 7), s2 = field_step(40, 25, 7);
  const double omega = 2 * kPi * 18e9;
  FieldTwoPort walk = junction(40.0, 25.0, capacitance_at(s2, omega), omega);
  FieldTwoPort first = junction(50.0, 40.0, capacitance_at(s1, omega), omega);
  const double theta = omega * 1.5e-3 / kSpeedOfLight;
  first.S21 *= std::polar(1.0, -theta);
  first.S22 *= std::polar(1.0, -2 * theta);
  cascade(first, walk);
  EXPECT_NEAR(std::abs(short_section.independent - walk.S11), 0, 2e-4);
  // 8e-4 in |S11| across 1.5 mm of 40 ohm (TM01 decayed to 6.8%).
  EXPECT_NEAR(std::abs(short_section.coupled - short_section.independent), 8.2e-4, 0.5e-4);
  // Apart by more, the difference falls off as the TM01 field decays.
  auto difference = [&](double length_mm) {
    const TwoSteps t = two_steps(radius(50), radius(40), radius(25), length_mm / 3.5, kb, 80);
    return std::abs(t.coupled - t.independent);
  };
  const double ratio = difference(4) / difference(3);
  EXPECT_NEAR(ratio / tm01_decay(40, 7, 1, 18000), 1, 0.1);
  EXPECT_LT(difference(6), 1e-6);
  // The interaction is the same with half the modes.
  const TwoSteps coarse = two_steps(radius(50), radius(40), radius(25), 1.5 / 3.5, kb, 40);
  EXPECT_NEAR(std::abs((coarse.coupled - coarse.independent) -
                       (short_section.coupled - short_section.independent)),
              0, 1e-5);
  EXPECT_THROW(two_steps(radius(50), radius(50), radius(25), 1, kb, 80), std::invalid_argument);
}

}  // namespace
}  // namespace tran::field
