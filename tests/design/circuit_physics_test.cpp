// The design's double-precision physics against the exact walks of the
// report (classic and field), and its derivatives against differences.
#include "design/circuit_physics.h"

#include <gtest/gtest.h>

#include <bit>
#include <cmath>
#include <cstdint>

#include "structure/field_walk.h"
#include "structure/junction_walk.h"
#include "structure/problem_state.h"
#include "tests/design/physics_difference.h"

namespace tran::design {
namespace {

// One structure in the form that both sides of the comparison are filled from. Only the first n
// entries of the arrays count, and n may be at most 4.
struct Case {
  const char* name;
  Physics physics;
  double R1, R2, diameter;
  int n;
  double lengths[4], impedances[4];
};

// With n = 0 there is just the junction from R1 to R2, and the loops over sections do nothing.
const Case kCases[] = {
    {"classic, no step capacitances", Physics::classic, 50, 25, 0, 3, {37.5, 30, 41}, {45, 35, 28}},
    {"classic, 7 mm", Physics::classic, 50, 10, 7, 4, {20, 18, 25, 19}, {40, 25, 16, 12}},
    {"classic, single junction", Physics::classic, 50, 100, 7, 0, {}, {}},
    {"field, 7 mm", Physics::field, 50, 150, 7, 3, {6, 6.5, 7}, {70, 100, 130}},
};

Lines lines_of(const Case& c) {
  Lines lines;
  lines.sections = c.n;
  for (int i = 0; i < c.n; ++i) {
    // The values in kCases are whole numbers or halves, which float holds exactly, so the cast
    // loses nothing. A value such as 0.1 would be rounded here.
    lines.length[i] = static_cast<float>(c.lengths[i]);
    lines.impedance[i] = static_cast<float>(c.impedances[i]);
  }
  return lines;
}

// The problem state of the case, for the exact walks.
void set_state(const Case& c) {
  // The exact walks are handed only a frequency and take the structure from these globals, so this
  // must run before them for every case.
  start_problem_state();
  CLF.R1 = static_cast<real>(c.R1);
  CLF.R2 = static_cast<real>(c.R2);
  CLF.DIAM1 = static_cast<real>(c.diameter);
  COMMQQ.IMAX = c.n;
  for (int i = 1; i <= c.n; ++i) {
    // PAR and DPAR count from 1, the arrays of the case from 0.
    OPT1.PAR(i) = static_cast<real>(c.lengths[i - 1]);
    OPT1.DPAR(i) = static_cast<real>(c.impedances[i - 1]);
  }
  // The load stands after the last section as if it were one more line. With n = 0 it is DPAR(1).
  OPT1.DPAR(c.n + 1) = CLF.R2;
}

TEST(CircuitPhysics, FollowsTheExactWalkOfItsModel) {
  for (const Case& c : kCases) {
    SCOPED_TRACE(c.name);
    set_state(c);
    CircuitPhysics physics(c.physics, c.R1, c.R2, c.diameter);
    physics.set(lines_of(c));
    JunctionWalk walk;
    for (const real F : {100.0f, 1500.0f, 2345.5f, 9000.0f}) {
      double exact = 0;
      if (c.physics == Physics::field) {
        exact = std::abs(field_walk(F).S11);
      } else {
        // The classic walk takes 2 pi F where the field walk takes F in MHz: 1500 MHz becomes
        // about 9424.8.
        const TwoPort s = walk.walk(store((static_cast<xreal>(F) * COMMQQ.PI) * 2));
        exact = std::hypot(static_cast<double>(s.S11.re), static_cast<double>(s.S11.im));
      }
      // reflection_power is the square of |S11|, hence the root before comparing.
      const double smooth = std::sqrt(physics.reflection_power(F));
      // Single precision in the classic walk: a few units in the 7th digit.
      EXPECT_NEAR(smooth, exact, 2e-6 + 1e-5 * exact) << F << " MHz";
    }
  }
}

TEST(CircuitPhysics, DerivativesAreThoseOfTheResponse) {
  for (const Case& c : kCases) {
    SCOPED_TRACE(c.name);
    CircuitPhysics physics(c.physics, c.R1, c.R2, c.diameter);
    const Lines lines = lines_of(c);
    for (const double f : {800.0, 2600.0}) {
      // Set again at each frequency, because central_difference is handed this same object and the
      // derivatives must be those of the unshifted lines.
      physics.set(lines);
      std::array<double, kMostSections> dL{}, dZ{};
      physics.reflection_power(f, dL, dZ);
      for (int i = 0; i < c.n; ++i) {
        for (const bool length : {true, false}) {
          // The tolerance below is relative, with 1e-12 added for derivatives near zero: a
          // difference of 0.02 allows about 2e-8.
          const double difference = testing::central_difference(physics, lines, i, length, f);
          const double derivative = (length ? dL : dZ)[i];
          EXPECT_NEAR(derivative, difference, 1e-6 * std::fabs(difference) + 1e-12)
              << (length ? "length " : "impedance ") << i << " at " << f << " MHz";
        }
      }
    }
  }
}

// The solver's line search takes the value without derivatives: the same
// bits as with them, also where the cascade meets exact zeros (a section of
// no length, the band's edge at 0 MHz).
TEST(CircuitPhysics, TheValueAloneIsTheValueWithDerivatives) {
  for (const Case& c : kCases) {
    SCOPED_TRACE(c.name);
    CircuitPhysics physics(c.physics, c.R1, c.R2, c.diameter);
    Lines lines = lines_of(c);
    for (const bool zero_length : {false, true}) {
      // The single junction has no second section to shorten, so its second pass repeats the
      // first.
      if (zero_length && c.n > 1) lines.length[1] = 0;
      physics.set(lines);
      for (const double f : {0.0, 800.0, 2600.0, 17000.0}) {
        std::array<double, kMostSections> dL{}, dZ{};
        const double with = physics.reflection_power(f, dL, dZ);
        // Empty arguments ask for the value without derivatives, as opposed to the call with the
        // frequency alone, which is only held to 1e-14 below.
        const double alone = physics.reflection_power(f, {}, {});
        // Comparing bits is stricter than ==, which would take 0.0 and -0.0 for equal.
        EXPECT_EQ(std::bit_cast<std::uint64_t>(with), std::bit_cast<std::uint64_t>(alone))
            << f << " MHz" << (zero_length ? ", a section of no length" : "");
        // And the plain value within rounding of it.
        EXPECT_NEAR(physics.reflection_power(f), with, 1e-14);
      }
    }
  }
}

TEST(CircuitPhysics, NoResponseOutsideThePhysicalRange) {
  CircuitPhysics physics(Physics::field, 50, 100, 7);
  Lines lines;
  lines.sections = 1;
  lines.length[0] = 10;
  lines.impedance[0] = NAN;
  physics.set(lines);
  EXPECT_TRUE(std::isnan(physics.reflection_power(1000)));
  // A negative impedance would need an inner conductor wider than the bore: 7 * exp(3 / 60) = 7.36
  // mm in 7 mm.
  lines.impedance[0] = -3;
  physics.set(lines);
  std::array<double, kMostSections> dL{}, dZ{};
  EXPECT_TRUE(std::isnan(physics.reflection_power(1000, dL, dZ)));
  // The array started at zero and must still be zero, so no NaN reaches the derivatives along with
  // the value.
  EXPECT_EQ(dZ[0], 0);
}

}  // namespace
}  // namespace tran::design
