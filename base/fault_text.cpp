#include "base/fault_text.h"

namespace tran {

std::string fault_text(const Fault& fault) {
  if (const auto* fp = dynamic_cast<const FpFault*>(&fault)) {
    switch (fp->kind()) {
      case FpFaultKind::invalid: return "floating-point error: invalid";
      case FpFaultKind::divide_by_zero: return "floating-point error: divide by 0";
      case FpFaultKind::overflow: return "floating-point error: overflow";
    }
  }
  if (const auto* math = dynamic_cast<const MathFault*>(&fault)) {
    switch (math->kind()) {
      case MathErrorKind::domain: return math->function() + ": DOMAIN error";
      case MathErrorKind::singularity: return math->function() + ": SING error";
      case MathErrorKind::overflow: return math->function() + ": OVERFLOW error";
      case MathErrorKind::total_loss: return math->function() + ": TLOSS error";
    }
  }
  return fault.what();
}

}  // namespace tran
