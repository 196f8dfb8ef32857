/*
 * Throws the arithmetic faults and writes their reports: a raise function throws, and report() on
 * the caught fault prints to err alone and returns the exit status.
 */
#include "base/fault.h"

namespace tran {

const char* fault_words(FpFaultKind kind) {
  switch (kind) {
    case FpFaultKind::invalid: return "invalid";
    case FpFaultKind::divide_by_zero: return "divide by 0";
    case FpFaultKind::overflow: return "overflow";
  }
  // Reached only by a value outside the enumerators, as each case returns.
  return "invalid";
}

const char* fault_words(MathErrorKind kind) {
  switch (kind) {
    case MathErrorKind::domain: return "DOMAIN error";
    case MathErrorKind::singularity: return "SING error";
    case MathErrorKind::overflow: return "OVERFLOW error";
    case MathErrorKind::total_loss: return "TLOSS error";
  }
  return "DOMAIN error";
}

// Every report ends its lines with CR LF, as the report file does.
int FpFault::report(std::FILE*, std::FILE* err) const {
  const int n = static_cast<int>(kind_);
  std::fprintf(err, "\r\nrun-time error M61%02d: MATH\r\n- floating-point error: %s\r\n", n,
               fault_words(kind_));
  std::fflush(err);
  // The status carries the fault's number: divide_by_zero is 3, printed as M6103 and returned as
  // 131.
  return 128 + n;
}

int MathFault::report(std::FILE*, std::FILE* err) const {
  // One digit is enough for kinds up to 5: total_loss prints M6205.
  std::fprintf(err, "\r\nrun-time error M620%d: MATH\r\n- %s: %s\r\n", static_cast<int>(kind_),
               function_.c_str(), fault_words(kind_));
  std::fflush(err);
  return 1;
}

void raise_fp_fault(FpFaultKind kind) { throw FpFault(kind); }

void raise_math_error(MathErrorKind kind, const char* function) { throw MathFault(kind, function); }

}  // namespace tran
