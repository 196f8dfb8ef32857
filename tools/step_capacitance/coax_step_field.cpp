#include "tools/step_capacitance/coax_step_field.h"

#include <Eigen/SparseCholesky>
#include <Eigen/SparseCore>
#include <algorithm>
#include <cmath>
#include <stdexcept>

namespace tran::field {

namespace {

// Nodes along one side of a grid line, from a corner point outward over a
// distance `length`. The spacing follows a fixed shape: it grows as
// zone (d/zone)^(1/2) within `zone` of the corner (power grading for the
// corner singularity), then linearly at rate `growth` up to `cap`, then stays.
// A level of refinement only divides the shape's parameter more finely, so
// the nodes of a level are among those of the next.
class GradedSide {
 public:
  GradedSide(double length, double zone, double growth, double cap)
      : length_(length),
        zone_(std::min(zone, length)),
        growth_(growth),
        cap_(std::max(cap, zone_)) {
    capped_at_ = zone_ + (cap_ - zone_) / growth_;
    s_capped_ = 2 + std::log(cap_ / zone_) / growth_;
  }

  // The shape's parameter at distance d from the corner.
  double parameter(double d) const {
    if (d <= zone_) return 2 * std::sqrt(d / zone_);
    if (d <= capped_at_) return 2 + std::log(1 + growth_ * (d - zone_) / zone_) / growth_;
    return s_capped_ + (d - capped_at_) / cap_;
  }

  // The distance at parameter s.
  double distance(double s) const {
    if (s <= 2) return zone_ * (s / 2) * (s / 2);
    if (s <= s_capped_) return zone_ + zone_ * (std::exp(growth_ * (s - 2)) - 1) / growth_;
    return capped_at_ + (s - s_capped_) * cap_;
  }

  // Distances of the nodes, 0 first and `length` last, with `per_unit`
  // intervals per unit of the parameter at level 0, times 2^level.
  std::vector<double> nodes(double per_unit, int level) const {
    const double total = parameter(length_);
    const long base = std::max(1L, static_cast<long>(std::ceil(total * per_unit)));
    const long n = base << level;
    std::vector<double> d(static_cast<std::size_t>(n + 1));
    for (long k = 0; k <= n; ++k)
      d[static_cast<std::size_t>(k)] =
          distance(total * static_cast<double>(k) / static_cast<double>(n));
    d.back() = length_;
    return d;
  }

 private:
  double length_, zone_, growth_, cap_;
  double capped_at_ = 0, s_capped_ = 0;
};

// Intervals per unit of the grading parameter at level 0.
constexpr double kPerUnit = 3;
// Length of each uniform line, in gaps b - a of that line: the slowest
// non-TEM field decays at least as exp(-2.4 z / gap), so what is left at the
// cut is far below the tolerance of any level.
constexpr double kLineLength = 6;

struct Grid {
  std::vector<double> r;  // radii, ascending, including a_small, a_big and b
  std::vector<double> z;  // ascending, including 0
  std::size_t j0 = 0;     // index of z = 0
};

Grid make_grid(const StepGeometry& g, int level) {
  const double a_big = std::max(g.a1, g.a2);
  const double a_small = std::min(g.a1, g.a2);
  const double gap_big = g.b - a_big;  // gap of the line with the larger inner conductor
  const double zone = std::min(gap_big, a_big - a_small);

  // Radii in ln r, so the spacing follows r toward a thin inner conductor.
  const double t_corner = std::log(a_big);
  const double t_zone = zone / a_big;
  const GradedSide outward(std::log(g.b / a_big), t_zone, 0.3, 0.25);
  const GradedSide inward(std::log(a_big / a_small), t_zone, 0.3, 0.25);
  Grid grid;
  const auto in = inward.nodes(kPerUnit, level);
  for (std::size_t k = in.size() - 1; k > 0; --k) grid.r.push_back(std::exp(t_corner - in[k]));
  grid.r.front() = a_small;
  for (const double d : outward.nodes(kPerUnit, level)) grid.r.push_back(std::exp(t_corner + d));
  grid.r[in.size() - 1] = a_big;
  grid.r.back() = g.b;

  const double gap1 = g.b - g.a1;
  const double gap2 = g.b - g.a2;
  const GradedSide before(kLineLength * gap1, zone, 0.3, 0.5 * gap1);
  const GradedSide after(kLineLength * gap2, zone, 0.3, 0.5 * gap2);
  const auto zb = before.nodes(kPerUnit, level);
  for (std::size_t k = zb.size() - 1; k > 0; --k) grid.z.push_back(-zb[k]);
  grid.j0 = grid.z.size();
  for (const double d : after.nodes(kPerUnit, level)) grid.z.push_back(d);
  return grid;
}

// Radius of the inner conductor's surface at grid row j: below it there is
// metal; the face at z = 0 belongs to the larger conductor.
double metal_radius(const StepGeometry& g, const Grid& grid, std::size_t j) {
  if (j < grid.j0) return g.a1;
  if (j > grid.j0) return g.a2;
  return std::max(g.a1, g.a2);
}

// The lowest radius of the field at row j (the metal of the cells beside it).
double field_radius(const StepGeometry& g, const Grid& grid, std::size_t j) {
  if (j < grid.j0) return g.a1;
  if (j > grid.j0) return g.a2;
  return std::min(g.a1, g.a2);
}

// The discrete TEM potential of the uniform line whose inner conductor (at
// 1 V) has the radius a, on the radial nodes r (0 V at the last): what the
// grid's bilinear elements give for a field independent of z, conductances
// r_mid / dr in series. 0 below a, where that line has metal.
std::vector<double> tem_potential(const std::vector<double>& r, double a) {
  std::vector<double> phi(r.size(), 0.0);
  const auto first = static_cast<std::size_t>(std::lower_bound(r.begin(), r.end(), a) - r.begin());
  double total = 0;
  for (std::size_t i = first; i + 1 < r.size(); ++i) {
    total += (r[i + 1] - r[i]) / (0.5 * (r[i] + r[i + 1]));
  }
  double drop = 0;
  for (std::size_t i = first; i < r.size(); ++i) {
    phi[i] = 1 - drop / total;
    if (i + 1 < r.size()) drop += (r[i + 1] - r[i]) / (0.5 * (r[i] + r[i + 1]));
  }
  phi.back() = 0;
  return phi;
}

}  // namespace

StepSolution solve_step(const StepGeometry& g, int level) {
  if (!(g.a1 > 0 && g.a2 > 0 && g.a1 < g.b && g.a2 < g.b)) {
    throw std::invalid_argument("step radii outside 0 < a < b");
  }
  if (g.a1 == g.a2) return {0, 0};
  // Everything in units of b.
  const StepGeometry u{g.a1 / g.b, g.a2 / g.b, 1};
  const Grid grid = make_grid(u, level);
  const std::size_t nr = grid.r.size();
  const std::size_t nz = grid.z.size();

  // Node numbering: free nodes get an index, metal nodes are -1 (1 V) and the
  // outer conductor -2 (0 V); nodes inside the metal are never touched.
  std::vector<long> index(nr * nz, -3);
  long unknowns = 0;
  for (std::size_t j = 0; j < nz; ++j) {
    const double metal = metal_radius(u, grid, j);
    const double field = field_radius(u, grid, j);
    for (std::size_t i = 0; i < nr; ++i) {
      long& id = index[j * nr + i];
      if (grid.r[i] < field) continue;
      if (i == nr - 1)
        id = -2;
      else if (grid.r[i] <= metal)
        id = -1;
      else
        id = unknowns++;
    }
  }

  // Element matrices of the bilinear cell [r0, r1] x [z0, z1] with the weight
  // r, integrated exactly; the local node order is (r0,z0), (r1,z0), (r0,z1), (r1,z1).
  auto cell_matrix = [](double r0, double r1, double z0, double z1, double k[4][4]) {
    const double hr = r1 - r0, hz = z1 - z0, rm = 0.5 * (r0 + r1);
    const double gr = rm / hr;  // int r X' X' for equal X, negative for unequal
    const double mr[2][2] = {{hr * (3 * r0 + r1) / 12, hr * (r0 + r1) / 12},
                             {hr * (r0 + r1) / 12, hr * (r0 + 3 * r1) / 12}};
    const double my[2][2] = {{hz / 3, hz / 6}, {hz / 6, hz / 3}};
    for (int p = 0; p < 4; ++p) {
      for (int q = 0; q < 4; ++q) {
        const int ap = p & 1, bp = p >> 1, aq = q & 1, bq = q >> 1;
        const double dr = (ap == aq ? gr : -gr) * my[bp][bq];
        const double dz = mr[ap][aq] * (bp == bq ? 1 / hz : -1 / hz);
        k[p][q] = dr + dz;
      }
    }
  };
  auto in_field = [&](std::size_t i, std::size_t j) {
    // The cell between rows j and j+1 lies in the field when its inner radius
    // is at or beyond the metal of its half of the line.
    const double metal = j < grid.j0 ? u.a1 : u.a2;
    return grid.r[i] >= metal;
  };

  std::vector<Eigen::Triplet<double>> triplets;
  Eigen::VectorXd rhs = Eigen::VectorXd::Zero(unknowns);
  for (std::size_t j = 0; j + 1 < nz; ++j) {
    for (std::size_t i = 0; i + 1 < nr; ++i) {
      if (!in_field(i, j)) continue;
      double k[4][4];
      cell_matrix(grid.r[i], grid.r[i + 1], grid.z[j], grid.z[j + 1], k);
      const long ids[4] = {index[j * nr + i], index[j * nr + i + 1], index[(j + 1) * nr + i],
                           index[(j + 1) * nr + i + 1]};
      for (int p = 0; p < 4; ++p) {
        if (ids[p] < 0) continue;
        for (int q = 0; q < 4; ++q) {
          if (ids[q] >= 0)
            triplets.emplace_back(ids[p], ids[q], k[p][q]);
          else if (ids[q] == -1)
            rhs[ids[p]] -= k[p][q];  // the metal at 1 V
        }
      }
    }
  }
  Eigen::SparseMatrix<double> a(unknowns, unknowns);
  a.setFromTriplets(triplets.begin(), triplets.end());
  Eigen::SimplicialLDLT<Eigen::SparseMatrix<double>> solver(a);
  if (solver.info() != Eigen::Success)
    throw std::runtime_error("field solver: factorisation failed");
  const Eigen::VectorXd phi = solver.solve(rhs);
  if (solver.info() != Eigen::Success) throw std::runtime_error("field solver: solution failed");

  // The step capacitance / (2 pi eps0) is the energy of the discrete field
  // less that of the uniform lines. Summed cell by cell as the excess over
  // the discrete TEM field of the cell's own side (z-independent, on the same
  // radial nodes), it needs no difference of two large totals: far from the
  // step each cell adds next to nothing, and a small step keeps its digits.
  const std::vector<double> tem1 = tem_potential(grid.r, u.a1);
  const std::vector<double> tem2 = tem_potential(grid.r, u.a2);
  auto value = [&](long id) { return id >= 0 ? phi[id] : (id == -1 ? 1.0 : 0.0); };
  double excess = 0;
  for (std::size_t j = 0; j + 1 < nz; ++j) {
    const std::vector<double>& tem = j < grid.j0 ? tem1 : tem2;
    for (std::size_t i = 0; i + 1 < nr; ++i) {
      if (!in_field(i, j)) continue;
      double k[4][4];
      cell_matrix(grid.r[i], grid.r[i + 1], grid.z[j], grid.z[j + 1], k);
      const double v[4] = {value(index[j * nr + i]), value(index[j * nr + i + 1]),
                           value(index[(j + 1) * nr + i]), value(index[(j + 1) * nr + i + 1])};
      const double t[4] = {tem[i], tem[i + 1], tem[i], tem[i + 1]};
      // v'Kv - t'Kt = (v - t)'K(v + t); a constant has no energy, so the sum
      // enters as differences from its first value.
      double d[4], m[4];
      for (int p = 0; p < 4; ++p) {
        d[p] = v[p] - t[p];
        m[p] = (v[p] + t[p]) - (v[0] + t[0]);
      }
      for (int p = 0; p < 4; ++p) {
        for (int q = 0; q < 4; ++q) excess += d[p] * k[p][q] * m[q];
      }
    }
  }
  const double two_pi = 2 * std::acos(-1.0);
  return {two_pi * excess, unknowns};
}

ConvergedStep converged_step(const StepGeometry& g, double tolerance, int first_level,
                             int max_level) {
  ConvergedStep out;
  for (int level = first_level; level <= max_level; ++level) {
    const StepSolution s = solve_step(g, level);
    out.unknowns = s.unknowns;
    out.levels.push_back(s.capacitance);
    const std::size_t n = out.levels.size();
    if (n < 2) continue;
    out.extrapolated.push_back((4 * out.levels[n - 1] - out.levels[n - 2]) / 3);
    out.capacitance = out.extrapolated.back();
    const std::size_t m = out.extrapolated.size();
    if (m < 2) continue;
    out.change = std::fabs(out.extrapolated[m - 1] - out.extrapolated[m - 2]) /
                 std::fabs(out.extrapolated[m - 1]);
    if (out.change < tolerance) break;
  }
  if (g.a1 == g.a2) out = {};
  return out;
}

}  // namespace tran::field
