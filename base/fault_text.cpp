/*
 * Finds the fault's concrete type by dynamic_cast to word its message; a fault of another type
 * falls back to what().
 */
#include "base/fault_text.h"

namespace tran {

std::string fault_text(const Fault& fault) {
  if (const auto* fp = dynamic_cast<const FpFault*>(&fault)) {
    return std::string("floating-point error: ") + fault_words(fp->kind());
  }
  if (const auto* math = dynamic_cast<const MathFault*>(&fault)) {
    return math->function() + ": " + fault_words(math->kind());
  }
  return fault.what();
}

}  // namespace tran
