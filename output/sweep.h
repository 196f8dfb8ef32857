// The frequency sweep: the structure at every frequency F(1..NEF) under the
// run's circuit model and the final section values, written to "tran1.dat".
#pragma once

#include "structure/circuit_model.h"

namespace tran {

void sweep_and_report(CircuitModel& model);

}  // namespace tran
