#include "optim/model_objective.h"

#include "optim/field_objective.h"

namespace tran {

SearchObjective model_objective(const CircuitModel& model) {
  switch (model.kind()) {
    case ModelKind::field: return field_objective;
    case ModelKind::classic: break;
  }
  return SearchObjective::celf();
}

}  // namespace tran
