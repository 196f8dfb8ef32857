#include <algorithm>
#include <cmath>

#include "model/constants.h"
#include "model/field/field_model.h"
#include "model/field/step_capacitance_table.h"
#include "model/field/step_rise_table.h"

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
  double p = (x - first) / spacing;
  // A NaN (from a NaN impedance) takes the first cell: converting it to an
  // index would be undefined.
  if (!(p > 0)) p = 0;
  p = std::min(p, static_cast<double>(n - 1));
  cell = std::min(static_cast<int>(p), n - 2);
  t = p - cell;
}

// The cell of (Zs, ln(Zl - Zs)) in the grid of the tables and the Hermite
// weights of its four corners' values and derivatives.
// The first axis is Zs (ohm) in the static table, ln Zs in the rise table.
struct Cell {
  int i, k;
  double wu[2], du[2], ws[2], ds[2];
  Cell(double u, double s, double u_first = kTableZFirst, double u_spacing = kTableZSpacing,
       int u_nodes = kTableZ) {
    double tu, ts;
    locate(u, u_first, u_spacing, u_nodes, i, tu);
    locate(s, kTableStepFirst, kTableStepSpacing, kTableStep, k, ts);
    const Hermite hu(tu), hs(ts);
    wu[0] = hu.v0;
    wu[1] = hu.v1;
    du[0] = hu.d0 * u_spacing;
    du[1] = hu.d1 * u_spacing;
    ws[0] = hs.v0;
    ws[1] = hs.v1;
    ds[0] = hs.d0 * kTableStepSpacing;
    ds[1] = hs.d1 * kTableStepSpacing;
  }
};

// q at the cell's point, bicubic Hermite.
double table_ratio(const Cell& cell) {
  double q = 0;
  for (int a = 0; a < 2; ++a) {
    for (int c = 0; c < 2; ++c) {
      const StepTableNode& n = kStepCapacitanceTable.node[cell.i + a][cell.k + c];
      q += cell.wu[a] * cell.ws[c] * n.q + cell.du[a] * cell.ws[c] * n.q_z +
           cell.wu[a] * cell.ds[c] * n.q_s + cell.du[a] * cell.ds[c] * n.q_zs;
    }
  }
  return q;
}

// The values of the rise table at the cell's point, bicubic Hermite.
void rise_values(const Cell& cell, double (&v)[kRiseValues]) {
  for (double& x : v) x = 0;
  for (int a = 0; a < 2; ++a) {
    for (int c = 0; c < 2; ++c) {
      const StepRiseNode& n = kStepRiseTable.node[cell.i + a][cell.k + c];
      const double w = cell.wu[a] * cell.ws[c], wz = cell.du[a] * cell.ws[c],
                   ws = cell.wu[a] * cell.ds[c], wzs = cell.du[a] * cell.ds[c];
      for (int t = 0; t < kRiseValues; ++t) {
        v[t] += w * n.v[t] + wz * n.v_z[t] + ws * n.v_s[t] + wzs * n.v_zs[t];
      }
    }
  }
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
  return thin_gap_step(zs, zl) * table_ratio(Cell(zs, std::log(zl - zs)));
}

double step_capacitance(double Z1, double Z2, double D) {
  const double b = D / 2 * 1e-3;  // outer radius in m
  return normalised_step_capacitance(Z1, Z2) * kEpsilon0 * b;
}

FieldStep field_step(double Z1, double Z2, double D) {
  FieldStep step;
  const double zs = std::min(Z1, Z2), zl = std::max(Z1, Z2);
  if (zs == zl || D == 0) return step;
  const double s = std::log(zl - zs);
  const double b = D / 2 * 1e-3;  // outer radius in m
  step.C0 = thin_gap_step(zs, zl) * table_ratio(Cell(zs, s)) * kEpsilon0 * b;
  double v[kRiseValues];
  rise_values(Cell(std::log(zs), s, kRiseZFirst, kRiseZSpacing, kRiseZ), v);
  // The table holds the cut-off k b times the wider gap (b - a) / b.
  step.omega01 = v[0] / -std::expm1(-zl / 60) / b * kSpeedOfLight;
  for (int t = 0; t < 6; ++t) step.c[t] = v[1 + t];
  return step;
}

double capacitance_at(const FieldStep& step, double omega) {
  if (step.C0 == 0) return 0;
  // Beyond 95% of the cut-off the fit is not made; the rise is held there.
  const double x = omega / step.omega01;
  const double u = std::min(x * x, kRiseFitLimit);
  const double g = 1 / std::sqrt(1 - u) - 1;
  const double rho = u * (step.c[0] + u * (step.c[1] + u * (step.c[2] + u * step.c[3]))) +
                     g * (step.c[4] + g * step.c[5]);
  return step.C0 * (1 + rho);
}

double capacitance_slope_at(const FieldStep& step, double omega) {
  if (step.C0 == 0) return 0;
  const double x = omega / step.omega01;
  const double u = x * x;
  if (u >= kRiseFitLimit) return 0;
  const double g = 1 / std::sqrt(1 - u) - 1;
  const double dg_du = 0.5 / ((1 - u) * std::sqrt(1 - u));
  const double drho_du = step.c[0] + u * (2 * step.c[1] + u * (3 * step.c[2] + u * 4 * step.c[3])) +
                         dg_du * (step.c[4] + 2 * g * step.c[5]);
  const double du_domega = 2 * omega / (step.omega01 * step.omega01);
  return step.C0 * drho_du * du_domega;
}

}  // namespace tran::field
