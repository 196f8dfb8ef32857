// The values a walker keeps and takes again must be the values a fresh
// computation gives, bit for bit, whatever changes between walks: the
// lengths and impedances the search varies, but also everything else a
// walker that lives across runs in one process can meet (the outer diameter,
// the end impedances, the number of sections, the frequencies), and a walk
// that ended in a fault.
#include <gtest/gtest.h>

#include <bit>
#include <cmath>
#include <cstdint>
#include <functional>
#include <random>
#include <string>

#include "base/fault.h"
#include "structure/junction_walk.h"
#include "structure/problem_state.h"
#include "tests/support/test_support.h"

namespace tran {
namespace {

using testing::same_bits;

// A walk's two-port, or the fault it ended in.
struct Outcome {
  TwoPort s;
  std::string fault;
  bool operator==(const Outcome& o) const { return fault == o.fault && same_bits(s, o.s); }
};

Outcome walk_of(JunctionWalk& walk, real FC, int slot) {
  try {
    return {walk.walk(FC, slot), ""};
  } catch (const Fault& f) {
    return {{}, f.what()};
  }
}

const float kBand[JunctionWalk::kSlots] = {1000, 1600, 2200, 2800, 3400, 4000};

float angular(float f) { return store((static_cast<xreal>(f) * COMMQQ.PI) * 2); }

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
    JunctionWalk kept;
    for (int step = 0; step < 3000; ++step) {
      // Change a few parameters, sometimes back to an earlier value.
      const int which = pick(random);
      if (which < 9)
        OPT1.PAR(which + 1) *= factor(random);
      else if (which < 18)
        OPT1.DPAR(which - 8) *= factor(random);
      else if (which == 18)
        OPT1.PAR(1) = 21;
      else
        OPT1.DPAR(1) = 47.5f;
      const int slot = step % JunctionWalk::kSlots;
      const float FC = angular(kBand[slot]);
      JunctionWalk fresh;
      ASSERT_TRUE(same_bits(kept.walk(FC, slot), fresh.walk(FC))) << "step " << step;
    }
  }
}

// R2 as the driver stores it: in CLF and behind the last section.
void set_R2(float R2) {
  CLF.R2 = R2;
  OPT1.DPAR(COMMQQ.IMAX + 1) = R2;
}

// The number of sections, the structure's own impedances where sections come
// back, and R2 behind the last one.
void set_IMAX(int imax) {
  for (int i = 1; i <= imax; ++i) {
    if (i > COMMQQ.IMAX) OPT1.DPAR(i) = 50 - 2.5f * static_cast<float>(i);
  }
  COMMQQ.IMAX = imax;
  OPT1.DPAR(imax + 1) = CLF.R2;
}

// One walker lives through every change of the table, in order, as the
// sweep's and the objective's walkers live through the runs of one process.
// After each change, every band point (and the walk without a band point) is
// walked twice, so the second walk takes what the first one kept.
TEST(WalkCache, KeptValuesFollowEveryInputOfTheWalk) {
  float shift_MHz = 0;  // moves every band point
  const struct {
    const char* name;
    std::function<void()> change;
  } changes[] = {
      {"as set up", [] {}},
      {"DIAM1 0: no step capacitances", [] { CLF.DIAM1 = 0; }},
      {"DIAM1 back to 7", [] { CLF.DIAM1 = 7; }},
      {"DIAM1 -0", [] { CLF.DIAM1 = -0.0f; }},
      {"DIAM1 0 after -0", [] { CLF.DIAM1 = 0; }},
      {"DIAM1 7 again", [] { CLF.DIAM1 = 7; }},
      {"DIAM1 3.5", [] { CLF.DIAM1 = 3.5f; }},
      {"R1 75", [] { CLF.R1 = 75; }},
      {"R1 back to 50", [] { CLF.R1 = 50; }},
      {"R2 40", [] { set_R2(40); }},
      {"R2 back to 25", [] { set_R2(25); }},
      {"IMAX shrinks to 3", [] { set_IMAX(3); }},
      {"IMAX grows to 9", [] { set_IMAX(9); }},
      {"IMAX 0: one junction R1 to R2", [] { set_IMAX(0); }},
      {"IMAX grows to 5", [] { set_IMAX(5); }},
      {"R2 40 with 5 sections", [] { set_R2(40); }},
      {"IMAX grows to 9 with R2 40", [] { set_IMAX(9); }},
      {"every FC moves up 1 MHz", [&] { shift_MHz = 1; }},
      {"every FC back", [&] { shift_MHz = 0; }},
      {"every FC to 0", [&] { shift_MHz = -10000; }},
      {"every FC back again", [&] { shift_MHz = 0; }},
      {"PAR(3) 0", [] { OPT1.PAR(3) = 0; }},
      {"PAR(3) -0", [] { OPT1.PAR(3) = -0.0f; }},
      {"PAR(3) back", [] { OPT1.PAR(3) = 23; }},
      {"DPAR(4) equal to DPAR(5)", [] { OPT1.DPAR(4) = OPT1.DPAR(5); }},
      {"DPAR(4) back", [] { OPT1.DPAR(4) = 40; }},
      {"DPAR(5) 0: the walk fails at junction 5", [] { OPT1.DPAR(5) = 0; }},
      {"DPAR(5) back after the fault", [] { OPT1.DPAR(5) = 37.5f; }},
      {"DIAM1 0 and DPAR(5) 0: a short circuit, then 25/0",
       [] {
         CLF.DIAM1 = 0;
         OPT1.DPAR(5) = 0;
       }},
      {"DIAM1 7 and DPAR(5) back",
       [] {
         CLF.DIAM1 = 7;
         OPT1.DPAR(5) = 37.5f;
       }},
  };
  set_up(9, 7);
  JunctionWalk kept;
  for (const auto& c : changes) {
    SCOPED_TRACE(c.name);
    c.change();
    for (int slot = -1; slot < JunctionWalk::kSlots; ++slot) {
      const float f = std::fmax(kBand[slot < 0 ? 0 : slot] + shift_MHz, 0.0f);
      const float FC = angular(f);
      JunctionWalk fresh;
      const Outcome expected = walk_of(fresh, FC, -1);
      EXPECT_EQ(walk_of(kept, FC, slot), expected) << "slot " << slot << ", first walk";
      EXPECT_EQ(walk_of(kept, FC, slot), expected) << "slot " << slot << ", second walk";
    }
  }
}

// Whole runs in one process, one after another: the second run's report,
// streams and status are those of the same problem run by a new process.
TEST(WalkCache, RunsInOneProcessDoNotSeeEachOther) {
  auto problem = [](const char* optimiser, const char* lines, const char* sections) {
    return std::string(optimiser) + "\n0.1 0.5 0.01 10 2\n" + lines + "\n1000\n2500\n4000\n" +
           sections;
  };
  const std::string three = "20 1\n45 1\n0\n22 1\n40 1\n0\n24 1\n35 1\n0\n";
  const std::string two = "20 1\n45 1\n0\n22 1\n40 1\n0\n";
  const struct {
    const char* name;
    std::string first, second;
  } cases[] = {
      {"DIAM1 7, then 0", problem("4 1000 4000", "50 25 3 3 7", three.c_str()),
       problem("4 1000 4000", "50 25 3 3 0", three.c_str())},
      {"DIAM1 0, then 7", problem("4 1000 4000", "50 25 3 3 0", three.c_str()),
       problem("4 1000 4000", "50 25 3 3 7", three.c_str())},
      {"three sections, then two", problem("4 1000 4000", "50 25 3 3 7", three.c_str()),
       problem("4 1000 4000", "50 25 2 3 7", two.c_str())},
      {"two sections, then three", problem("4 1000 4000", "50 25 2 3 7", two.c_str()),
       problem("4 1000 4000", "50 25 3 3 7", three.c_str())},
      {"R1 50, then 60", problem("4 1000 4000", "50 25 3 3 7", three.c_str()),
       problem("4 1000 4000", "60 25 3 3 7", three.c_str())},
      {"R2 25, then 30", problem("4 1000 4000", "50 25 3 3 7", three.c_str()),
       problem("4 1000 4000", "50 30 3 3 7", three.c_str())},
      {"another band", problem("4 1000 4000", "50 25 3 3 7", three.c_str()),
       problem("4 1200 3800", "50 25 3 3 7", three.c_str())},
      {"an analysis after a search", problem("4 1000 4000", "50 25 3 3 7", three.c_str()),
       problem("0 1000 4000", "50 25 3 3 7", three.c_str())},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    testing::run_in_process(c.first);
    const testing::InProcessRun again = testing::run_in_process(c.second);
    const testing::RunResult alone = testing::run_tran_with(c.second);
    EXPECT_EQ(again.status, alone.status);
    EXPECT_EQ(again.out, alone.out);
    EXPECT_EQ(again.err, alone.err);
    EXPECT_EQ(again.report, alone.report);
  }
}

TEST(WalkCache, SinCosGivesTheValuesOfCosAndSin) {
  std::mt19937 random(7);
  std::uniform_real_distribution<float> argument(-20000.0f, 20000.0f);
  for (int k = 0; k < 200000; ++k) {
    const xreal x = argument(random) * ((k & 1) ? 1.0L : 2.0L);
    xreal c, s;
    xcossin(x, c, s);
    ASSERT_EQ(c, cosl(x)) << static_cast<double>(x);
    ASSERT_EQ(s, sinl(x)) << static_cast<double>(x);
  }
}

}  // namespace
}  // namespace tran
