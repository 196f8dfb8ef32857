// A fault of the walk as the tail of a one-line message of the outputs
// beyond the report.
#pragma once

#include <string>

#include "base/fault.h"

namespace tran {

// "floating-point error: overflow", "cos: TLOSS error", ...: the words of the
// run's own report of the fault, without its number.
std::string fault_text(const Fault& fault);

}  // namespace tran
