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

// A position is a step's distance from the input face (the end of section
// `section`); an eccentricity the offset of a section's inner conductor from
// the axis (nominal 0, the same at either sign).
enum class DimensionKind { length, inner_diameter, outer_diameter, position, eccentricity };

// One dimension with a tolerance: its nominal value and the half-width of its
// band (mm).
struct TolerancedValue {
  DimensionKind kind = DimensionKind::length;
  int section = 0;  // 1..IMAX; 0 for the outer diameter of a structure of one bore
  double nominal = 0;
  double tolerance = 0;
  int last = 0;  // a part's bore (outer diameter) of sections section..last
};

// "length 3", "inner diameter 3", "outer diameter", "position 3",
// "eccentricity 3"; a part's bores "outer diameter 2" or "outer diameter
// 2-4" (the sections under it).
std::string dimension_name(const TolerancedValue& value);

// The dimensions of `s` with a tolerance above 0, in this order: the length
// (or the end's position) of every section, the inner diameter of every
// section, the outer diameter, the eccentricity of every section.
// `model`: whose relation of impedance and diameters. A geometry that is not
// plain (a part's bores and fillings): part_toleranced_values.
std::vector<TolerancedValue> toleranced_values(const Structure& s, const ToleranceSpec& bands,
                                               ModelKind model = ModelKind::classic,
                                               const PartGeometry& geometry = PartGeometry{});

// Why the tolerances cannot be applied to `s`, or an empty text: they need an
// outer diameter (DIAM1 > 0) and positive impedances, and no length may
// become negative, no inner diameter 0 or less, and no inner diameter reach
// the outer one anywhere in the bands.
// A geometry that is not plain: part_tolerance_problem.
std::string tolerance_problem(const Structure& s, const ToleranceSpec& bands,
                              ModelKind model = ModelKind::classic,
                              const PartGeometry& geometry = PartGeometry{});

// `s` with each of `values` off its nominal value by the matching entry of
// `deviations` (mm). A section's impedance follows from its inner diameter
// and the outer one: Z' = Z + Z0 ln(D'/D) - Z0 ln(d'/d) (Z0 the model's ohms
// per neper), exactly Z when neither moves; an offset c of the inner
// conductor adds Z0 (arccosh((D'^2 + d'^2 - 4 c^2) / (2 D' d')) - ln(D'/d')).
// A moved position lengthens the section before it and shortens the one
// after. Lengths, impedances and DIAM1 are rounded to single precision, as the
// walk stores them. Deviations beyond the bands (a normal draw) can give a
// geometry that cannot be made: see machinable().
Structure machined(const Structure& s, const std::vector<TolerancedValue>& values,
                   const std::vector<double>& deviations, ModelKind model = ModelKind::classic);

// Whether a machined structure can be made: every length 0 or more, every
// impedance finite and above 0 (an inner diameter above 0 and clear of the
// outer conductor).
bool machinable(const Structure& m);

// Z0 (ohm) of an air line whose inner conductor (diameter d) is offset by c
// from the axis of the outer one (D), with `per_neper` = eta0 / (2 pi):
// per_neper arccosh((D^2 + d^2 - 4 c^2) / (2 D d)); per_neper ln(D/d) at
// c = 0. NaN when the conductors touch (D - d < 2 |c|).
double eccentric_line_impedance(double D, double d, double c, double per_neper);

}  // namespace tran
