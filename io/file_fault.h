// A file operation that failed, and every number and reason its report can
// name: reading "tran.dat", or opening, writing or closing "tran1.dat".
#pragma once

#include <cstdio>
#include <string>

#include "base/fault.h"

namespace tran {

// The number and reason of a file error, as its report shows them.
struct FileError {
  int number;
  const char* reason;
};

namespace file_errors {
// A malformed value in the problem file, or the file ending too early.
inline constexpr FileError kIntegerOverflow{6100, "INTEGER overflow on input"};
inline constexpr FileError kInvalidInteger{6101, "invalid INTEGER"};
inline constexpr FileError kInvalidReal{6103, "invalid REAL"};
inline constexpr FileError kRealOverflow{6104, "REAL math overflow"};
inline constexpr FileError kEndOfFile{6501, "end of file encountered"};
inline constexpr FileError kRepeatNotPositive{6502, "positive integer expected in repeat field"};
inline constexpr FileError kMultipleRepeat{6503, "multiple repeat field"};
inline constexpr FileError kInvalidNumber{6504, "invalid number in input"};

// What the operating system reports on opening, reading, writing or closing.
inline constexpr FileError kAccessDenied{6414, "access denied"};
inline constexpr FileError kFileNotFound{6416, "file not found"};
inline constexpr FileError kDiskFull{6422, "disk full"};
inline constexpr FileError kSystemError{6600, "operating system error"};
inline constexpr FileError kReadError{6600, "read error"};
inline constexpr FileError kFileTooLarge{6600, "file too large"};
}  // namespace file_errors

// `statement` is READ, OPEN, WRITE or CLOSE. The report: an empty line,
// "run-time error F<number>: <statement>(<file>)", "- <reason>"; status 1.
class FileFault : public Fault {
 public:
  FileFault(int number, std::string statement, std::string file, std::string reason)
      : number_(number),
        statement_(std::move(statement)),
        file_(std::move(file)),
        reason_(std::move(reason)) {}
  FileFault(const FileError& error, std::string statement, std::string file)
      : FileFault(error.number, std::move(statement), std::move(file), error.reason) {}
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

}  // namespace tran
