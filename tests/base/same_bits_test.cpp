// Equal to the bit: what equality of the values would get wrong for the
// kept values (0 and -0, NaNs) and the neighbours that differ in one bit.
#include "base/same_bits.h"

#include <gtest/gtest.h>

#include <bit>
#include <cmath>
#include <cstdint>
#include <limits>

namespace tran {
namespace {

TEST(SameBits, ValuesEqualToTheBit) {
  const real nan = std::numeric_limits<real>::quiet_NaN();
  const real other_nan = std::bit_cast<real>(std::bit_cast<std::uint32_t>(nan) | 1);
  struct Case {
    real a, b;
    bool same;
  };
  const Case cases[] = {
      {1.5f, 1.5f, true},
      {0.0f, -0.0f, false},  // equal as values, not as bits
      {nan, nan, true},      // unequal as values, the same bits
      {nan, other_nan, false},
      {1.0f, std::nextafter(1.0f, 2.0f), false},
      {std::numeric_limits<real>::denorm_min(), 0.0f, false},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(same_bits(c.a, c.b), c.same) << c.a << " " << c.b;
    EXPECT_EQ(same_bits(Complex{c.a, 1}, Complex{c.b, 1}), c.same);
    EXPECT_EQ(same_bits(Complex{1, c.a}, Complex{1, c.b}), c.same);
    const real first[3] = {2, 3, c.a};
    const real second[3] = {2, 3, c.b};
    EXPECT_EQ(same_bits(first, second), c.same);
  }
}

}  // namespace
}  // namespace tran
