// The inner diameter of an air line against Z = 60 ln(outer / inner) and the
// lines whose diameters are known: 50 ohm in a 7 mm line, 75 ohm, 0 ohm.
#include "model/coax_diameter.h"

#include <gtest/gtest.h>

#include <cmath>

namespace tran {
namespace {

TEST(CoaxInnerDiameter, MatchesTheImpedanceOfTheLine) {
  struct Case {
    double D, Z, inner;
  };
  const Case cases[] = {
      {7, 0, 7},                      // no gap at all
      {7, 50, 3.0421875},             // the 7 mm 50 ohm line: about 3.04 mm
      {7, 75, 2.0055336},             // 75 ohm in the same outer conductor
      {10, 60 * std::log(2.0), 5},    // half the outer diameter
      {1, 60 * std::log(1e6), 1e-6},  // a very thin wire
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.Z);
    EXPECT_NEAR(coax_inner_diameter(c.Z, c.D), c.inner, 1e-7 * c.inner);
    EXPECT_NEAR(60 * std::log(c.D / coax_inner_diameter(c.Z, c.D)), c.Z, 1e-9);
    EXPECT_EQ(coax_inner_diameter(c.Z, c.D), c.D * diameter_ratio(c.Z));
  }
}

}  // namespace
}  // namespace tran
