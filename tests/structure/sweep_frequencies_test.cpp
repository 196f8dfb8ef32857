// START:STOP:POINTS to the list of frequencies.
#include "structure/sweep_frequencies.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <vector>

namespace tran {
namespace {

std::uint32_t bits(real v) {
  std::uint32_t b;
  std::memcpy(&b, &v, sizeof b);
  return b;
}

TEST(SweepFrequencies, EquallySpacedStartToStopInclusive) {
  struct Case {
    SweepSpec sweep;
    std::vector<real> expected;
  };
  const Case cases[] = {
      {{100, 200, 2}, {100, 200}},
      {{0, 1000, 5}, {0, 250, 500, 750, 1000}},
      {{1500, 2500, 3}, {1500, 2000, 2500}},
      // Values that single precision cannot hold are the nearest single values.
      {{0.1, 0.3, 3}, {0.1f, 0.2f, 0.3f}},
      {{1, 2, 4}, {1, static_cast<real>(4.0 / 3), static_cast<real>(5.0 / 3), 2}},
      // Not a sweep: too few points, a reversed or non-finite range.
      {{0, 1, 1}, {}},
      {{0, 1, 0}, {}},
      {{2, 1, 5}, {}},
      {{0, 1.0 / 0.0, 5}, {}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(::testing::Message()
                 << c.sweep.start << ":" << c.sweep.stop << ":" << c.sweep.points);
    const std::vector<real> F = sweep_frequencies(c.sweep);
    ASSERT_EQ(F.size(), c.expected.size());
    for (std::size_t k = 0; k < F.size(); ++k) EXPECT_EQ(bits(F[k]), bits(c.expected[k])) << k;
  }
}

TEST(SweepFrequencies, LongSweepKeepsItsEndsAndNeverDecreases) {
  // The spacing is below single precision's resolution at 1000 MHz, so
  // neighbours coincide; the ends are still the given values.
  const SweepSpec sweep{999.99, 1000.01, 100001};
  const std::vector<real> F = sweep_frequencies(sweep);
  ASSERT_EQ(F.size(), 100001u);
  EXPECT_EQ(bits(F.front()), bits(static_cast<real>(999.99)));
  EXPECT_EQ(bits(F.back()), bits(static_cast<real>(1000.01)));
  EXPECT_TRUE(std::is_sorted(F.begin(), F.end()));
  EXPECT_EQ(bits(F[50000]), bits(1000.0f));
}

}  // namespace
}  // namespace tran
