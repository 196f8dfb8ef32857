#include "optim/model_objective.h"

#include <memory>

#include "optim/field_objective.h"

namespace tran {

SearchObjective model_objective(const CircuitModel& model) {
  switch (model.kind()) {
    case ModelKind::field:
      return SearchObjective(std::make_shared<FieldObjective>(model.conductivity()));
    case ModelKind::classic: break;
  }
  return SearchObjective::celf();
}

}  // namespace tran
