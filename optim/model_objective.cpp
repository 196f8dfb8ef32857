#include "optim/model_objective.h"

#include <memory>

#include "optim/field_objective.h"
#include "optim/part_objective.h"

namespace tran {

SearchObjective model_objective(const CircuitModel& model) {
  switch (model.kind()) {
    case ModelKind::field:
      // A part's bores and fillings: the part's walk; a plain geometry keeps
      // the field objective's own walk.
      if (!model.plain_geometry()) {
        return SearchObjective(
            std::make_shared<PartObjective>(ModelSetup{model.geometry(), model.conductivity()}));
      }
      return SearchObjective(std::make_shared<FieldObjective>(model.conductivity()));
    case ModelKind::classic: break;
  }
  return SearchObjective::celf();
}

}  // namespace tran
