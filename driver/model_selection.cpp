/*
 * Names the circuit models and accepts only the classic one; the other ends in a message and
 * status 2.
 */
#include "driver/model_selection.h"

namespace tran {

const char* model_name(ModelKind model) { return model == ModelKind::field ? "field" : "classic"; }

int select_model(ModelKind model, std::FILE* err) {
  if (model == ModelKind::classic) return 0;
  std::fprintf(err, "tran: --model %s is not available in this build\n", model_name(model));
  std::fflush(err);
  return 2;
}

}  // namespace tran
