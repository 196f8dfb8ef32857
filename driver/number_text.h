// Numbers as messages and listings show them.
#pragma once

#include <string>

#include "model/numeric.h"

namespace tran {

// The shortest decimal text that reads back to the same single value:
// 50, 42.04482, 1e-05, -0.
std::string shortest_text(real value);

}  // namespace tran
