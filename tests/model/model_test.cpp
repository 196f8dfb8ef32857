// The circuit model routines against what their results must be: exact
// identities where the arithmetic makes them exact, closed forms of the
// physics (in double precision) elsewhere.
#include <gtest/gtest.h>

#include <bit>
#include <cmath>
#include <complex>
#include <cstdint>
#include <limits>

#include "model/trcap.h"
#include "model/two_port.h"
#include "model/vcs.h"
#include "structure/problem_state.h"

namespace tran {
namespace {

using cd = std::complex<double>;

struct Expected {
  cd S11, S21, S22;
};

cd to_cd(const Complex& z) { return {z.re, z.im}; }
Complex to_complex(cd z) { return {static_cast<real>(z.real()), static_cast<real>(z.imag())}; }

// Bit-for-bit equality of the stored values (a zero of either sign counts as zero).
void expect_same(const TwoPort& actual, const TwoPort& expected) {
  EXPECT_EQ(actual.S11.re, expected.S11.re);
  EXPECT_EQ(actual.S11.im, expected.S11.im);
  EXPECT_EQ(actual.S21.re, expected.S21.re);
  EXPECT_EQ(actual.S21.im, expected.S21.im);
  EXPECT_EQ(actual.S22.re, expected.S22.re);
  EXPECT_EQ(actual.S22.im, expected.S22.im);
}

void expect_near(const TwoPort& actual, const Expected& expected, double tolerance) {
  EXPECT_LE(std::abs(to_cd(actual.S11) - expected.S11), tolerance) << "S11";
  EXPECT_LE(std::abs(to_cd(actual.S21) - expected.S21), tolerance) << "S21";
  EXPECT_LE(std::abs(to_cd(actual.S22) - expected.S22), tolerance) << "S22";
}

TwoPort cascade(const TwoPort& a, TwoPort b) {
  GRAF(a.S11, a.S21, a.S22, b.S11, b.S21, b.S22);
  return b;
}

TwoPort junction(real R1, real R2, real C, real FC) {
  TwoPort s;
  TRCAP(R1, R2, C, FC, CLF.DIAM1 != 0, s.S11, s.S21, s.S22);
  return s;
}

TwoPort shunt(real C, real FC, real R) {
  TwoPort s;
  MATRCAP(C, FC, R, s.S11, s.S21, s.S22);
  return s;
}

real capacitance(real R1, real R2, real B) {
  real C = 1;  // VCS must overwrite whatever was there
  VCS(R1, R2, C, B);
  return C;
}

class Model : public ::testing::Test {
 protected:
  void SetUp() override { start_problem_state(); }
  void TearDown() override { reset_problem_state(); }
};

// Two-ports without any symmetry, so that a mix-up of ports shows.
const TwoPort kGeneral[] = {
    {{0.3f, -0.2f}, {0.7f, 0.45f}, {-0.25f, 0.6f}},
    {{-0.61f, 0.05f}, {0.12f, -0.77f}, {0.4f, 0.33f}},
    {{0.0f, 0.9f}, {-0.31f, 0.0f}, {0.88f, -0.1f}},
};

// ---- GRAF ----

TEST_F(Model, CascadeWithThroughConnectionGivesTheOtherOperandExactly) {
  for (const TwoPort& x : kGeneral) {
    expect_same(cascade(kThrough, x), x);
    expect_same(cascade(x, kThrough), x);
  }
}

TEST_F(Model, CascadeWithoutReflectionAtTheJoinIsTheProductOfTransmissions) {
  // Dyadic values: every product and sum is exact, so the closed form with
  // DS = 1 must come out bit for bit.
  const TwoPort a{{0.125f, -0.25f}, {0.5f, 0.25f}, {0, 0}};
  const TwoPort b{{0.25f, 0.5f}, {0.75f, -0.5f}, {-0.375f, 0.125f}};
  const cd a21 = to_cd(a.S21);
  const TwoPort expected{to_complex(to_cd(a.S11) + a21 * a21 * to_cd(b.S11)),
                         to_complex(a21 * to_cd(b.S21)), b.S22};
  expect_same(cascade(a, b), expected);
}

TEST_F(Model, CascadeAgreesWithTheSeriesOfReflections) {
  // S11 = A11 + A21^2 B11 / (1 - A22 B11), S21 = A21 B21 / (1 - A22 B11),
  // S22 = B22 + B21^2 A22 / (1 - A22 B11); every result from B as it was on
  // entry, although the results go back into B's variables.
  for (const TwoPort& a : kGeneral) {
    for (const TwoPort& b : kGeneral) {
      const cd ds = 1.0 - to_cd(a.S22) * to_cd(b.S11);
      const Expected expected{to_cd(a.S11) + to_cd(a.S21) * to_cd(a.S21) * to_cd(b.S11) / ds,
                              to_cd(a.S21) * to_cd(b.S21) / ds,
                              to_cd(b.S22) + to_cd(b.S21) * to_cd(b.S21) * to_cd(a.S22) / ds};
      expect_near(cascade(a, b), expected, 1e-6);
    }
  }
}

TEST_F(Model, StepDownAndBackUpCascadeToAThroughConnection) {
  const TwoPort down = junction(50, 25, 0, 0);
  const TwoPort up = junction(25, 50, 0, 0);
  expect_near(cascade(down, up), {0.0, 1.0, 0.0}, 1.2e-7);
}

TEST_F(Model, FaultsInTheCascadeWriteNoResult) {
  // A total reflection facing a total reflection of the same phase: DS = 0
  // and the first quotient is 0/0. Transmissions of 1e30 overflow single.
  struct Case {
    const char* name;
    TwoPort a, b;
    FpFaultKind kind;
  };
  const Case cases[] = {
      {"DS = 0", {{0, 0}, {0.5f, 0}, {1, 0}}, {{1, 0}, {0.5f, 0}, {0, 0}}, FpFaultKind::invalid},
      {"overflow",
       {{0, 0}, {1e30f, 0}, {0, 0}},
       {{0, 0}, {1e30f, 0}, {0, 0}},
       FpFaultKind::overflow},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    TwoPort b = c.b;
    try {
      GRAF(c.a.S11, c.a.S21, c.a.S22, b.S11, b.S21, b.S22);
      ADD_FAILURE() << "no fault";
    } catch (const FpFault& f) {
      EXPECT_EQ(f.kind(), c.kind);
    }
    expect_same(b, c.b);
  }
}

// ---- TRCAP and MATRCAP ----

TEST_F(Model, BareImpedanceStepsAreExactWhereTheArithmeticIs) {
  struct Case {
    real R1, R2;
    TwoPort expected;
  };
  const Case cases[] = {
      {50, 50, kThrough},     {37.3f, 37.3f, kThrough},           {0.001f, 0.001f, kThrough},
      {1e6f, 1e6f, kThrough}, {50, 0, {{-1, 0}, {0, 0}, {1, 0}}},  // a short circuit at port 2
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(::testing::Message() << c.R1 << " -> " << c.R2);
    expect_same(junction(c.R1, c.R2, 0, 0), c.expected);
  }
}

TEST_F(Model, BareImpedanceStepsFollowTheirClosedForm) {
  // S11 = (R2 - R1)/(R2 + R1) = -S22 exactly, S21 = 2 sqrt(R1 R2)/(R1 + R2),
  // all real, independent of C and FC.
  const real pairs[][2] = {{50, 25}, {25, 50}, {50, 75}, {20, 120}, {120, 20}, {1, 1000}};
  for (const auto& p : pairs) {
    const double r1 = p[0], r2 = p[1];
    SCOPED_TRACE(::testing::Message() << r1 << " -> " << r2);
    const TwoPort s = junction(p[0], p[1], 0, 0);
    expect_near(s,
                {(r2 - r1) / (r2 + r1), 2 * std::sqrt(r1 * r2) / (r1 + r2), (r1 - r2) / (r2 + r1)},
                2e-7);
    EXPECT_EQ(s.S22.re, -s.S11.re);
    EXPECT_EQ(s.S11.im, 0.0f);
    EXPECT_EQ(s.S21.im, 0.0f);
    EXPECT_EQ(s.S22.im, 0.0f);
  }
  const TwoPort down = junction(50, 25, 0, 0);
  EXPECT_EQ(down.S11.re, static_cast<real>(-1.0 / 3));
  EXPECT_EQ(down.S21.re, static_cast<real>(2 * std::sqrt(2.0) / 3));
  EXPECT_EQ(down.S22.re, static_cast<real>(1.0 / 3));
  const TwoPort up = junction(25, 50, 0, 0);
  EXPECT_NEAR(up.S21.re, down.S21.re, 6e-8);
  EXPECT_NEAR(up.S11.re, -down.S11.re, 6e-8);
}

TEST_F(Model, WithoutCapacitancesTheJunctionNeverReadsCOrFC) {
  CLF.DIAM1 = 0;
  const real nan = std::numeric_limits<real>::quiet_NaN();
  for (const real r2 : {25.0f, 50.0f, 93.0f}) {
    const TwoPort bare = junction(50, r2, 0, 0);
    expect_same(junction(50, r2, nan, nan), bare);
    expect_same(junction(50, r2, 1e-6f, 6283.184f), bare);
  }
}

TEST_F(Model, NoSusceptanceLeavesTheBareStep) {
  CLF.DIAM1 = 7;
  const real pairs[][2] = {{50, 25}, {25, 50}, {20, 120}, {60, 60}};
  for (const auto& p : pairs) {
    SCOPED_TRACE(::testing::Message() << p[0] << " -> " << p[1]);
    CLF.DIAM1 = 0;
    const TwoPort bare = junction(p[0], p[1], 0, 0);
    CLF.DIAM1 = 7;
    expect_same(junction(p[0], p[1], 0, 6283.184f), bare);  // C = 0
    expect_same(junction(p[0], p[1], 3.06e-14f, 0), bare);  // FC = 0
    expect_same(shunt(0, 6283.184f, p[0]), kThrough);
    expect_same(shunt(3.06e-14f, 0, p[0]), kThrough);
  }
}

// The shunt capacitance between lines of R: S11 = S22 = -jb/(2Y + jb),
// S21 = 2Y/(2Y + jb), with Y = 1/R and the susceptance b = FC C 10^6 (S).
Expected shunt_closed_form(double C, double FC, double R) {
  const cd y2(2 / R, 0), jb(0, FC * C * 1e6);
  return {-jb / (y2 + jb), y2 / (y2 + jb), -jb / (y2 + jb)};
}

struct ShuntCase {
  real C, FC, R;
};
// FC = 2 pi f with f in MHz.
const ShuntCase kShunts[] = {
    {3.06e-14f, 6283.184f, 50},  // a junction capacitance at 1 GHz
    {1.2e-13f, 18849.55f, 25},   // at 3 GHz
    {5e-12f, 628.3184f, 120},
    {2e-11f, 31415.92f, 75},  // b well above 2Y
};

TEST_F(Model, ShuntCapacitanceFollowsItsClosedForm) {
  for (const ShuntCase& c : kShunts) {
    SCOPED_TRACE(::testing::Message() << c.C << " F, " << c.FC << ", " << c.R << " ohm");
    expect_near(shunt(c.C, c.FC, c.R), shunt_closed_form(c.C, c.FC, c.R), 1e-6);
  }
}

TEST_F(Model, HugeSusceptanceTendsToAShortCircuit) {
  const TwoPort s = shunt(1e-6f, 6283.184f, 50);  // b = 6283 S against 2Y = 0.04 S
  EXPECT_NEAR(s.S11.re, -1, 1e-7);
  EXPECT_NEAR(s.S11.im, 0, 1e-5);
  EXPECT_LT(std::abs(to_cd(s.S21)), 1e-5);
  expect_same({s.S22, s.S21, s.S22}, s);
}

TEST_F(Model, EqualImpedancesWithCapacitanceGiveTheCapacitanceAlone) {
  CLF.DIAM1 = 7;
  for (const ShuntCase& c : kShunts) {
    SCOPED_TRACE(::testing::Message() << c.C << " F, " << c.FC << ", " << c.R << " ohm");
    const TwoPort s = junction(c.R, c.R, c.C, c.FC);
    expect_same(s, shunt(c.C, c.FC, c.R));
    expect_near(s, shunt_closed_form(c.C, c.FC, c.R), 1e-6);
  }
}

TEST_F(Model, JunctionWithCapacitanceIsTheShuntInFrontOfTheStep) {
  // Port 1 sees the capacitance in parallel with the R2 line; port 2 sees it
  // in parallel with the R1 line:
  //   S11 = (Y1 - Y2 - jb)/(Y1 + Y2 + jb), S22 = (Y2 - Y1 - jb)/(Y1 + Y2 + jb),
  //   S21 = 2 sqrt(Y1 Y2)/(Y1 + Y2 + jb).
  CLF.DIAM1 = 7;
  struct Case {
    real R1, R2, C, FC;
  };
  const Case cases[] = {
      {50, 25, 3.06e-14f, 6283.184f}, {25, 50, 3.02e-14f, 6283.184f}, {20, 120, 5e-12f, 18849.55f},
      {120, 20, 5e-12f, 18849.55f},   {75, 50, 2e-11f, 31415.92f},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(::testing::Message() << c.R1 << " -> " << c.R2 << ", " << c.C << " F");
    const double y1 = 1.0 / c.R1, y2 = 1.0 / c.R2;
    const cd jb(0, double(c.FC) * c.C * 1e6);
    const cd den = y1 + y2 + jb;
    expect_near(junction(c.R1, c.R2, c.C, c.FC),
                {(y1 - y2 - jb) / den, 2 * std::sqrt(y1 * y2) / den, (y2 - y1 - jb) / den}, 1e-6);
  }
}

// ---- VCS ----

TEST_F(Model, StepCapacitanceMatchesItsWorkedExamples) {
  struct Case {
    real R1, R2, B;
    double C, tolerance;  // F
  };
  const Case cases[] = {
      {50, 50, 7, 0, 0},  // equal lines: the formula goes negative and C is clamped to 0
      {20, 20, 3, 0, 0},
      {120, 120, 13, 0, 0},
      {50, 45, 7, 0, 0},  // nearly equal lines: both terms negative
      {50, 25, 7, 3.060e-14, 0.0005e-14},
      {25, 50, 7, 3.022e-14, 0.0005e-14},
      {75, 50, 7, 8.40e-15, 0.005e-15},
      {50, 10, 7, 1.176e-13, 0.0005e-13},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(::testing::Message() << c.R1 << ", " << c.R2 << ", B = " << c.B);
    const real C = capacitance(c.R1, c.R2, c.B);
    if (c.tolerance == 0) {
      EXPECT_EQ(C, 0.0f);
    } else {
      EXPECT_NEAR(C, c.C, c.tolerance);
    }
  }
}

// The correction term is formed at extended precision from the stored R:
// R - 1.4 rounded to single first gives a capacitance one unit off in the
// last place here (R1 line above 61.8 ohm, so that R > 2.8).
TEST_F(Model, StepCapacitanceCarriesTheCorrectionTermAtExtendedPrecision) {
  const real C = capacitance(75, 14, 7);
  EXPECT_EQ(std::bit_cast<std::uint32_t>(C), std::bit_cast<std::uint32_t>(0x1.f2602ap-44f)) << C;
}

TEST_F(Model, StepCapacitanceIsProportionalToTheOuterDiameter) {
  // Scaling B by a power of two scales every stored diameter exactly, so the
  // result scales exactly; any other factor only to within rounding.
  const real pairs[][2] = {{50, 25}, {25, 50}, {75, 50}, {50, 10}, {120, 20}};
  for (const auto& p : pairs) {
    SCOPED_TRACE(::testing::Message() << p[0] << ", " << p[1]);
    const real c7 = capacitance(p[0], p[1], 7);
    ASSERT_GT(c7, 0.0f);
    EXPECT_EQ(capacitance(p[0], p[1], 3.5f), c7 / 2);
    EXPECT_EQ(capacitance(p[0], p[1], 14), c7 * 2);
    EXPECT_NEAR(capacitance(p[0], p[1], 10) / (c7 * (10.0 / 7)), 1.0, 1e-5);
  }
}

TEST_F(Model, StepCapacitanceWithoutOuterDiameterIsAnInvalidOperation) {
  // The walk never passes B = 0 (it skips VCS); the gap ratio is then 0/0.
  real C = 1;
  try {
    VCS(50, 25, C, 0.0f);
    ADD_FAILURE() << "no fault";
  } catch (const FpFault& f) {
    EXPECT_EQ(f.kind(), FpFaultKind::invalid);
  }
}

}  // namespace
}  // namespace tran
