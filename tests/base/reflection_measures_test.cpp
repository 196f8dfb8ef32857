// Return loss and VSWR of a reflection magnitude, at the values whose
// measures are known by heart and at the ends where they become infinite.
#include "base/reflection_measures.h"

#include <gtest/gtest.h>

#include <cmath>

namespace tran {
namespace {

TEST(ReflectionMeasures, KnownValuesAndTheInfiniteEnds) {
  const double inf = INFINITY;
  struct Case {
    double magnitude, return_loss, vswr;
  };
  const Case cases[] = {
      {0, inf, 1},             // matched: no reflection
      {0.01, 40, 101.0 / 99},  // -40 dB
      {0.1, 20, 11.0 / 9},     // -20 dB
      {0.2, 13.979400, 1.5},   // VSWR 1.5
      {1.0 / 3, 9.542425, 2},  // VSWR 2
      {0.5, 6.020600, 3},      // half the wave back
      {1, 0, inf},             // total reflection
      {1.5, -3.521825, inf},   // more back than in: no finite VSWR
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.magnitude);
    if (std::isinf(c.return_loss)) {
      EXPECT_EQ(return_loss_db(c.magnitude), c.return_loss);
    } else {
      EXPECT_NEAR(return_loss_db(c.magnitude), c.return_loss, 1e-6);
    }
    if (std::isinf(c.vswr)) {
      EXPECT_EQ(vswr(c.magnitude), c.vswr);
    } else {
      EXPECT_DOUBLE_EQ(vswr(c.magnitude), c.vswr);
    }
  }
}

}  // namespace
}  // namespace tran
