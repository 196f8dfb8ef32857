// Tolerances as the workshop makes them: the eccentric line, step positions
// toleranced from the input face, and normal draws with the tolerance as
// three standard deviations.
#include <gtest/gtest.h>

#include <cmath>
#include <numbers>
#include <vector>

#include "tolerance/sample_draws.h"
#include "tolerance/toleranced_values.h"

namespace tran {
namespace {

// About 59.96 ohm, so not the round 60 that the machined-section test below uses for its expected
// impedance.
constexpr double kPerNeper = 376.730313668 / (2 * std::numbers::pi);  // eta0 / 2 pi

// The steps lie 30, 61 and 93 mm from the input face, and DPAR(4), one past the last section,
// holds the output line's 25 ohm.
Structure three_sections() {
  Structure s;
  s.R1 = 50;
  s.DIAM1 = 7;
  s.IMAX = 3;
  const real lengths[] = {30, 31, 32}, impedances[] = {45, 35, 28};
  for (int i = 1; i <= 3; ++i) {
    s.PAR(i) = lengths[i - 1];
    s.DPAR(i) = impedances[i - 1];
  }
  s.DPAR(4) = 25;
  return s;
}

TEST(EccentricLine, ATenthOfAMillimetreLowersA7mm50OhmLineBy60Milliohm) {
  // The concentric line's impedance is kPerNeper ln(D/d), solved here for d at 50 ohm: about 3.040
  // mm.
  const double d = 7 * std::exp(-50 / kPerNeper);
  EXPECT_NEAR(eccentric_line_impedance(7, d, 0, kPerNeper), 50, 1e-12);
  EXPECT_NEAR(eccentric_line_impedance(7, d, 0.1, kPerNeper) - 50, -0.060, 5e-4);
  // Either side of the axis alike; the conductors touching has no impedance.
  EXPECT_EQ(eccentric_line_impedance(7, d, -0.1, kPerNeper),
            eccentric_line_impedance(7, d, 0.1, kPerNeper));
  // The axis is 1 micrometre past the contact offset of about 1.98 mm. At contact D^2 + d^2 - 4
  // e^2 equals 2 D d, so beyond it the acosh argument drops below 1 and no real value exists.
  EXPECT_TRUE(std::isnan(eccentric_line_impedance(7, d, (7 - d) / 2 + 1e-3, kPerNeper)));
}

TEST(EccentricLine, MachinedSectionTakesTheEccentricImpedance) {
  const Structure s = three_sections();
  ToleranceSpec bands;
  bands.eccentricity = 0.2;
  // Only the eccentricity has a band, which leaves one value for each section, so index 1 belongs
  // to section 2 and the deviations passed to machined follow the same order.
  const std::vector<TolerancedValue> values = toleranced_values(s, bands);
  ASSERT_EQ(values.size(), 3u);
  EXPECT_EQ(dimension_name(values[1]), "eccentricity 2");
  const Structure m = machined(s, values, {0, 0.15, 0});
  const double d = 7 * std::exp(-35.0 / 60);
  // The 49 is the outer diameter squared. With d about 3.906 mm the offset takes 0.09 off the
  // numerator, which lowers the impedance slightly below 35 ohm.
  const double expected = 60 * std::acosh((49 + d * d - 4 * 0.15 * 0.15) / (2 * 7 * d));
  EXPECT_NEAR(m.DPAR(2), expected, 2e-5);
  EXPECT_LT(m.DPAR(2), s.DPAR(2));
  EXPECT_EQ(m.DPAR(1), s.DPAR(1));  // the others concentric, to the bit
  EXPECT_EQ(m.DPAR(3), s.DPAR(3));
  EXPECT_TRUE(machinable(m));
  // The gap around the 3.906 mm conductor is about 1.55 mm, less than the 2.5 mm offset.
  EXPECT_FALSE(machinable(machined(s, values, {0, 2.5, 0}))) << "the conductors touch";
}

TEST(PositionsFromTheFace, NeighbouringLengthsMoveTogether) {
  const Structure s = three_sections();
  ToleranceSpec bands;
  bands.length = 0.05;
  bands.lengths = LengthTolerance::positions;
  const std::vector<TolerancedValue> values = toleranced_values(s, bands);
  ASSERT_EQ(values.size(), 3u);
  EXPECT_EQ(dimension_name(values[2]), "position 3");
  EXPECT_EQ(values[1].nominal, 61);
  EXPECT_EQ(values[2].nominal, 93);
  // A length changes by its far step's deviation less its near step's, so a shift of step 1
  // lengthens section 1 and shortens section 2 by the same amount.
  const Structure m = machined(s, values, {0.01, -0.02, 0.04});
  EXPECT_FLOAT_EQ(m.PAR(1), 30.01f);
  EXPECT_FLOAT_EQ(m.PAR(2), 30.97f);  // 31 - 0.02 - 0.01
  EXPECT_FLOAT_EQ(m.PAR(3), 32.06f);  // 32 + 0.04 + 0.02
  // The inner steps cancel in the sum, leaving 93 + 0.04.
  EXPECT_NEAR(double{m.PAR(1)} + m.PAR(2) + m.PAR(3), 93.04, 1e-5) << "the total: the last step";
}

TEST(PositionsFromTheFace, ASectionMustHoldBothOfItsEndsBands) {
  Structure s = three_sections();
  s.PAR(2) = 0.15f;
  ToleranceSpec bands;
  bands.length = 0.1;
  EXPECT_EQ(tolerance_problem(s, bands), "") << "each length alone: 0.15 - 0.1";
  bands.lengths = LengthTolerance::positions;
  // Both ends of section 2 can move 0.1 mm towards each other, which takes 0.2 mm from a length of
  // 0.15 mm.
  EXPECT_EQ(tolerance_problem(s, bands),
            "section 2: the length 0.15 mm -0.2 mm can become negative");
  // Section 2 becomes long enough to pass, so the result depends on section 1, which has only one
  // moving end: 0.15 - 0.1 stays positive.
  s.PAR(2) = 10;
  s.PAR(1) = 0.15f;  // the input face does not move
  EXPECT_EQ(tolerance_problem(s, bands), "");
}

TEST(NormalDraws, StandardNormalForEverySampleOfItsOwn) {
  double sum = 0, squares = 0, beyond_three = 0;
  constexpr int kDraws = 200000;
  // Four draws from each of 50000 samples, so the statistics also cover how samples differ from
  // one another and not just one long sequence.
  for (int n = 0; n < kDraws / 4; ++n) {
    SampleDraws draws(1, static_cast<std::uint64_t>(n));
    for (int k = 0; k < 4; ++k) {
      const double x = draws.next_normal();
      sum += x;
      squares += x * x;
      if (std::fabs(x) > 3) ++beyond_three;
    }
  }
  // The bounds are about 4.5, 6 and 5 standard errors for 200000 draws, the standard error of the
  // mean being about 0.0022.
  EXPECT_NEAR(sum / kDraws, 0, 0.01);
  EXPECT_NEAR(std::sqrt(squares / kDraws), 1, 0.01);
  EXPECT_NEAR(beyond_three / kDraws, 0.0027, 0.0006) << "outside the tolerance at 3 sigma";
  SampleDraws a(7, 3), b(7, 3);
  EXPECT_EQ(a.next_normal(), b.next_normal()) << "the seed and the sample alone";
}

}  // namespace
}  // namespace tran
