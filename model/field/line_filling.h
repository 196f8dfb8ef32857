// What fills a coaxial line between its conductors, and the TEM line's
// impedance and diameters with that filling, in double precision.
#pragma once

#include <cmath>

#include "model/field/field_model.h"

namespace tran::field {

// A filling at microwave frequencies: relative permittivity er (>= 1) and
// loss tangent tan(delta) (>= 0). Air is er 1, tan(delta) 0.
struct LineFilling {
  double permittivity = 1.0;
  double loss_tangent = 0.0;
  bool is_air() const { return permittivity == 1.0 && loss_tangent == 0.0; }
};

// Z0 per neper of ln(b/a) of a line with the filling: eta0 / (2 pi sqrt(er))
// (ohm).
inline double line_ohms_per_neper(const LineFilling& f) {
  return kAirLineImpedancePerNeper / std::sqrt(f.permittivity);
}

// The impedance (ohm) of a line with inner diameter a and outer diameter b
// (mm, 0 < a < b) and the filling.
inline double filled_line_impedance(double a, double b, const LineFilling& f) {
  return line_ohms_per_neper(f) * std::log(b / a);
}

// The inner diameter (mm) of a line of impedance Z (ohm) under the outer
// diameter b (mm) with the filling: b exp(-Z / Z0).
inline double filled_line_inner_diameter(double Z, double b, const LineFilling& f) {
  return b * std::exp(-Z / line_ohms_per_neper(f));
}

}  // namespace tran::field
