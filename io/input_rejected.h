// Input this program has no room for or cannot work with (a section count
// above 9, optimiser control values that never end the search).
#pragma once

#include <cstdio>
#include <string>

#include "base/fault.h"

namespace tran {

// The report: the message, which starts with the file's name ("tran.dat: "),
// as one line on the standard error; status 1.
class InputRejected : public Fault {
 public:
  explicit InputRejected(std::string message) : message_(std::move(message)) {}
  const std::string& message() const { return message_; }
  const char* what() const noexcept override { return message_.c_str(); }
  int report(std::FILE* out, std::FILE* err) const override;

 private:
  std::string message_;
};

}  // namespace tran
