// The command line around the run: GNU-style options, checked completely
// before anything is read, created or written.
#pragma once

#include <cstdio>
#include <span>
#include <string>
#include <string_view>

#include "cli/options.h"
#include "cli/usage_error.h"

namespace tran {

struct CommandLine {
  Options options;
  UsageCheck error;  // none when the command line is good
};

// Parses the arguments that follow the program name. Long options are given
// as --name, --name=VALUE or --name VALUE, and a unique prefix of a name
// stands for it; -h and -V may be bundled (-hV); "--" ends the options. An
// unknown or ambiguous option, a missing or unwanted option argument, a value
// out of its range, an operand, and options that cannot go together are
// errors; the first one found is reported.
CommandLine parse_command_line(std::span<const std::string_view> args);

// The usage on the standard output: every option with its lines, from the
// option table.
std::string help_text();

// "tran <version>" and a line end.
std::string version_text();

}  // namespace tran
