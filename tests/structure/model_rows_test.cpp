// The models' rows (kModelRows) and the instances they make agree: the name
// --model takes, the kind, and the air line's relation of impedance and
// diameters that every printed inner diameter, the tolerance analysis's
// machined parts and the workshop limits take from the row.
#include <gtest/gtest.h>

#include <cmath>
#include <string>

#include "model/coax_diameter.h"
#include "structure/circuit_model.h"

namespace tran::testing {
namespace {

TEST(ModelRows, EachRowMakesItsModelWithItsRelationOfDiameters) {
  for (const ModelRow& row : kModelRows) {
    SCOPED_TRACE(std::string(row.name));
    const std::unique_ptr<CircuitModel> model = make_circuit_model(row.kind);
    EXPECT_EQ(model->kind(), row.kind);
    EXPECT_EQ(model->name(), row.name);
    EXPECT_EQ(model_kind_name(row.kind), row.name);
    EXPECT_EQ(&model_row(row.kind), &row);
    for (const double Z : {10.0, 50.0, 77.7, 150.0}) {
      const double d = 7 * std::exp(-Z / row.ohms_per_neper);
      EXPECT_EQ(model->inner_diameter(Z, 7), d) << Z;
      EXPECT_EQ(line_inner_diameter(row.kind, Z, 7), d) << Z;
    }
  }
  EXPECT_TRUE(model_row(part_model()).walks_parts);
}

TEST(ModelRows, TheClassicDiametersAreTheClassicFormula) {
  for (const double Z : {1.0, 25.0, 50.0, 59.46, 100.0, 180.0}) {
    EXPECT_EQ(line_inner_diameter(ModelKind::classic, Z, 7), coax_inner_diameter(Z, 7)) << Z;
    EXPECT_NE(line_inner_diameter(ModelKind::field, Z, 7), coax_inner_diameter(Z, 7)) << Z;
  }
}

}  // namespace
}  // namespace tran::testing
