// The field solver of the coaxial step against what is known exactly, its
// convergence, and the committed table against fresh solutions.
#include <gtest/gtest.h>

#include <cmath>

#include "model/field/field_model.h"
#include "model/field/step_capacitance_table.h"
#include "model/two_port.h"
#include "model/vcs.h"
#include "tools/step_capacitance/coax_step_field.h"

namespace tran::field {
namespace {

StepGeometry from_impedances(double z1, double z2) {
  return {std::exp(-z1 / 60), std::exp(-z2 / 60), 1};
}

// Femtofarads of the step under a 7 mm outer conductor.
double femtofarads_7mm(double normalised) { return normalised * kEpsilon0 * 3.5e-3 * 1e15; }

// With gaps small against the radius the step is the parallel-plate step,
// whose capacitance is known in closed form.
TEST(StepFieldSolver, ThinGapsGiveTheParallelPlateStep) {
  const double gap = 0.01;
  for (const double alpha : {0.2, 0.5, 0.8}) {
    const StepGeometry g{1 - gap, 1 - alpha * gap, 1};
    const ConvergedStep c = converged_step(g);
    EXPECT_LT(c.change, 5e-4);
    EXPECT_NEAR(c.capacitance / (2 * kPi * parallel_plate_step(alpha)), 1, 2e-4) << alpha;
  }
}

// The capacitance does not depend on the direction of the step; the solver
// meets the two directions on mirrored grids.
TEST(StepFieldSolver, SameCapacitanceInBothDirections) {
  for (const auto& [z1, z2] : {std::pair{50.0, 75.0}, std::pair{10.0, 150.0}}) {
    const double forward = solve_step(from_impedances(z1, z2), 1).capacitance;
    const double backward = solve_step(from_impedances(z2, z1), 1).capacitance;
    EXPECT_NEAR(forward / backward, 1, 1e-10) << z1 << " " << z2;
  }
}

// The discrete values approach the limit as h^2 on the graded grids (each
// refinement divides the change by about 4), and the extrapolated value moves
// far less than 0.05% at the last refinement.
TEST(StepFieldSolver, ConvergesAtSecondOrder) {
  const ConvergedStep c = converged_step(from_impedances(50, 75), 1e-5, 0, 3);
  ASSERT_EQ(c.levels.size(), 4u);
  for (std::size_t k = 2; k < c.levels.size(); ++k) {
    const double ratio = (c.levels[k - 2] - c.levels[k - 1]) / (c.levels[k - 1] - c.levels[k]);
    EXPECT_NEAR(ratio, 4, 0.3) << k;
  }
  EXPECT_LT(c.change, 5e-5);
}

TEST(StepFieldSolver, NoStepNoCapacitance) {
  EXPECT_EQ(solve_step({0.5, 0.5, 1}, 0).capacitance, 0);
  EXPECT_THROW(solve_step({1.2, 0.5, 1}, 0), std::invalid_argument);
  EXPECT_THROW(solve_step({0.5, 0, 1}, 0), std::invalid_argument);
}

// Against the classic formula at mid-size steps in a 7 mm line: it is low by
// about 16% for 50 to 75 ohm, and gives nothing for 50 to 45 ohm where the
// field has about 1.2 fF.
TEST(StepFieldSolver, AgainstTheClassicFormula) {
  const double field_50_75 = femtofarads_7mm(converged_step(from_impedances(50, 75)).capacitance);
  real classic = 0;
  VCS(75, 50, classic, 7);
  EXPECT_NEAR(classic * 1e15 / field_50_75, 0.84, 0.02);
  const double field_50_45 = femtofarads_7mm(converged_step(from_impedances(50, 45)).capacitance);
  EXPECT_NEAR(field_50_45, 1.22, 0.02);
  VCS(45, 50, classic, 7);
  EXPECT_EQ(classic, 0);
}

// A sample of the table's nodes solved again, and points between nodes: the
// committed table must still be the solution.
TEST(StepCapacitanceTable, NodesAndPointsBetweenThemFollowTheSolution) {
  for (const auto& [i, k] : {std::pair{0, 30}, std::pair{6, 25}, std::pair{13, 17},
                             std::pair{20, 14}, std::pair{26, 10}}) {
    const double zs = kTableZFirst + i * kTableZSpacing;
    const double zl = zs + std::exp(kTableStepFirst + k * kTableStepSpacing);
    const double solved = converged_step(from_impedances(zs, zl), 1e-4, 0, 3).capacitance;
    EXPECT_NEAR(kStepCapacitanceTable.node[i][k].q * thin_gap_step(zs, zl) / solved, 1, 5e-4)
        << zs << " " << zl;
  }
  for (const auto& [z1, z2] :
       {std::pair{50.0, 75.0}, std::pair{23.3, 171.1}, std::pair{130.0, 121.7},
        std::pair{8.8, 11.2}, std::pair{120.0, 120.02}}) {
    const double solved = converged_step(from_impedances(z1, z2), 1e-4, 0, 3).capacitance;
    EXPECT_NEAR(normalised_step_capacitance(z1, z2) / solved, 1, 5e-4) << z1 << " " << z2;
  }
}

}  // namespace
}  // namespace tran::field
