// The inner conductor of an air-filled coaxial line from its impedance, for
// the outputs and the field model (double precision; the classic model's VCS
// forms the same diameter in its own extended arithmetic).
#pragma once

#include <cmath>

#include "model/constants.h"

namespace tran {

// The ratio inner / outer diameter of an air line of impedance Z (ohm), from
// Z = 60 ln(outer / inner): exp(-Z / 60); 1 at Z = 0, towards 0 as Z grows.
inline double diameter_ratio(double Z) { return std::exp(-Z / double{kAirLineImpedance}); }

// The inner diameter (in the unit of D) of an air line of impedance Z (ohm)
// and outer diameter D: D exp(-Z / 60). In double, unlike the classic
// model's inner_diameter (model/vcs.h), which stores its result as single.
inline double coax_inner_diameter(double Z, double D) { return D * diameter_ratio(Z); }

}  // namespace tran
