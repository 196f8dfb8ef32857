#include "structure/circuit_model.h"

#include "structure/classic_circuit_model.h"
#include "structure/field_circuit_model.h"

namespace tran {

std::unique_ptr<CircuitModel> make_circuit_model(ModelKind kind) {
  switch (kind) {
    case ModelKind::field: return make_field_model();
    case ModelKind::classic: break;
  }
  return make_classic_model();
}

const char* model_kind_name(ModelKind kind) {
  return kind == ModelKind::field ? "field" : "classic";
}

}  // namespace tran
