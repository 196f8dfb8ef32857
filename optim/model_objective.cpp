#include "optim/model_objective.h"

#include <memory>

#include "io/input_rejected.h"
#include "optim/field_objective.h"

namespace tran {

SearchObjective model_objective(const CircuitModel& model) {
  // The search's objective is a plain function of the problem state, which
  // holds no bores or fillings.
  if (!model.plain_geometry()) {
    throw InputRejected(
        "the search (OPTREG) takes lines of air under one bore only; this part "
        "has other bores or fillings");
  }
  switch (model.kind()) {
    case ModelKind::field:
      return SearchObjective(std::make_shared<FieldObjective>(model.conductivity()));
    case ModelKind::classic: break;
  }
  return SearchObjective::celf();
}

}  // namespace tran
