// The values a walker keeps and takes again must be the values a fresh
// computation gives, bit for bit, whatever changes between walks.
#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <random>

#include "driver/junction_walk.h"
#include "driver/problem_state.h"

namespace tran {
namespace {

// Stricter than comparing values: a zero of the other sign counts as a difference.
bool same_bits(const TwoPort& a, const TwoPort& b) { return std::memcmp(&a, &b, sizeof a) == 0; }

// The problem state is started first and then filled in. With nine sections the impedances fall
// from 47.5 to 27.5 ohm, and the entry after the last section repeats R2.
void set_up(int imax, float diam1) {
  start_problem_state();
  COMMQQ.IMAX = imax;
  CLF.R1 = 50;
  CLF.R2 = 25;
  CLF.DIAM1 = diam1;
  for (int i = 1; i <= imax; ++i) {
    OPT1.PAR(i) = 20 + static_cast<float>(i);
    OPT1.DPAR(i) = 50 - 2.5f * static_cast<float>(i);
  }
  OPT1.DPAR(imax + 1) = CLF.R2;
}

TEST(WalkCache, KeptValuesEqualFreshOnesUnderRandomChanges) {
  for (const float diam1 : {7.0f, 0.0f}) {
    set_up(9, diam1);
    std::mt19937 random(12345);
    std::uniform_int_distribution<int> pick(0, 19);
    std::uniform_real_distribution<float> factor(0.9f, 1.1f);
    // One walker lasts through all 3000 steps, so what it keeps meets every change; each diameter
    // starts with a new one.
    JunctionWalk kept;
    const float band[JunctionWalk::kSlots] = {1000, 1600, 2200, 2800, 3400, 4000};
    for (int step = 0; step < 3000; ++step) {
      // Change a few parameters, sometimes back to an earlier value.
      const int which = pick(random);
      // Draws 0 to 8 scale lengths 1 to 9 and draws 9 to 17 scale impedances 1 to 9. The last two
      // put back set_up's own first length or impedance, so an earlier value can return.
      if (which < 9)
        OPT1.PAR(which + 1) *= factor(random);
      else if (which < 18)
        OPT1.DPAR(which - 8) *= factor(random);
      else if (which == 18)
        OPT1.PAR(1) = 21;
      else
        OPT1.DPAR(1) = 47.5f;
      // The slots take turns, each with its own fixed frequency, so kSlots parameter changes lie
      // between two walks of the same slot.
      const int slot = step % JunctionWalk::kSlots;
      const float FC = store((static_cast<xreal>(band[slot]) * COMMQQ.PI) * 2);
      JunctionWalk fresh;
      ASSERT_TRUE(same_bits(kept.walk(FC, slot), fresh.walk(FC))) << "step " << step;
    }
  }
}

TEST(WalkCache, SinCosGivesTheValuesOfCosAndSin) {
  std::mt19937 random(7);
  std::uniform_real_distribution<float> argument(-20000.0f, 20000.0f);
  for (int k = 0; k < 200000; ++k) {
    // Even k doubles the argument, which widens the range to 40000 either side of zero.
    const xreal x = argument(random) * ((k & 1) ? 1.0L : 2.0L);
    xreal c, s;
    xcossin(x, c, s);
    ASSERT_EQ(c, cosl(x)) << static_cast<double>(x);
    ASSERT_EQ(s, sinl(x)) << static_cast<double>(x);
  }
}

}  // namespace
}  // namespace tran
