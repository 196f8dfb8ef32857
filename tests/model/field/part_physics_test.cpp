// The field model's physics of a part: filled lines against their closed
// forms, the mode matching of every kind of junction against independent
// electrostatic solutions (a finite element Laplace solution written here,
// the tabulated field solution of the inner step), a face between fillings
// as exactly the impedance step, the walk of a part against its pieces.
#include <gtest/gtest.h>

#include <Eigen/SparseCholesky>
#include <Eigen/SparseCore>
#include <algorithm>
#include <cmath>
#include <stdexcept>
#include <utility>
#include <vector>

#include "io/input_rejected.h"
#include "model/field/coax_modes.h"
#include "model/field/field_model.h"
#include "model/field/filled_line.h"
#include "model/field/line_filling.h"
#include "model/field/tm_mode_store.h"
#include "optim/model_objective.h"
#include "structure/circuit_model.h"
#include "structure/field_walk.h"
#include "structure/line_cutoff.h"
#include "structure/part_walk.h"
#include "structure/problem_state.h"

namespace tran {
namespace {

using field::CoaxRegion;
using field::Cplx;
using field::kPi;

// 50 ohm PTFE (er 2.05) in a 7 mm bore: inner 2.1211 mm; tan(delta) 2e-4
// loses 0.469 dB/m at 18 GHz; the phase velocity is c / sqrt(er), the
// impedance the one given.
TEST(PartPhysics, FilledLineClosedForms) {
  const field::LineFilling ptfe{2.05, 2e-4};
  EXPECT_NEAR(field::filled_line_inner_diameter(50, 7, ptfe), 2.1211, 5e-5);
  const double omega = 2 * kPi * 18e9;
  const field::LossyLine line = field::filled_line(50, 7, ptfe, 0, omega);
  EXPECT_NEAR(line.gamma.real() * 20 / std::log(10.0), 0.469, 5e-4);
  EXPECT_NEAR(field::dielectric_attenuation(ptfe, 18000) * 20 / std::log(10.0), 0.469, 5e-4);
  EXPECT_NEAR(line.gamma.imag() / (omega * std::sqrt(2.05) / field::kSpeedOfLight), 1, 1e-7);
  EXPECT_NEAR(std::abs(line.Zc) / 50, 1, 1e-7);
  // Conductor loss as the air line's with the filled line's inner diameter;
  // both losses add.
  const double sigma = 5.8e7;
  const double alpha_both = field::filled_line(50, 7, ptfe, sigma, omega).gamma.real();
  const double alpha_metal = field::filled_line(50, 7, {2.05, 0}, sigma, omega).gamma.real();
  EXPECT_NEAR(alpha_both, alpha_metal + line.gamma.real(), 1e-4 * alpha_both);
  const double b = 3.5e-3, a = 2.1211e-3 / 2;
  const double Rs = std::sqrt(omega * field::kMu0 / (2 * sigma));
  EXPECT_NEAR(alpha_metal, Rs * (1 / a + 1 / b) / (2 * kPi) / (2 * 50), 1e-3 * alpha_metal);
}

// The electrostatic step capacitance / eps0 (m... here per mm of the radii's
// unit, as the radii) of the junction of two filled lines by bilinear finite
// elements on a uniform grid of spacing h near the plane (radii on the grid),
// the uniform lines subtracted cell by cell as their discrete TEM fields.
double laplace_step(const CoaxRegion& p, const CoaxRegion& q, double h) {
  const double r0 = std::min(p.a, q.a), r1 = std::max(p.b, q.b);
  std::vector<double> r, z;
  for (int i = 0; r0 + i * h <= r1 + h / 2; ++i) r.push_back(r0 + i * h);
  r.back() = r1;
  // z: uniform within 1.5 of the plane, then growing by 15% a step to 6
  // gaps of the wider line.
  const double far = 6 * std::max(p.b - p.a, q.b - q.a);
  std::vector<double> side;
  for (double d = 0, step = h; d < far; d += step) {
    side.push_back(d);
    if (d >= 1.5) step *= 1.15;
  }
  for (std::size_t k = side.size() - 1; k > 0; --k) z.push_back(-side[k]);
  const std::size_t j0 = z.size();
  for (const double d : side) z.push_back(d);
  const std::size_t nr = r.size(), nz = z.size();
  auto region = [&](std::size_t j) -> const CoaxRegion& { return j < j0 ? p : q; };
  // Metal: below the inner radius or above the outer one of the node's
  // side; on the plane the faces belong to the larger inner and the smaller
  // outer conductor.
  std::vector<long> id(nr * nz, -3);
  long unknowns = 0;
  for (std::size_t j = 0; j < nz; ++j) {
    const double a = j == j0 ? std::max(p.a, q.a) : region(j).a;
    const double b = j == j0 ? std::min(p.b, q.b) : region(j).b;
    for (std::size_t i = 0; i < nr; ++i) {
      if (r[i] <= a + 1e-12)
        id[j * nr + i] = -1;
      else if (r[i] >= b - 1e-12)
        id[j * nr + i] = -2;
      else
        id[j * nr + i] = unknowns++;
    }
  }
  auto cell = [](double ra, double rb, double za, double zb, double k[4][4]) {
    const double hr = rb - ra, hz = zb - za, rm = 0.5 * (ra + rb), gr = rm / hr;
    const double mr[2][2] = {{hr * (3 * ra + rb) / 12, hr * (ra + rb) / 12},
                             {hr * (ra + rb) / 12, hr * (ra + 3 * rb) / 12}};
    const double my[2][2] = {{hz / 3, hz / 6}, {hz / 6, hz / 3}};
    for (int s = 0; s < 4; ++s)
      for (int t = 0; t < 4; ++t) {
        const int as = s & 1, bs = s >> 1, at = t & 1, bt = t >> 1;
        k[s][t] = (as == at ? gr : -gr) * my[bs][bt] + mr[as][at] * (bs == bt ? 1 / hz : -1 / hz);
      }
  };
  auto in_field = [&](std::size_t i, std::size_t j) {
    const CoaxRegion& g = region(j);
    return r[i] >= g.a - 1e-12 && r[i + 1] <= g.b + 1e-12;
  };
  std::vector<Eigen::Triplet<double>> triplets;
  Eigen::VectorXd rhs = Eigen::VectorXd::Zero(unknowns);
  for (std::size_t j = 0; j + 1 < nz; ++j)
    for (std::size_t i = 0; i + 1 < nr; ++i) {
      if (!in_field(i, j)) continue;
      double k[4][4];
      cell(r[i], r[i + 1], z[j], z[j + 1], k);
      const double er = region(j).permittivity;
      const long n[4] = {id[j * nr + i], id[j * nr + i + 1], id[(j + 1) * nr + i],
                         id[(j + 1) * nr + i + 1]};
      for (int s = 0; s < 4; ++s) {
        if (n[s] < 0) continue;
        for (int t = 0; t < 4; ++t) {
          if (n[t] >= 0)
            triplets.emplace_back(n[s], n[t], er * k[s][t]);
          else if (n[t] == -1)
            rhs[n[s]] -= er * k[s][t];
        }
      }
    }
  Eigen::SparseMatrix<double> A(unknowns, unknowns);
  A.setFromTriplets(triplets.begin(), triplets.end());
  const Eigen::SimplicialLDLT<Eigen::SparseMatrix<double>> solver(A);
  const Eigen::VectorXd u = solver.solve(rhs);
  // The discrete TEM potential of each side on the radial nodes.
  auto tem = [&](const CoaxRegion& g) {
    std::vector<double> t(nr, 0.0);
    double total = 0, drop = 0;
    for (std::size_t i = 0; i + 1 < nr; ++i)
      if (r[i] >= g.a - 1e-12 && r[i + 1] <= g.b + 1e-12)
        total += (r[i + 1] - r[i]) / (r[i] + r[i + 1]);
    for (std::size_t i = 0; i < nr; ++i) {
      if (r[i] < g.a - 1e-12)
        t[i] = 1;
      else if (r[i] > g.b + 1e-12)
        t[i] = 0;
      else {
        t[i] = 1 - drop / total;
        if (i + 1 < nr) drop += (r[i + 1] - r[i]) / (r[i] + r[i + 1]);
      }
    }
    return t;
  };
  const std::vector<double> tp = tem(p), tq = tem(q);
  auto value = [&](long n) { return n >= 0 ? u[n] : (n == -1 ? 1.0 : 0.0); };
  double excess = 0;
  for (std::size_t j = 0; j + 1 < nz; ++j) {
    const std::vector<double>& t = j < j0 ? tp : tq;
    for (std::size_t i = 0; i + 1 < nr; ++i) {
      if (!in_field(i, j)) continue;
      double k[4][4];
      cell(r[i], r[i + 1], z[j], z[j + 1], k);
      const double v[4] = {value(id[j * nr + i]), value(id[j * nr + i + 1]),
                           value(id[(j + 1) * nr + i]), value(id[(j + 1) * nr + i + 1])};
      const double w[4] = {t[i], t[i + 1], t[i], t[i + 1]};
      double d[4], m[4];
      for (int s = 0; s < 4; ++s) {
        d[s] = v[s] - w[s];
        m[s] = (v[s] + w[s]) - (v[0] + w[0]);
      }
      for (int s = 0; s < 4; ++s)
        for (int t2 = 0; t2 < 4; ++t2) excess += region(j).permittivity * d[s] * k[s][t2] * m[t2];
    }
  }
  return 2 * kPi * excess;
}

// The static limit of the mode matching of every kind of junction against
// the finite element solution above, extrapolated from two grids (the
// corner's field makes the error fall as h^(4/3)).
TEST(PartPhysics, StaticLimitOfEveryJunctionIsTheElectrostaticSolution) {
  struct Case {
    const char* kind;
    CoaxRegion p, q;
  };
  const Case cases[] = {
      {"outer step", {1.0, 3.0, 1}, {1.0, 2.0, 1}},
      {"both steps", {1.0, 3.0, 1}, {0.5, 2.0, 1}},
      {"inner step into PTFE (a bead's face)", {1.5, 3.0, 1}, {1.0, 3.0, 2.05}},
      {"both steps into PTFE", {1.0, 3.0, 2.05}, {0.5, 2.0, 1}},
  };
  for (const Case& c : cases) {
    const double coarse = laplace_step(c.p, c.q, 1.0 / 16), fine = laplace_step(c.p, c.q, 1.0 / 32);
    const double q = std::pow(2.0, 4.0 / 3);
    const double laplace = (q * fine - coarse) / (q - 1);
    // C / eps0 in mm: the mode matching's value in F over eps0 and 1e-3 m/mm.
    const double modes =
        field::JunctionModes(c.p, c.q, 80).capacitance(0).real() / field::kEpsilon0 * 1e3;
    EXPECT_NEAR(modes / laplace, 1, 5e-3) << c.kind << ": " << modes << " against " << laplace;
  }
}

// The inner step in air: the mode matching against the tabulated finite
// element solution (to 0.3% with the walk's modes), and a part's walk takes
// the table itself for it.
TEST(PartPhysics, InnerStepInAirIsTheTable) {
  const double D = 7, Z1 = 50, Z2 = 110;
  const CoaxRegion p{D / 2 * std::exp(-Z1 / 60), D / 2, 1}, q{D / 2 * std::exp(-Z2 / 60), D / 2, 1};
  const double table = field::step_capacitance(Z1, Z2, D);
  EXPECT_NEAR(field::JunctionModes(p, q, kJunctionModes).capacitance(0).real() / table, 1, 3e-3);
  EXPECT_NEAR(field::JunctionModes(p, q, 80).capacitance(0).real() / table, 1, 1e-3);
}

// A face between two fillings with the same diameters excites no TM mode:
// the part's walk is exactly the impedance steps and the filled line.
TEST(PartPhysics, FaceBetweenFillingsIsTheImpedanceStep) {
  const CoaxRegion air{1.52, 3.5, 1}, ptfe{1.52, 3.5, 2.05};
  EXPECT_EQ(field::JunctionModes(air, ptfe, 20).capacitance(2 * kPi * 18e9), Cplx(0, 0));
  // A PTFE section with the air line's diameters, 5 mm long, in a 7 mm line.
  const double Zair = field::kAirLineImpedancePerNeper * std::log(3.5 / 1.52);
  const double Zptfe = Zair / std::sqrt(2.05);
  Structure s{static_cast<real>(Zair), 7, 1, {}, {}};
  s.PAR(1) = 5;
  s.DPAR(1) = static_cast<real>(Zptfe);
  s.DPAR(2) = static_cast<real>(Zair);
  PartGeometry g;
  g.line[1].filling = {2.05, 0};
  JunctionStore store;
  const PartWalk walk(s, g, 0, store);
  for (const double f : {1000.0, 9000.0, 18000.0}) {
    const double Z1 = s.R1, Z2 = s.DPAR(1);
    const double rho = (Z2 - Z1) / (Z2 + Z1);
    const Cplx e =
        std::polar(1.0, -2 * kPi * f * 1e6 * std::sqrt(2.05) * 5e-3 / field::kSpeedOfLight);
    const Cplx expected = rho - rho * (1 - rho * rho) * e * e / (1.0 - rho * rho * e * e);
    EXPECT_NEAR(std::abs(walk.at(f).S11 - expected), 0, 1e-6) << f;
    EXPECT_EQ(walk.static_capacitance(1), 0);
  }
}

// The shunt capacitance of a junction is the TEM part of its generalised
// scattering matrix: two junctions far apart cascade as the junctions taken
// apart; close together they do not.
TEST(PartPhysics, CoupledJunctionsApartAreTheJunctionsApart) {
  const CoaxRegion p{1.52, 3.5, 1}, q{1.0, 3.5, 2.05}, r{1.52, 3.5, 1};
  const field::JunctionModes a(p, q, 20), b0(q, r, 20);
  const field::JunctionModes b(q, r, 20, a.right_modes(), 0);
  const double omega = 2 * kPi * 12e9;
  const double Zp = field::kAirLineImpedancePerNeper * std::log(3.5 / 1.52);
  const double Zq = field::kAirLineImpedancePerNeper / std::sqrt(2.05) * std::log(3.5 / 1.0);
  const Cplx gamma{0, omega * std::sqrt(2.05) / field::kSpeedOfLight};
  for (const double L : {30.0, 1.0}) {
    const field::FieldTwoPort coupled = field::coupled_junctions(a, b, L, gamma, omega);
    field::FieldTwoPort first = field::junction(Cplx(Zp), Cplx(Zq), a.capacitance(omega), omega);
    field::FieldTwoPort second = field::junction(Cplx(Zq), Cplx(Zp), b0.capacitance(omega), omega);
    const Cplx e = std::exp(-gamma * L * 1e-3);
    first = {first.S11, first.S21 * e, first.S22 * e * e};
    field::cascade(first, second);
    const double difference = std::abs(coupled.S11 - second.S11);
    if (L > 10) {
      EXPECT_LT(difference, 2e-4) << L;
      EXPECT_NEAR(std::abs(coupled.S21 - second.S21), 0, 2e-4);
    } else {
      EXPECT_GT(difference, 1e-3) << L;
    }
    // Lossless: the power is kept.
    EXPECT_NEAR(std::norm(coupled.S11) + std::norm(coupled.S21), 1, 1e-9);
  }
}

// A chain of three junctions whose second section is long is the coupled
// pair of the first two, the long line, then the third junction apart; the
// pair agrees with the mode matching tool's independent cascade
// (tools/step_capacitance two_steps, 0.5269 against 0.4561 apart for this
// 1.18 mm section of 189 ohm between 50 and 100 ohm at 18 GHz).
TEST(PartPhysics, ChainOfCoupledJunctions) {
  auto region = [](double Z) {
    return CoaxRegion{3.5 * std::exp(-Z / field::kAirLineImpedancePerNeper), 3.5, 1};
  };
  const CoaxRegion p = region(50), q = region(188.862228), r = region(100), t = region(40);
  const double omega = 2 * kPi * 18e9;
  const Cplx gamma{0, omega / field::kSpeedOfLight};
  const field::JunctionModes a0(p, q, 20), b0(q, r, 20), c0(r, t, 20);
  const int nq = std::max(a0.right_modes(), b0.left_modes());
  const int nr = std::max(b0.right_modes(), c0.left_modes());
  const field::JunctionModes a(p, q, 20, 0, nq), b(q, r, 20, nq, nr), c(r, t, 20, nr, 0);
  const field::JunctionModes b_pair(q, r, 20, nq, 0);
  const field::FieldTwoPort pair = field::coupled_junctions(a, b_pair, 1.17768502, gamma, omega);
  EXPECT_NEAR(std::abs(pair.S11), 0.5269, 1e-4);
  const field::FieldTwoPort chain =
      field::coupled_junctions({&a, &b, &c}, {1.17768502, 40}, {gamma, gamma}, omega);
  const double Zr = field::kAirLineImpedancePerNeper * std::log(3.5 / r.a);
  const double Zt = field::kAirLineImpedancePerNeper * std::log(3.5 / t.a);
  field::FieldTwoPort apart = pair;
  const Cplx e = std::exp(-gamma * 40e-3);
  apart = {apart.S11, apart.S21 * e, apart.S22 * e * e};
  field::FieldTwoPort third = field::junction(Cplx(Zr), Cplx(Zt), c0.capacitance(omega), omega);
  field::cascade(apart, third);
  EXPECT_NEAR(std::abs(chain.S11 - third.S11), 0, 2e-4);
  EXPECT_NEAR(std::abs(chain.S21 - third.S21), 0, 2e-4);
  EXPECT_NEAR(std::abs(chain.S22 - third.S22), 0, 2e-4);
}

// A part with every kind of junction and close ones: a PTFE bead with an
// undercut pin (2 mm, its faces coupled), a bore step to 3.5 mm, inner steps;
// its junctions kept at the frequency nodes and interpolated agree with the
// solutions at every frequency, on the default grid and on the coarse one of
// the design's polish; with copper the faces add their loss.
TEST(PartPhysics, PartWalkInterpolatesItsJunctionsAndAddsTheFacesLoss) {
  Structure s{50, 7, 4, {}, {}};
  const double lengths[] = {2, 3, 4, 3};
  const double impedances[] = {50, 70, 60, 50, 50};
  for (int i = 1; i <= 4; ++i) s.PAR(i) = static_cast<real>(lengths[i - 1]);
  for (int i = 1; i <= 5; ++i) s.DPAR(i) = static_cast<real>(impedances[i - 1]);
  PartGeometry g;
  g.line[1].filling = {2.05, 2e-4};
  for (int i = 3; i <= 5; ++i) g.line[static_cast<std::size_t>(i)].outer = 3.5;
  JunctionStore store;
  PartWalk exact(s, g, 0, store);
  exact.solve_exactly();
  struct Grid {
    double spacing, bound;  // MHz, in S
  };
  for (const Grid grid : {Grid{kNodeSpacing, 1e-6}, Grid{kCoarseNodeSpacing, 3e-5}}) {
    const PartWalk kept(s, g, 0, store, grid.spacing);
    double largest = 0;
    for (double f = 137; f < 18000; f += 611.3) {
      const field::FieldTwoPort a = kept.at(f), b = exact.at(f);
      largest = std::max(
          {largest, std::abs(a.S11 - b.S11), std::abs(a.S21 - b.S21), std::abs(a.S22 - b.S22)});
      EXPECT_NEAR(std::norm(b.S11) + std::norm(b.S21), 1, 0.01) << f;  // only the PTFE's loss
    }
    EXPECT_LT(largest, grid.bound) << grid.spacing;
  }
}

// The Bessel functions of the mode matching against 30-digit values
// (mpmath 1.3): within 3e-16 (about a unit in the last place) where the
// lines' modes take them.
TEST(PartPhysics, BesselFunctionsOfTheModes) {
  struct Case {
    double x, j0, y0, j1, y1;
  };
  for (const Case& c : {
           Case{0.7, 0.88120088860740529545, -0.19066492933739511643, 0.32899574154005892959,
                -1.1032498719076334312},
           Case{3.0, -0.26005195490193343762, 0.37685001001279038197, 0.33905895852593645893,
                0.32467442479179997844},
           Case{20.0, 0.16702466434058315473, 0.062640596809383831162, 0.066833124175850045579,
                -0.16551161436252129586},
           Case{99.0, -0.05447423527049907344, -0.058847076763805432723, -0.059122942553074067037,
                0.054177730033470982783},
           Case{300.0, -0.033298554876305668007, -0.031831889730003398015, -0.031887431377499950314,
                0.033245548121310216056},
       }) {
    EXPECT_NEAR(field::bessel_j0(c.x), c.j0, 3e-16) << c.x;
    EXPECT_NEAR(field::bessel_y0(c.x), c.y0, 3e-16) << c.x;
    EXPECT_NEAR(field::bessel_j1(c.x), c.j1, 3e-16) << c.x;
    EXPECT_NEAR(field::bessel_y1(c.x), c.y1, 3e-16) << c.x;
  }
}

// The modes a store keeps are those solved afresh, bit for bit: more of a
// line's modes after fewer, another line of the same radius ratio (its
// roots shared), and the junctions made with the store.
TEST(PartPhysics, KeptModesAreTheModesSolved) {
  field::TmModeStore store;
  auto same = [](const field::TmModes& x, const field::TmModes& y) {
    return x.a == y.a && x.b == y.b && x.k == y.k && x.scale == y.scale;
  };
  for (const int count : {5, 20, 8, 31}) {
    EXPECT_TRUE(same(store.modes(1.52, 3.5, count), field::tm_modes(1.52, 3.5, count))) << count;
    EXPECT_TRUE(same(store.modes(0.76, 1.75, count), field::tm_modes(0.76, 1.75, count))) << count;
  }
  EXPECT_THROW(store.modes(3.5, 3.5, 4), std::invalid_argument);
  const CoaxRegion air{1.52, 3.5, 1}, ptfe{1.0, 3.5, 2.05}, narrow{0.76, 1.75, 1};
  for (const auto& [left, right] : {std::pair{air, ptfe}, std::pair{ptfe, narrow}}) {
    const field::JunctionModes kept(left, right, 20, 0, 0, &store), solved(left, right, 20);
    for (const double f : {0.0, 6e9, 18e9, 60e9})
      EXPECT_EQ(kept.capacitance(2 * kPi * f), solved.capacitance(2 * kPi * f)) << f;
  }
}

// Copper on a single inner step (no line lengths: all the loss is the
// face's): the face's series resistance Rs ln(a1 / a2) / (2 pi) takes R
// |S21|^2 / R2 of the power.
TEST(PartPhysics, StepFaceTakesItsConductorLoss) {
  Structure s{50, 7, 0, {}, {}};
  s.DPAR(1) = 100;
  PartGeometry g;
  g.line[1].outer = 7;  // the bore given: a part, the same lines
  JunctionStore store;
  const double sigma = 5.8e7, f = 10000, omega = 2 * kPi * f * 1e6;
  const field::FieldTwoPort t = PartWalk(s, g, sigma, store).at(f);
  const double a1 = line_region(s, g, 0).a, a2 = line_region(s, g, 1).a;
  const double R = std::sqrt(omega * field::kMu0 / (2 * sigma)) * std::log(a1 / a2) / (2 * kPi);
  // (the face in front of the shunt carries its current too: 2% more)
  EXPECT_NEAR((1 - std::norm(t.S11) - std::norm(t.S21)) / (R * std::norm(t.S21) / 100), 1, 0.03);
  EXPECT_NEAR(std::norm(t.S11) + std::norm(t.S21), 1, 1e-3);
}

// The field model made with a part's geometry answers by the part's walk
// (response, group delay, junction capacitances, inner diameters), and the
// search's objective is its band points.
TEST(PartPhysics, ModelMadeWithAPartHonoursIt) {
  Structure s{50, 7, 1, {}, {}};
  s.PAR(1) = 2;
  s.DPAR(1) = 50;
  s.DPAR(2) = 50;
  ModelSetup setup;
  setup.geometry.line[1].filling = {2.05, 2e-4};
  const std::unique_ptr<CircuitModel> model = make_circuit_model(ModelKind::field, setup);
  JunctionStore store;
  const PartWalk walk(s, setup.geometry, 0, store);
  for (const real F : {100.0F, 9000.0F, 18000.0F}) {
    const TwoPort t = model->response(s, F);
    const TwoPort expected = to_single(walk.at(F));
    EXPECT_EQ(t.S11.re, expected.S11.re);
    EXPECT_EQ(t.S21.im, expected.S21.im);
  }
  EXPECT_FALSE(model->plain_geometry());
  EXPECT_NEAR(model->inner_diameter_of_line(s, 1), 2.1211, 1e-4);
  EXPECT_NEAR(model->inner_diameter_of_line(s, 0), 7 * std::exp(-50 / 59.9585), 1e-4);
  EXPECT_NEAR(model->junction_capacitance(s, 1), walk.static_capacitance(1), 1e-20);
  EXPECT_GT(model->junction_capacitance(s, 1), 10e-15);  // the undercut's face, about 15.7 fF
  EXPECT_GT(model->group_delay(s, 9000), 2e-3 * std::sqrt(2.05) / field::kSpeedOfLight);
  start_problem_state();
  OPT1.PAR = s.PAR;
  OPT1.DPAR = s.DPAR;
  CLF.R1 = s.R1;
  CLF.DIAM1 = s.DIAM1;
  CLF.FMIN = 100;
  CLF.FMAX = 18000;
  COMMQQ.IMAX = s.IMAX;
  real F = 0, expected_F = 0;
  model_objective (*model)(F, 100);
  for (int M = 1; M <= 6; ++M)
    expected_F = std::max(expected_F, model->band_point_reflection(M, s.PAR, s.DPAR));
  EXPECT_EQ(F, expected_F);
  EXPECT_TRUE(make_circuit_model(ModelKind::field)->plain_geometry());
}

// The connectors' TE11 cut-offs from the exact root of the Bessel cross
// product, and a bead's modes: the air line's over sqrt(er), warned about.
TEST(PartPhysics, CutoffsOfEachLine) {
  struct Preset {
    double D, d, te11;  // mm, mm, GHz
  };
  const Preset presets[] = {{3.50, 1.52, 38.81},  {2.92, 1.27, 46.49},   {2.40, 1.042, 56.60},
                            {1.85, 0.803, 73.43}, {1.00, 0.434, 135.86}, {7.00, 3.04, 19.40},
                            {16.0, 7.0, 8.47}};
  for (const Preset& p : presets)
    EXPECT_NEAR(field::line_cutoffs(p.d, p.D, 1).te11 / 1000, p.te11, 0.005) << p.D;
  const field::LineCutoffs air = field::line_cutoffs(1.52, 3.5, 1);
  const field::LineCutoffs bead = field::line_cutoffs(1.52, 3.5, 2.53);
  EXPECT_NEAR(bead.te11 * std::sqrt(2.53), air.te11, 1e-9 * air.te11);
  EXPECT_NEAR(bead.tm01 * std::sqrt(2.53), air.tm01, 1e-9 * air.tm01);
  // A 3.5 mm line with a Rexolite bead of the air line's diameters: the
  // bead's TE11 (about 24.4 GHz) is the lowest, and a 33 GHz band is warned.
  reset_problem_state();
  const double Zair = field::kAirLineImpedancePerNeper * std::log(3.5 / 1.52);
  CLF.DIAM1 = 3.5;
  CLF.R1 = CLF.R2 = static_cast<real>(Zair);
  COMMQQ.IMAX = 1;
  OPT1.PAR(1) = 2;
  OPT1.DPAR(1) = static_cast<real>(Zair / std::sqrt(2.53));
  OPT1.DPAR(2) = CLF.R2;
  PartGeometry g;
  g.line[1].filling = {2.53, 5e-4};
  const std::optional<Cutoff> lowest = lowest_cutoff(CutoffMode::te11, g);
  ASSERT_TRUE(lowest);
  EXPECT_NEAR(lowest->frequency, bead.te11, 1e-3 * bead.te11);
  EXPECT_EQ(lowest->line, "DPAR(1) (filled, er 2.53)");
  const real F[] = {18000, 33000};
  const std::vector<CutoffWarning> warnings = cutoff_warnings(F, g);
  ASSERT_FALSE(warnings.empty());
  EXPECT_EQ(warnings[0].index, 1u);
  EXPECT_NE(warnings[0].text.find("TE11 of line DPAR(1) (filled, er 2.53)"), std::string::npos);
  // The line is the bead itself: its warning does not add "or a support bead".
  EXPECT_TRUE(warnings[0].text.ends_with("but not with any eccentricity")) << warnings[0].text;
  reset_problem_state();
}

}  // namespace
}  // namespace tran
