// The dimensions a tolerance analysis varies, and a structure as machined
// with given deviations of them.
//
// Every section's impedance is that of an air line, Z = Z0 ln(D/d) with D the
// outer and d the inner diameter and Z0 the model's (air_line_ohms_per_neper:
// 60 ohm classic, eta0 / (2 pi) field); a section is made by its inner
// diameter d = D exp(-Z/Z0), the diameter the summary prints. The input and
// output lines are the references the part is measured in: they keep R1 and R2.
#pragma once

#include <string>
#include <vector>

#include "structure/circuit_model.h"
#include "structure/structure.h"
#include "tolerance/tolerance_spec.h"

namespace tran {

enum class DimensionKind { length, inner_diameter, outer_diameter };

// One dimension with a tolerance: its nominal value and the half-width of its
// band (mm).
struct TolerancedValue {
  DimensionKind kind = DimensionKind::length;
  int section = 0;  // 1..IMAX; 0 for the outer diameter
  double nominal = 0;
  double tolerance = 0;
};

// "length 3", "inner diameter 3", "outer diameter".
std::string dimension_name(const TolerancedValue& value);

// The dimensions of `s` with a tolerance above 0, in this order: the length
// of every section, the inner diameter of every section, the outer diameter.
// `model`: whose relation of impedance and diameters.
std::vector<TolerancedValue> toleranced_values(const Structure& s, const ToleranceSpec& bands,
                                               ModelKind model = ModelKind::classic);

// Why the tolerances cannot be applied to `s`, or an empty text: they need an
// outer diameter (DIAM1 > 0) and positive impedances, and no length may
// become negative, no inner diameter 0 or less, and no inner diameter reach
// the outer one anywhere in the bands.
std::string tolerance_problem(const Structure& s, const ToleranceSpec& bands,
                              ModelKind model = ModelKind::classic);

// `s` with each of `values` off its nominal value by the matching entry of
// `deviations` (mm). A section's impedance follows from its inner diameter
// and the outer one: Z' = Z + Z0 ln(D'/D) - Z0 ln(d'/d), exactly Z when
// neither moves. Lengths, impedances and DIAM1 are rounded to single
// precision, as the walk stores them.
Structure machined(const Structure& s, const std::vector<TolerancedValue>& values,
                   const std::vector<double>& deviations, ModelKind model = ModelKind::classic);

}  // namespace tran
