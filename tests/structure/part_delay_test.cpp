// The group delay of a part is the slope of the phase of its walk's S21,
// close junctions coupled as the walk couples them: against a central
// difference of the walk's own S21 computed here, with and without the
// conductors' loss, over the band.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <complex>

#include "model/field/coax_modes.h"
#include "model/field/field_model.h"
#include "structure/circuit_model.h"
#include "structure/part_walk.h"

namespace tran {
namespace {

struct DelayCase {
  const char* name;
  double sigma;  // S/m; 0 lossless
};

class PartDelay : public ::testing::TestWithParam<DelayCase> {};

// -d arg S21 / d omega of the walk by the central difference of step
// 2 pi 20 kHz (the phase's third derivative leaves below 1e-6 ps there).
double walk_phase_slope(const PartWalk& walk, double f) {
  constexpr double df = 0.02;  // MHz
  const std::complex<double> ratio = walk.at(f + df).S21 / walk.at(f - df).S21;
  return -std::arg(ratio) / (2 * field::kPi * 2 * df * 1e6);
}

// A compensated PTFE bead: undercut pins 0.3 mm on each side of a 3 mm bead
// (its faces and the undercuts' steps within 1% of the TM01 field of each
// other, so one network), then a bore step to 3.5 mm.
TEST_P(PartDelay, IsThePhaseSlopeOfTheWalk) {
  if (!field::mode_matching_built()) GTEST_SKIP() << "built without the mode matching";
  Structure s{50, 7, 4, {}, {}};
  const double lengths[] = {0.3, 3, 0.3, 4};
  const double impedances[] = {62, 50, 62, 50, 50};
  for (int i = 1; i <= 4; ++i) s.PAR(i) = static_cast<real>(lengths[i - 1]);
  for (int i = 1; i <= 5; ++i) s.DPAR(i) = static_cast<real>(impedances[i - 1]);
  PartGeometry g;
  g.line[2].filling = {2.08, 4e-4};
  for (int i = 4; i <= 5; ++i) g.line[static_cast<std::size_t>(i)].outer = 3.5;
  JunctionStore store;
  const PartWalk walk(s, g, GetParam().sigma, store);
  double largest = 0, through = 0;
  for (double f = 211; f < 18000; f += 997.3) {
    const double expected = walk_phase_slope(walk, f);
    largest = std::max(largest, std::fabs(walk.group_delay(f) - expected));
    through = std::max(through, expected);
  }
  EXPECT_LT(largest, 1e-17) << "through " << through;  // 1e-5 ps of about 32 ps
  // The same through the model, as the summary, JSON and picture ask it.
  const auto model = make_circuit_model(ModelKind::field, {g, GetParam().sigma});
  EXPECT_EQ(model->group_delay(s, 9001), walk.group_delay(9001));
}

INSTANTIATE_TEST_SUITE_P(Conductors, PartDelay,
                         ::testing::Values(DelayCase{"lossless", 0}, DelayCase{"copper", 5.8e7}),
                         [](const auto& info) { return std::string(info.param.name); });

}  // namespace
}  // namespace tran
