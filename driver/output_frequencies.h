// The frequencies of the outputs beyond the report: those of --sweep, or else
// the file's list. The report itself always keeps the file's list.
#pragma once

#include <vector>

#include "driver/options.h"
#include "model/numeric.h"

namespace tran {

// sweep.points frequencies (MHz) equally spaced from sweep.start to
// sweep.stop, both included, each computed in double precision and rounded
// to single precision; the last is sweep.stop itself.
std::vector<real> sweep_frequencies(const SweepSpec& sweep);

// The --sweep frequencies when given, otherwise F(1..NEF) of the problem state.
std::vector<real> output_frequencies(const Options& options);

}  // namespace tran
