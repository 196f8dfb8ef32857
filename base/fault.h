// The ways a run can end early, and the arithmetic faults of the model. Every
// part of the program raises a Fault; only the driver turns it into its fixed
// report and the exit status, so that the whole program can be driven and
// checked from inside one process. The arithmetic faults live here; the file
// errors and rejected input belong to the driver (driver/file_fault.h,
// driver/input_rejected.h), the optimiser's stop to optim/optimiser_stop.h.
#pragma once

#include <cstdio>
#include <exception>
#include <string>

namespace tran {

// The numbers of the arithmetic faults, as the report shows them (M61nn).
enum class FpFaultKind { invalid = 1, divide_by_zero = 3, overflow = 4 };

// The numbers of the argument errors of the mathematical functions, as the
// report shows them (M620n).
enum class MathErrorKind { domain = 1, singularity = 2, overflow = 3, total_loss = 5 };

class Fault : public std::exception {
 public:
  // Writes the report to the two streams and returns the exit status.
  virtual int report(std::FILE* out, std::FILE* err) const = 0;
};

// Invalid operation, division by zero or overflow of a stored result.
class FpFault : public Fault {
 public:
  explicit FpFault(FpFaultKind kind) : kind_(kind) {}
  FpFaultKind kind() const { return kind_; }
  const char* what() const noexcept override { return "floating-point error"; }
  int report(std::FILE* out, std::FILE* err) const override;

 private:
  FpFaultKind kind_;
};

// An argument outside the domain of ln, sqrt, exp, cos or sin.
class MathFault : public Fault {
 public:
  MathFault(MathErrorKind kind, const char* function) : kind_(kind), function_(function) {}
  MathErrorKind kind() const { return kind_; }
  const std::string& function() const { return function_; }
  const char* what() const noexcept override { return "math function error"; }
  int report(std::FILE* out, std::FILE* err) const override;

 private:
  MathErrorKind kind_;
  std::string function_;
};

// The words of each fault in its report ("divide by 0", "SING error"), the
// one table the report and the outputs beyond it share.
const char* fault_words(FpFaultKind kind);
const char* fault_words(MathErrorKind kind);

[[noreturn]] void raise_fp_fault(FpFaultKind kind);
[[noreturn]] void raise_math_error(MathErrorKind kind, const char* function);

}  // namespace tran
