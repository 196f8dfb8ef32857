// A run of tran with arguments: the command line decides what happens, and
// a usage error stops everything before anything is read or written.
#pragma once

#include <cstdio>
#include <span>
#include <string_view>

#include "display/text_screen.h"

namespace tran {

// Parses `args` (the arguments after the program name) and does what they
// ask: the help or the version; the check of "tran.dat"; or the run (on
// `screen`, which draws on a terminal when `screen_is_terminal`) followed by
// the extra outputs. Returns the exit status: 2 for a usage error.
int run_command_line(std::span<const std::string_view> args, TextScreen& screen,
                     bool screen_is_terminal, std::FILE* out, std::FILE* err);

}  // namespace tran
