// The classic model's own entry points beside the interface, for the
// objective's hot path and its parallel evaluation.
#pragma once

#include <memory>

#include "structure/circuit_model.h"
#include "structure/junction_walk.h"

namespace tran {

// |S11| at the objective's band point M (1 to 6) of the structure with
// lengths PAR and impedances DPAR (the rest from the problem state), by the
// given walker with the values it keeps for that point. Faults: the walk's.
real classic_band_point_reflection(JunctionWalk& walk, int M, const RealArray10& PAR,
                                   const RealArray10& DPAR);

}  // namespace tran
