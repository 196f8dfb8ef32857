// The junction walk against an independent computation of the same structure:
// chain (ABCD) matrices of ideal lossless lines in double precision, converted
// to scattering parameters with port 1 referred to R1 and port 2 to R2. An
// ideal impedance step only changes the reference impedance, so it adds no
// matrix of its own; a step capacitance is a shunt admittance jwC at its
// junction plane. The structures are asymmetric, so a swap of the ports, a
// wrong sign of a reflection or a conjugated phase cannot go unnoticed.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <complex>
#include <numbers>
#include <vector>

#include "model/vcs.h"
#include "structure/junction_walk.h"
#include "structure/problem_state.h"

namespace tran {
namespace {

using cd = std::complex<double>;

struct Chain {
  cd A{1}, B{0}, C{0}, D{1};
};

Chain operator*(const Chain& x, const Chain& y) {
  return {x.A * y.A + x.B * y.C, x.A * y.B + x.B * y.D, x.C * y.A + x.D * y.C,
          x.C * y.B + x.D * y.D};
}

// A lossless line of impedance Z (ohm) and electrical length theta (rad).
Chain line(double Z, double theta) {
  const cd j(0, 1);
  return {std::cos(theta), j * Z * std::sin(theta), j * std::sin(theta) / Z, std::cos(theta)};
}

// A shunt admittance (S).
Chain shunt(cd Y) { return {1, 0, Y, 1}; }

struct Sparams {
  cd S11, S21, S22;
};

// Scattering parameters of a reciprocal chain matrix between the real
// reference impedances R1 (port 1) and R2 (port 2). With the normalised
// matrix a = A sqrt(R2/R1), b = B/sqrt(R1 R2), c = C sqrt(R1 R2),
// d = D sqrt(R1/R2): S11 = (a + b - c - d)/n, S22 = (-a + b - c + d)/n,
// S21 = 2/n (AD - BC = 1), n = a + b + c + d.
Sparams to_s(const Chain& m, double R1, double R2) {
  const double g = std::sqrt(R1 * R2);
  const cd a = m.A * std::sqrt(R2 / R1), b = m.B / g, c = m.C * g, d = m.D * std::sqrt(R1 / R2);
  const cd n = a + b + c + d;
  return {(a + b - c - d) / n, 2.0 / n, (-a + b - c + d) / n};
}

struct Structure {
  const char* name;
  double R1, R2;
  std::vector<double> Z;  // section impedances (ohm)
  std::vector<double> l;  // section lengths (mm)
};

const Structure kStructures[] = {
    {"single step", 50, 25, {}, {}},
    {"one section", 50, 75, {35}, {25}},
    {"two sections", 50, 120, {20, 90}, {10, 37.5}},
    {"three sections", 75, 25, {110, 30, 60}, {12, 5, 48}},
    {"nine sections",
     50,
     90,
     {20, 120, 45, 80, 33, 100, 60, 25, 70},
     {3, 11.5, 7, 20, 2.25, 15, 9, 4, 13}},
};

const double kFrequencies[] = {0, 1, 100, 750, 1500, 2999};  // MHz

// Electrical length 2 pi f l / c of l mm at f MHz, with the wave speed
// c = 3e8 m/s = 3e5 mm/us.
double theta(double f_mhz, double l_mm) { return 2 * std::numbers::pi * f_mhz * l_mm / 3e5; }

void load(const Structure& s, real diam1) {
  start_problem_state();
  COMMQQ.IMAX = static_cast<std::int32_t>(s.Z.size());
  CLF.R1 = static_cast<real>(s.R1);
  CLF.R2 = static_cast<real>(s.R2);
  CLF.DIAM1 = diam1;
  for (std::size_t i = 0; i < s.Z.size(); ++i) {
    OPT1.PAR(static_cast<int>(i) + 1) = static_cast<real>(s.l[i]);
    OPT1.DPAR(static_cast<int>(i) + 1) = static_cast<real>(s.Z[i]);
  }
  OPT1.DPAR(COMMQQ.IMAX + 1) = CLF.R2;
}

real angular(double f_mhz) {
  return static_cast<real>((static_cast<xreal>(static_cast<real>(f_mhz)) * COMMQQ.PI) * 2);
}

void expect_agree(const TwoPort& walked, const Sparams& ref) {
  // Single-precision accuracy over up to ten junctions, plus the model's
  // rounded constants (3.141592 for pi, 3.333333e-06 for 1/3e5): about 3e-7 of
  // the electrical length, under 5e-6 rad for these structures.
  constexpr double tol = 2e-5;
  const cd got[] = {{walked.S11.re, walked.S11.im},
                    {walked.S21.re, walked.S21.im},
                    {walked.S22.re, walked.S22.im}};
  const cd want[] = {ref.S11, ref.S21, ref.S22};
  const char* names[] = {"S11", "S21", "S22"};
  for (int k = 0; k < 3; ++k) {
    EXPECT_NEAR(got[k].real(), want[k].real(), tol) << names[k];
    EXPECT_NEAR(got[k].imag(), want[k].imag(), tol) << names[k];
  }
}

class PhysicsCheck : public ::testing::Test {
 protected:
  void TearDown() override { reset_problem_state(); }
};

TEST_F(PhysicsCheck, IdealLinesAgreeWithTheirChainMatrices) {
  for (const Structure& s : kStructures) {
    load(s, 0);
    JunctionWalk walk;  // one walker per structure, as the sweep keeps one
    for (const double f : kFrequencies) {
      SCOPED_TRACE(::testing::Message() << s.name << " at " << f << " MHz");
      Chain m;
      for (std::size_t i = 0; i < s.Z.size(); ++i) m = m * line(s.Z[i], theta(f, s.l[i]));
      expect_agree(walk.walk(angular(f)), to_s(m, s.R1, s.R2));
    }
  }
}

// The step capacitance of junction I (F) of the loaded structure as the walk
// takes it: VCS with the output side's impedance first.
real step_capacitance(int i) {
  const real input_side = i == 1 ? CLF.R1 : OPT1.DPAR(i - 1);
  real C = 0;
  VCS(OPT1.DPAR(i), input_side, C, CLF.DIAM1);  // DPAR(IMAX+1) is R2
  return C;
}

TEST_F(PhysicsCheck, StepCapacitancesActAsShuntsAtTheirJunctions) {
  // The capacitance values themselves come from the model (they have no
  // simpler closed form); where and how they act is checked here.
  for (const Structure& s : kStructures) {
    load(s, 7);
    JunctionWalk walk;
    for (const double f : kFrequencies) {
      SCOPED_TRACE(::testing::Message() << s.name << " at " << f << " MHz");
      const TwoPort walked = walk.walk(angular(f));
      const double w = 2 * std::numbers::pi * f * 1e6;  // rad/s
      Chain m;
      const std::size_t n = s.Z.size();
      double largest = 0;
      for (std::size_t i = 0; i <= n; ++i) {
        const double C = step_capacitance(static_cast<int>(i) + 1);
        largest = std::max(largest, C);
        m = m * shunt(cd(0, w * C));
        if (i < n) m = m * line(s.Z[i], theta(f, s.l[i]));
      }
      ASSERT_GT(largest, 1e-15);
      expect_agree(walked, to_s(m, s.R1, s.R2));
    }
  }
}

}  // namespace
}  // namespace tran
