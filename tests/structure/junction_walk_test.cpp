// The walk is the model's routines composed, bit for bit: one junction is
// GRAF(through, TRCAP(...)) with VCS's capacitance, and a whole structure is
// VCS, TRCAP and GRAF per junction with the shift exp(-jR), exp(-j2R) along
// each section, written here literally from those routines.
#include "structure/junction_walk.h"

#include <gtest/gtest.h>

#include <bit>
#include <cmath>
#include <cstdint>
#include <string>
#include <vector>

#include "base/fault.h"
#include "model/trcap.h"
#include "model/two_port.h"
#include "model/vcs.h"
#include "structure/problem_state.h"
#include "tests/support/test_support.h"

namespace tran {
namespace {

using testing::same_bits;

// A two-port, or the fault met on the way to it.
struct Outcome {
  TwoPort s;
  std::string fault;  // empty when there was none
};

template <typename Compute>
Outcome outcome(Compute compute) {
  try {
    return {compute(), ""};
  } catch (const FpFault& f) {
    return {{}, "floating-point error " + std::to_string(static_cast<int>(f.kind()))};
  } catch (const MathFault& f) {
    return {{}, f.function() + " error " + std::to_string(static_cast<int>(f.kind()))};
  }
}

::testing::AssertionResult SameBits(const Outcome& walked, const Outcome& composed) {
  if (walked.fault == composed.fault && same_bits(walked.s, composed.s)) {
    return ::testing::AssertionSuccess();
  }
  return ::testing::AssertionFailure()
         << "walk: " << walked.fault << " S11 (" << walked.s.S11.re << ", " << walked.s.S11.im
         << ") S21 (" << walked.s.S21.re << ", " << walked.s.S21.im
         << "); routines: " << composed.fault << " S11 (" << composed.s.S11.re << ", "
         << composed.s.S11.im << ") S21 (" << composed.s.S21.re << ", " << composed.s.S21.im << ")";
}

Outcome walk_of(JunctionWalk& walk, real FC, int slot = -1) {
  return outcome([&] { return walk.walk(FC, slot); });
}

// Angular frequency (10^6 rad/s) of f MHz, as the sweep forms it.
real angular(real f) { return store((static_cast<xreal>(f) * COMMQQ.PI) * 2); }

// The structure in the problem state at FC, from the model routines alone.
TwoPort composed_walk(real FC) {
  RealArray10 C;  // the walk's capacitances, 0 at start
  TwoPort s0 = kThrough;
  TwoPort s;
  real AR1 = CLF.R1;
  real AR2 = OPT1.DPAR(1);
  const int last = COMMQQ.IMAX + 1;
  for (int i = 1; i <= last; ++i) {
    if (CLF.DIAM1 != 0) VCS(AR2, AR1, C(i), CLF.DIAM1);
    TRCAP(AR1, AR2, C(i), FC, CLF.DIAM1 != 0, s.S11, s.S21, s.S22);
    GRAF(s0.S11, s0.S21, s0.S22, s.S11, s.S21, s.S22);
    if (i == last) break;
    const real R = store((static_cast<xreal>(OPT1.PAR(i)) * FC) * 3.333333e-06f);
    const xreal b1 = -(static_cast<xreal>(COMMQQ.IM1.im) * R);
    const xreal b2 = -((static_cast<xreal>(COMMQQ.IM1.im) * R) * 2);
    s0.S11 = s.S11;
    s0.S21 = store(ext(s.S21) * XComplex{cosl(b1), sinl(b1)});
    s0.S22 = store(ext(s.S22) * XComplex{cosl(b2), sinl(b2)});
    AR1 = AR2;
    AR2 = OPT1.DPAR(i + 1);
  }
  return s;
}

class Walk : public ::testing::Test {
 protected:
  void SetUp() override { start_problem_state(); }
  void TearDown() override { reset_problem_state(); }

  static void structure(real R1, real R2, real DIAM1, const std::vector<real>& PAR,
                        const std::vector<real>& DPAR) {
    start_problem_state();
    CLF.R1 = R1;
    CLF.R2 = R2;
    CLF.DIAM1 = DIAM1;
    COMMQQ.IMAX = static_cast<std::int32_t>(PAR.size());
    for (std::size_t i = 0; i < PAR.size(); ++i) {
      OPT1.PAR(static_cast<int>(i) + 1) = PAR[i];
      OPT1.DPAR(static_cast<int>(i) + 1) = DPAR[i];
    }
    OPT1.DPAR(COMMQQ.IMAX + 1) = R2;
  }
};

const real kFrequencies[] = {0, 1e-05f, 1, 100, 1000, 2500, 4000, 18000, 1e6f};

// A single junction, IMAX = 0: GRAF(through, TRCAP(R1, R2, C, FC)) with C from
// VCS(R2, R1, C, DIAM1) when DIAM1 is not 0, by a new walker, by one that has
// walked it before, and at every band point.
TEST_F(Walk, OneJunctionIsTheCascadeOfTheThroughAndTrcap) {
  const struct {
    real R1, R2;
  } impedances[] = {{50, 25},
                    {25, 50},
                    {50, 50},
                    {75, 14},
                    {14, 75},
                    {50, 45},
                    {10, 150},
                    {0.5f, 300},
                    // faults: a short circuit (or VCS's division by zero), an
                    // impedance of 0, a negative one
                    {50, 0},
                    {0, 50},
                    {50, -20},
                    {-0.0005f, 50}};
  const real diameters[] = {0, 7, 3.5f, 30, 0.1f, -0.0f};
  for (const auto& z : impedances) {
    for (const real DIAM1 : diameters) {
      structure(z.R1, z.R2, DIAM1, {}, {});
      JunctionWalk walked_before;
      for (const real f : kFrequencies) {
        SCOPED_TRACE(::testing::Message() << z.R1 << " to " << z.R2 << " ohm, DIAM1 " << DIAM1
                                          << " mm, " << f << " MHz");
        const real FC = angular(f);
        const Outcome expected = outcome([&] {
          real C = 0;
          if (DIAM1 != 0) VCS(z.R2, z.R1, C, DIAM1);
          const TwoPort through = kThrough;
          TwoPort j;
          TRCAP(z.R1, z.R2, C, FC, DIAM1 != 0, j.S11, j.S21, j.S22);
          GRAF(through.S11, through.S21, through.S22, j.S11, j.S21, j.S22);
          return j;
        });
        JunctionWalk fresh;
        EXPECT_TRUE(SameBits(walk_of(fresh, FC), expected));
        for (int slot = -1; slot < JunctionWalk::kSlots; ++slot) {
          EXPECT_TRUE(SameBits(walk_of(walked_before, FC, slot), expected)) << "slot " << slot;
          EXPECT_TRUE(SameBits(walk_of(walked_before, FC, slot), expected))
              << "again, slot " << slot;
        }
      }
    }
  }
}

// Whole structures: every junction and every section as the routines give them.
TEST_F(Walk, StructureIsTheModelRoutinesComposed) {
  const struct {
    const char* name;
    real R1, R2;
    std::vector<real> PAR, DPAR;
  } structures[] = {
      {"quarter wave 50 to 25", 50, 25, {25}, {35.35534f}},
      {"three sections 75 to 50", 75, 50, {20, 31.5f, 12}, {70, 61, 55}},
      {"nine sections 50 to 25",
       50,
       25,
       {12, 12, 12, 12, 12, 12, 12, 12, 12},
       {48, 46, 44, 42, 40, 38, 36, 34, 32}},
      {"steps up and down", 50, 50, {5, 40, 0, 7.5f}, {14, 120, 14, 75}},
      {"a zero length section", 60, 30, {0, 10}, {45, 45}},
      {"a section of 0 ohm", 50, 25, {10, 10}, {40, 0}},
  };
  for (const auto& s : structures) {
    for (const real DIAM1 : {0.0f, 7.0f, 16.0f}) {
      structure(s.R1, s.R2, DIAM1, s.PAR, s.DPAR);
      JunctionWalk walked_before;
      for (const real f : kFrequencies) {
        SCOPED_TRACE(::testing::Message()
                     << s.name << ", DIAM1 " << DIAM1 << " mm, " << f << " MHz");
        const real FC = angular(f);
        const Outcome expected = outcome([&] { return composed_walk(FC); });
        JunctionWalk fresh;
        EXPECT_TRUE(SameBits(walk_of(fresh, FC), expected));
        for (int slot = -1; slot < JunctionWalk::kSlots; ++slot) {
          EXPECT_TRUE(SameBits(walk_of(walked_before, FC, slot), expected)) << "slot " << slot;
        }
      }
    }
  }
}

}  // namespace
}  // namespace tran
