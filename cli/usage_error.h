// A wrong command line, the one way it travels from where it is found to the
// report: a value, never a text that may be empty, nor an exception.
#pragma once

#include <cstdio>
#include <optional>
#include <string>

namespace tran {

struct UsageError {
  std::string message;  // one line without "tran: " and without a line end
};

// What a check of the command line finds: nothing, or the error.
using UsageCheck = std::optional<UsageError>;

// Writes "tran: <error>" and the pointer to the help, each on a line of its
// own, to `err`; returns the exit status of a usage error, 2.
int report_usage_error(const UsageError& error, std::FILE* err);

}  // namespace tran
