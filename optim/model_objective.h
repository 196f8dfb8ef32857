// The objective the search minimises under a circuit model.
#pragma once

#include "optim/celf.h"
#include "structure/circuit_model.h"

namespace tran {

// The model's objective (CircuitModel::objective), made with the model's
// materials, one trial after another; CELF, on threads where the search has
// them, for a model that gives none (the classic model).
SearchObjective model_objective(const CircuitModel& model);

}  // namespace tran
