// The design's physics of a part (each line with its bore and filling, the
// junctions by mode matching at the nodes of ln Z): its derivatives against
// central differences of its own response, the wave speed in a filling.
#include <gtest/gtest.h>

#include <array>
#include <cmath>

#include "design/circuit_physics.h"
#include "model/field/coax_modes.h"
#include "tests/design/physics_difference.h"

namespace tran::design {
namespace {

// An N to 3.5 mm adapter's lines: a PTFE bead in the 7 mm bore, air, a 5 mm
// bore, a 3.5 mm bore.
PartLines adapter() {
  PartLines p;
  p.sections = 4;
  p.outer = {7, 7, 7, 5, 3.5, 3.5};
  p.permittivity = {1, 2.08, 1, 1, 1, 1};
  return p;
}

TEST(PartPhysics, DerivativesAgreeWithCentralDifferences) {
  if (!field::mode_matching_built()) GTEST_SKIP() << "built without the mode matching";
  CircuitPhysics physics(50.0085, 50.0085, adapter(), 18000);
  Lines lines;
  lines.sections = 4;
  lines.length = {3, 5, 4, 4};
  lines.impedance = {51.3, 48.7, 53.1, 47.9};
  for (const double f : {100.0, 7300.0, 14100.0, 18000.0}) {
    physics.set(lines);
    std::array<double, kMostSections> dL{}, dZ{};
    const double p = physics.reflection_power(f, dL, dZ);
    ASSERT_TRUE(std::isfinite(p) && p > 0);
    for (int i = 0; i < 4; ++i) {
      for (const bool length : {true, false}) {
        const double numeric = testing::central_difference(physics, lines, i, length, f);
        const double analytic = (length ? dL : dZ)[static_cast<std::size_t>(i)];
        EXPECT_NEAR(analytic, numeric, 1e-5 * std::fabs(p) + 1e-4 * std::fabs(numeric))
            << "f " << f << " section " << i + 1 << (length ? " length" : " impedance");
      }
    }
  }
}

TEST(PartPhysics, AFilledSectionIsAQuarterWaveShorter) {
  const CircuitPhysics physics(50, 50, adapter(), 18000);
  EXPECT_DOUBLE_EQ(physics.quarter_wave(9000, 0) * std::sqrt(2.08), physics.quarter_wave(9000));
  EXPECT_DOUBLE_EQ(physics.quarter_wave(9000, 1), physics.quarter_wave(9000));
  // A part's impedance matched throughout with lines of a quarter wave in
  // each filling: only the junctions reflect, and they are small.
  CircuitPhysics matched = physics;
  Lines lines;
  lines.sections = 4;
  for (int i = 0; i < 4; ++i) {
    lines.length[static_cast<std::size_t>(i)] = matched.quarter_wave(9000, i);
    lines.impedance[static_cast<std::size_t>(i)] = 50;
  }
  if (!field::mode_matching_built()) GTEST_SKIP() << "built without the mode matching";
  matched.set(lines);
  const double p = matched.reflection_power(9000);
  EXPECT_GT(p, 0);
  EXPECT_LT(p, 0.05);
}

}  // namespace
}  // namespace tran::design
