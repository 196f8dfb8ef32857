// The shortest part as one constrained solve (MinimaxProblem::goal_power):
// one section between 50 and 100 ohm without step capacitances, whose
// shortest length meeting a goal over a band follows from the closed-form
// reflection of a line section written out here again.
#include <gtest/gtest.h>

#include <cmath>
#include <complex>
#include <numbers>

#include "design/circuit_physics.h"
#include "design/minimax.h"

namespace tran::design {
namespace {

constexpr double kR1 = 50, kR2 = 100, kFmin = 1800, kFmax = 2200, kGoalDb = 20;

// |S11|^2 of a section of impedance Z and electrical length theta (rad)
// between kR1 and kR2.
double reflection_power(double Z, double theta) {
  const std::complex<double> j(0, 1);
  const double t = std::tan(theta);
  const std::complex<double> in = Z * (kR2 + j * Z * t) / (Z + j * kR2 * t);
  return std::norm((in - kR1) / (in + kR1));
}

// The least theta in (0, pi/2] where the reflection meets the goal (it
// falls towards the quarter wave), NaN where even the quarter wave misses.
double least_theta(double Z, double goal_power) {
  double lo = 0, hi = std::numbers::pi / 2;
  if (reflection_power(Z, hi) > goal_power) return NAN;
  for (int k = 0; k < 200; ++k) {
    const double mid = (lo + hi) / 2;
    (reflection_power(Z, mid) > goal_power ? lo : hi) = mid;
  }
  return hi;
}

// The shortest length (in quarter waves at kFmin) of the section of
// impedance Z meeting the goal over the band: the reflection is symmetric
// about the quarter wave and falls towards it, so the band's worst is at an
// edge; the band's lower edge at the least theta, its upper edge no farther
// beyond the half wave than that. NaN where no length meets it.
double shortest_quarters(double Z, double goal_power) {
  const double theta = least_theta(Z, goal_power);
  if (!(theta * kFmax / kFmin <= std::numbers::pi - theta)) return NAN;
  return theta / (std::numbers::pi / 2);
}

struct Case {
  const char* name;
  bool impedance_free;
  double start_quarters;  // the start's length in quarter waves at the band's centre
};

class ShortestSolve : public ::testing::TestWithParam<Case> {};

TEST_P(ShortestSolve, ReachesTheClosedFormLength) {
  const Case& c = GetParam();
  const double goal_power = std::pow(10.0, -kGoalDb / 10);
  CircuitPhysics physics(Physics::classic, kR1, kR2, 0);
  MinimaxProblem problem;
  problem.start.sections = 1;
  problem.start.length[0] = c.start_quarters * physics.quarter_wave((kFmin + kFmax) / 2);
  problem.start.impedance[0] = std::sqrt(kR1 * kR2);
  problem.fmin = kFmin;
  problem.fmax = kFmax;
  problem.goal_power = goal_power;
  problem.variables.push_back({Variable::Kind::length, 0, 0, INFINITY});
  if (c.impedance_free) problem.variables.push_back({Variable::Kind::impedance, 0, 5, 1000});
  const MinimaxResult r = minimax(physics, problem);

  // Independently: at the fixed impedance, or the least over a dense grid of
  // impedances between the two lines.
  double expected = shortest_quarters(std::sqrt(kR1 * kR2), goal_power);
  if (c.impedance_free) {
    for (int k = 0; k <= 20000; ++k) {
      const double q = shortest_quarters(kR1 + (kR2 - kR1) * k / 20000.0, goal_power);
      if (q < expected) expected = q;
    }
  }
  ASSERT_TRUE(std::isfinite(expected));
  EXPECT_NEAR(r.lines.length[0] / physics.quarter_wave(kFmin), expected, 1e-5 * expected);
  // It meets the goal over the band, by a dense sweep of the closed form.
  double worst = 0;
  const double quarters = r.lines.length[0] / physics.quarter_wave(kFmin);
  for (int k = 0; k <= 10000; ++k) {
    const double f = kFmin + (kFmax - kFmin) * k / 10000.0;
    worst = std::max(
        worst, reflection_power(r.lines.impedance[0], std::numbers::pi / 2 * quarters * f / kFmin));
  }
  EXPECT_LE(-10 * std::log10(worst), -10 * std::log10(goal_power) + 1e-5);
  EXPECT_GE(-10 * std::log10(worst), kGoalDb - 1e-5);
}

INSTANTIATE_TEST_SUITE_P(
    Cases, ShortestSolve,
    ::testing::Values(Case{"from_a_quarter_wave", false, 1.0},
                      Case{"from_a_start_too_short", false, 0.3},
                      Case{"impedance_free_from_a_quarter_wave", true, 1.0},
                      Case{"impedance_free_from_a_start_too_short", true, 0.3}),
    [](const ::testing::TestParamInfo<Case>& info) { return std::string(info.param.name); });

}  // namespace
}  // namespace tran::design
