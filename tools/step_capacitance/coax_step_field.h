// The electrostatic field of a step of the inner conductor of an air-filled
// coaxial line, solved by finite elements, and the step's excess capacitance.
//
// Geometry, axisymmetric in (r, z): one outer conductor of radius b (at 0 V);
// an inner conductor (at 1 V) of radius a1 for z < 0 and a2 for z > 0, with a
// flat annular face at z = 0. The lines run on far enough on both sides that
// the field at the ends is the TEM field; there the ends are cut, with no
// normal field (exact for a TEM field). The step capacitance is the total
// capacitance minus that of the two uniform line lengths.
//
// Discretisation: bilinear elements on a tensor grid in (ln r, z), graded by a
// power law toward the edge of the larger inner conductor at z = 0, where the
// field is singular (re-entrant corner of 3/2 pi, field ~ distance^(-1/3)).
// The uniform lines are subtracted cell by cell as the discrete TEM field of
// the same radial grid, so that their discretisation error cancels exactly,
// only the error near the step remains, and a small step's capacitance is not
// the difference of two large totals.
#pragma once

#include <vector>

namespace tran::field {

// Radii of the step, in any one unit, 0 < a1, a2 < b.
struct StepGeometry {
  double a1 = 0;  // inner radius for z < 0
  double a2 = 0;  // inner radius for z > 0
  double b = 1;   // outer radius
};

// One discrete solution.
struct StepSolution {
  double capacitance = 0;  // step capacitance / (eps0 b), dimensionless
  long unknowns = 0;       // free nodes of the grid
};

// The step capacitance on the grid of refinement `level` (0 coarsest; each
// level halves every interval, so the grids are nested). A step of no height
// (a1 == a2) is 0 without a solution. Throws std::invalid_argument for radii
// outside 0 < a < b and std::runtime_error when the linear solver fails.
StepSolution solve_step(const StepGeometry& geometry, int level);

// The value after Richardson extrapolation (the discrete value converges as
// h^2 on the graded grids) of successive levels, refined until two successive
// extrapolated values differ by less than `tolerance` (relative).
struct ConvergedStep {
  double capacitance = 0;            // step capacitance / (eps0 b), extrapolated
  double change = 0;                 // relative change of the last refinement
  std::vector<double> levels;        // the discrete values, level 0 upward
  std::vector<double> extrapolated;  // Richardson values of levels k-1 and k
  long unknowns = 0;                 // of the finest grid
};
ConvergedStep converged_step(const StepGeometry& geometry, double tolerance = 5e-4,
                             int first_level = 0, int max_level = 5);

}  // namespace tran::field
