// The field model's own entry points beside the interface, for its objective.
#pragma once

#include <memory>

#include "structure/circuit_model.h"

namespace tran {

// |S11| at the field objective's band point M (1 to 6) of the structure with
// lengths PAR and impedances DPAR (the rest from the problem state), rounded
// to a single value. Raises InputRejected for an impedance of the trial point
// that is not positive. With the conductor loss of `sigma` (S/m) above 0.
real field_band_point_reflection(int M, const RealArray10& PAR, const RealArray10& DPAR,
                                 double sigma = 0);

}  // namespace tran
