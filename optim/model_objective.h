// The objective the search minimises under a circuit model.
#pragma once

#include "optim/celf.h"
#include "structure/circuit_model.h"

namespace tran {

// The model's objective, made with the model's materials: CELF for the
// classic model (on threads where the search has them), FieldObjective for
// the field model, PartObjective for the field model made with a part's
// geometry (its bores and fillings), each one trial after another.
SearchObjective model_objective(const CircuitModel& model);

}  // namespace tran
