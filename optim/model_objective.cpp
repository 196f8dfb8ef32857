/*
 * A null objective from the model selects CELF; a non-null one is moved into the result.
 */
#include "optim/model_objective.h"

#include <memory>
#include <utility>

namespace tran {

SearchObjective model_objective(const CircuitModel& model) {
  if (std::shared_ptr<const TrialObjective> own = model.objective()) {
    return SearchObjective(std::move(own));
  }
  return SearchObjective::celf();
}

}  // namespace tran
