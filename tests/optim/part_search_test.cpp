// The random search of a part under the field model: its objective is the
// part's walk (filled lines, bores of their own), the search is the same on
// any number of threads, and the best value it reports is the objective of
// the point it leaves, recomputed here from the walk at the band points.
#include <gtest/gtest.h>

#include <algorithm>
#include <bit>
#include <cmath>
#include <complex>
#include <cstdint>
#include <memory>
#include <vector>

#include "model/field/coax_modes.h"
#include "optim/ffmk.h"
#include "optim/model_objective.h"
#include "structure/circuit_model.h"
#include "structure/field_circuit_model.h"
#include "structure/field_walk.h"
#include "structure/problem_state.h"
#include "tests/support/recording_screen.h"

namespace tran {
namespace {

// A PTFE bead (er 2.05) in a 7 mm air line, with an air section on either
// side and a 5 mm bore after it: lengths and impedances vary where the masks
// say, the bead's impedance among them.
ModelSetup bead_part() {
  start_problem_state();
  OPT.H1 = 0.1f;
  OPT.RED = 0.5f;
  OPT.EPS = 0.02f;  // three stages
  OPT.LIM = 8;
  OPT.LIM1 = 2;
  OPT.OPTREG = 3;
  CLF.DIAM1 = 7;
  CLF.FMIN = 100;
  CLF.FMAX = 18000;
  CLF.R1 = 50;
  CLF.R2 = 50;
  COMMQQ.IMAX = 3;
  const real lengths[] = {2, 3, 4}, impedances[] = {60, 40, 55};
  for (int i = 1; i <= 3; ++i) {
    OPT1.PAR(i) = lengths[i - 1];
    OPT1.DPAR(i) = impedances[i - 1];
    OPT1.MASKA(i) = 1;
    OPT1.DMASKA(i) = 1;
  }
  OPT1.DPAR(4) = CLF.R2;
  ModelSetup setup;
  setup.geometry.line[2].filling = {2.05, 2e-4};
  setup.geometry.line[3].outer = 5;
  setup.geometry.line[4].outer = 5;
  return setup;
}

struct Searched {
  RealArray10 PAR, DPAR;
  real start = 0, best = 1e30f;  // the objective at the start, the least of every trial
  int trials = 0;
};

Searched search(const ModelSetup& setup, int threads) {
  bead_part();
  const std::unique_ptr<CircuitModel> model = make_circuit_model(ModelKind::field, setup);
  const SearchObjective part = model_objective(*model);
  Searched result;
  const SearchObjective recorded = [&](real& F, const real& F0) {
    part(F, F0);
    if (result.trials++ == 0) result.start = F;
    result.best = std::min(result.best, F);
  };
  testing::RecordingScreen screen;
  FFMK(screen, recorded, threads);
  result.PAR = OPT1.PAR;
  result.DPAR = OPT1.DPAR;
  return result;
}

// The objective of the problem state's point written out: the largest |S11|
// (rounded to single) of the part's walk at six equal steps of the band.
real objective_of_state(const ModelSetup& setup) {
  const Structure s{CLF.R1, CLF.DIAM1, COMMQQ.IMAX, OPT1.PAR, OPT1.DPAR};
  const FieldStructure walk(s, setup.geometry, 0);
  real worst = 0;
  for (int M = 0; M < 6; ++M) {
    const double f = CLF.FMIN + M * (static_cast<double>(CLF.FMAX) - CLF.FMIN) / 5;
    worst = std::max(worst, static_cast<real>(std::abs(walk.at(f).S11)));
  }
  return worst;
}

TEST(PartSearch, ReproducibleOnAnyThreadsAndItsBestIsThePointsObjective) {
  if (!field::mode_matching_built()) GTEST_SKIP() << "built without the mode matching";
  const ModelSetup setup = bead_part();
  const Searched one = search(setup, 1);
  EXPECT_EQ(one.trials, 1 + 3 * 2 * 8);
  EXPECT_LT(one.best, 0.9f * one.start) << "the search improves the bead's match";
  for (const int threads : {4}) {
    const Searched many = search(setup, threads);
    for (int i = 1; i <= 3; ++i) {
      EXPECT_EQ(std::bit_cast<std::uint32_t>(many.PAR(i)),
                std::bit_cast<std::uint32_t>(one.PAR(i)));
      EXPECT_EQ(std::bit_cast<std::uint32_t>(many.DPAR(i)),
                std::bit_cast<std::uint32_t>(one.DPAR(i)));
    }
    EXPECT_EQ(many.best, one.best);
  }
  // A trial whose bead pin is wider than the next bore has no part: it
  // reflects wholly and is never taken.
  bead_part();
  OPT1.DPAR(2) = 5;
  real F = 0;
  model_objective (*make_circuit_model(ModelKind::field, setup))(F, one.start);
  EXPECT_EQ(F, 1);
  // The point the search leaves, and its objective from the walk alone.
  bead_part();
  OPT1.PAR = one.PAR;
  OPT1.DPAR = one.DPAR;
  EXPECT_EQ(objective_of_state(setup), one.best);
  // The start's, likewise: the objective is the part's (a plain geometry
  // would give another value).
  bead_part();
  EXPECT_EQ(objective_of_state(setup), one.start);
  real plain = 0;
  for (int M = 1; M <= 6; ++M)
    plain = std::max(plain, field_band_point_reflection(M, OPT1.PAR, OPT1.DPAR));
  EXPECT_NE(plain, one.start);
}

}  // namespace
}  // namespace tran
