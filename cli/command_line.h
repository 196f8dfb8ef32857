// The command line around the run: GNU-style options, checked completely
// before anything is read, created or written.
#pragma once

#include <cstdio>
#include <span>
#include <string>
#include <string_view>

#include "cli/options.h"

namespace tran {

struct CommandLine {
  Options options;
  // The usage error as one line without "tran: " and without a line end;
  // empty when the command line is good.
  std::string error;
};

// Parses the arguments that follow the program name. Long options are given
// as --name, --name=VALUE or --name VALUE, and a unique prefix of a name
// stands for it; -h and -V may be bundled (-hV); "--" ends the options. An
// unknown or ambiguous option, a missing or unwanted option argument, a value
// out of its range, an operand, and options that cannot go together are
// errors; the first one found is reported.
CommandLine parse_command_line(std::span<const std::string_view> args);

// The usage on the standard output: every option with one line.
std::string help_text();

// "tran <version>" and a line end.
std::string version_text();

// Writes "tran: <error>" and the pointer to the help, each on a line of its
// own, to `err`; returns the exit status of a usage error, 2.
int report_usage_error(const std::string& error, std::FILE* err);

}  // namespace tran
