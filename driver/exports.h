// The files written after the run on request: the Touchstone file
// (--touchstone) and the picture of the response (--plot).
#pragma once

#include <cstdio>

#include "driver/options.h"

namespace tran {

// Writes the files the options ask for, of the final structure in the problem
// state; a failure is reported on `err` in one line. Returns the exit status:
// 0 when everything asked for was written (or nothing was asked for).
int write_exports(const Options& options, std::FILE* err);

}  // namespace tran
