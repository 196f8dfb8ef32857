// The part on the machining grid: positions rounded from the input face so
// that the lengths' errors do not add up, diameters on the grid under either
// model, and what cannot be rounded.
#include "structure/machining_grid.h"

#include <gtest/gtest.h>

#include <cmath>

#include "structure/part_dimensions.h"

namespace tran {
namespace {

Structure nine_sections(real length, real Z) {
  Structure s;
  s.R1 = 50;
  s.DIAM1 = 7;
  s.IMAX = 9;
  for (int i = 1; i <= 9; ++i) {
    s.PAR(i) = length;
    s.DPAR(i) = Z;
  }
  s.DPAR(10) = 25;
  return s;
}

bool on_the_grid(double x, double step) { return std::fabs(x - on_grid(x, step)) < 5e-7; }

TEST(MachiningGrid, PositionsFromTheFaceSoThatErrorsDoNotAddUp) {
  // Each length 10.004 mm rounds to 10.00 alone; nine of them end at
  // 90.036 mm, which the grid makes 90.04, not 90.00.
  const auto model = make_circuit_model(ModelKind::classic);
  const Structure s = nine_sections(10.004f, 40);
  const Structure m = on_machining_grid(s, 0.01, *model);
  const PartDimensions before = part_dimensions(s, *model), after = part_dimensions(m, *model);
  for (std::size_t k = 0; k < after.sections.size(); ++k) {
    const double end = after.sections[k].end;
    EXPECT_TRUE(on_the_grid(end, 0.01)) << end;
    EXPECT_LE(std::fabs(end - before.sections[k].end), 0.005 + 1e-6) << k;
  }
  EXPECT_NEAR(after.total_length, 90.04, 1e-5);
}

TEST(MachiningGrid, DiametersOnTheGridAsEachModelRelatesThem) {
  for (const ModelKind kind : {ModelKind::classic, ModelKind::field}) {
    const auto model = make_circuit_model(kind);
    Structure s = nine_sections(10, 40);
    s.DIAM1 = 7.004f;  // the bore too
    for (int i = 1; i <= 9; ++i) s.DPAR(i) = static_cast<real>(20 + 9.3 * i);
    for (const double step : {0.01, 0.05}) {
      const Structure m = on_machining_grid(s, step, *model);
      EXPECT_TRUE(on_the_grid(m.DIAM1, step)) << m.DIAM1;
      for (int i = 1; i <= 9; ++i) {
        const double d = model->inner_diameter(m.DPAR(i), m.DIAM1);
        const double designed = model->inner_diameter(s.DPAR(i), s.DIAM1);
        EXPECT_TRUE(on_the_grid(d, step)) << model->name() << " " << d;
        EXPECT_LE(std::fabs(d - designed), step / 2 + 1e-6);
      }
      EXPECT_EQ(m.R1, s.R1);
      EXPECT_EQ(m.DPAR(10), s.DPAR(10));  // the lines the part is measured in stay
    }
  }
}

TEST(MachiningGrid, WithoutAnOuterDiameterOnlyThePositions) {
  const auto model = make_circuit_model(ModelKind::classic);
  Structure s = nine_sections(10.004f, 40);
  s.DIAM1 = 0;
  const Structure m = on_machining_grid(s, 0.01, *model);
  for (int i = 1; i <= 9; ++i) EXPECT_EQ(m.DPAR(i), s.DPAR(i));
  EXPECT_NEAR(part_dimensions(m, *model).total_length, 90.04, 1e-5);
}

TEST(MachiningGrid, DiametersThatRoundToNothingOrTheBoreAreRefused) {
  const auto model = make_circuit_model(ModelKind::classic);
  Structure thin = nine_sections(10, 40);
  thin.DPAR(3) = 500;  // 7 exp(-500/60): 1.7e-3 mm
  EXPECT_THROW(on_machining_grid(thin, 0.01, *model), GridError);
  Structure thick = nine_sections(10, 40);
  thick.DPAR(2) = 0.01f;  // 6.9988 mm in a bore of 7
  EXPECT_THROW(on_machining_grid(thick, 0.01, *model), GridError);
}

TEST(MachiningGrid, LineImpedanceInvertsTheInnerDiameter) {
  for (const ModelKind kind : {ModelKind::classic, ModelKind::field}) {
    const auto model = make_circuit_model(kind);
    for (const double Z : {5.0, 50.0, 150.0}) {
      EXPECT_NEAR(line_impedance(model->inner_diameter(Z, 7), 7, *model), Z, 1e-12 * Z);
    }
  }
}

}  // namespace
}  // namespace tran
