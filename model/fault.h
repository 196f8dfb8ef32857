// The ways a run can end early. Every part of the program raises one of these;
// only main() turns them into the fixed report and the exit status, so that the
// whole program can be driven and checked from inside one process.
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

// A file operation that failed: reading "tran.dat", or opening, writing or
// closing "tran1.dat". `statement` is READ, OPEN, WRITE or CLOSE.
class FileFault : public Fault {
 public:
  FileFault(int number, std::string statement, std::string file, std::string reason)
      : number_(number),
        statement_(std::move(statement)),
        file_(std::move(file)),
        reason_(std::move(reason)) {}
  int number() const { return number_; }
  const std::string& statement() const { return statement_; }
  const std::string& reason() const { return reason_; }
  const char* what() const noexcept override { return "file error"; }
  int report(std::FILE* out, std::FILE* err) const override;

 private:
  int number_;
  std::string statement_;
  std::string file_;
  std::string reason_;
};

// The optimiser met an objective above 100 and ends the run by itself.
class OptimiserStop : public Fault {
 public:
  const char* what() const noexcept override { return "optimiser stop"; }
  int report(std::FILE* out, std::FILE* err) const override;
};

// Input this program has no room for or cannot work with (a section count
// above 9, control values that never end the search): one line, status 1.
class InputRejected : public Fault {
 public:
  explicit InputRejected(std::string message) : message_(std::move(message)) {}
  const std::string& message() const { return message_; }
  const char* what() const noexcept override { return message_.c_str(); }
  int report(std::FILE* out, std::FILE* err) const override;

 private:
  std::string message_;
};

[[noreturn]] void raise_fp_fault(FpFaultKind kind);
[[noreturn]] void raise_math_error(MathErrorKind kind, const char* function);

}  // namespace tran
