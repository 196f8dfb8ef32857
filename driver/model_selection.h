// The choice of the circuit model (--model) for the whole run.
#pragma once

#include <cstdio>

#include "driver/options.h"

namespace tran {

// The model's name as the command line writes it: "classic" or "field".
const char* model_name(ModelKind model);

// Makes the run use `model`. Returns 0, or, when this build cannot use it,
// writes one line to `err` and returns the exit status 2; nothing has been
// read or written then.
int select_model(ModelKind model, std::FILE* err);

}  // namespace tran
