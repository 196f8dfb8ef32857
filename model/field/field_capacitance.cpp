#include <algorithm>
#include <cmath>

#include "model/constants.h"
#include "model/field/field_model.h"
#include "model/field/step_capacitance_table.h"

namespace tran::field {

namespace {

// Cubic Hermite basis on [0, 1]: the weights of the two values and of the two
// derivatives (per unit of t).
struct Hermite {
  double v0, v1, d0, d1;
  explicit Hermite(double t) {
    const double t2 = t * t, t3 = t2 * t;
    v0 = 2 * t3 - 3 * t2 + 1;
    v1 = -2 * t3 + 3 * t2;
    d0 = t3 - 2 * t2 + t;
    d1 = t3 - t2;
  }
};

// The cell of a coordinate on an axis of n nodes and its fraction in it,
// with the coordinate held to the axis.
void locate(double x, double first, double spacing, int n, int& cell, double& t) {
  const double p = std::clamp((x - first) / spacing, 0.0, static_cast<double>(n - 1));
  cell = std::min(static_cast<int>(p), n - 2);
  t = p - cell;
}

// q at (Zs, ln(Zl - Zs)), bicubic Hermite within the cell.
double table_ratio(double zs, double s) {
  int i, k;
  double tu, ts;
  locate(zs, kTableZFirst, kTableZSpacing, kTableZ, i, tu);
  locate(s, kTableStepFirst, kTableStepSpacing, kTableStep, k, ts);
  const Hermite hu(tu), hs(ts);
  const double wu[2] = {hu.v0, hu.v1}, du[2] = {hu.d0 * kTableZSpacing, hu.d1 * kTableZSpacing};
  const double ws[2] = {hs.v0, hs.v1},
               ds[2] = {hs.d0 * kTableStepSpacing, hs.d1 * kTableStepSpacing};
  double q = 0;
  for (int a = 0; a < 2; ++a) {
    for (int c = 0; c < 2; ++c) {
      const StepTableNode& n = kStepCapacitanceTable.node[i + a][k + c];
      q += wu[a] * ws[c] * n.q + du[a] * ws[c] * n.q_z + wu[a] * ds[c] * n.q_s +
           du[a] * ds[c] * n.q_zs;
    }
  }
  return q;
}

}  // namespace

double parallel_plate_step(double alpha) {
  if (alpha >= 1) return 0;
  // 1 - alpha^2 as (1 - alpha)(1 + alpha): for a small step alpha is close
  // to 1, the two logarithms nearly cancel, and 1 - alpha^2 formed directly
  // would lose the digits that make the difference.
  const double gap = 1 - alpha;
  const double p = ((alpha * alpha + 1) / alpha * std::log((1 + alpha) / gap) -
                    2 * std::log(4 * alpha / (gap * (1 + alpha)))) /
                   kPi;
  // Rounding leaves a tiny negative value for steps of almost no height.
  return std::max(p, 0.0);
}

double thin_gap_step(double Z1, double Z2) {
  const double zs = std::min(Z1, Z2), zl = std::max(Z1, Z2);
  // Gaps b - a in units of b, with a = b exp(-Z / 60).
  const double alpha =
      std::expm1(-zs / double{kAirLineImpedance}) / std::expm1(-zl / double{kAirLineImpedance});
  return 2 * kPi * parallel_plate_step(alpha);
}

double normalised_step_capacitance(double Z1, double Z2) {
  const double zs = std::min(Z1, Z2), zl = std::max(Z1, Z2);
  if (zs == zl) return 0;
  return thin_gap_step(zs, zl) * table_ratio(zs, std::log(zl - zs));
}

double step_capacitance(double Z1, double Z2, double D) {
  const double b = D / 2 * 1e-3;  // outer radius in m
  return normalised_step_capacitance(Z1, Z2) * kEpsilon0 * b;
}

}  // namespace tran::field
