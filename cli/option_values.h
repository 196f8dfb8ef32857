// The values of the options as the command line writes them: numbers,
// frequency sweeps, tolerance bands, ranges. Each parser gives the value or
// the usage error that names the option and what it expected.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <utility>

#include "cli/usage_error.h"
#include "structure/sweep_frequencies.h"
#include "tolerance/tolerance_spec.h"

namespace tran {

// A text of the command line in apostrophes, as the usage errors show it.
std::string in_apostrophes(std::string_view text);

// A decimal number, all of the text, finite (a leading + is allowed);
// `out_of_range` says whether a whole number text lay beyond a double.
std::optional<double> parse_number(std::string_view text, bool* out_of_range = nullptr);

// A whole number, all of the text (a leading + is allowed).
std::optional<std::int64_t> parse_whole_number(std::string_view text);

// START:STOP:POINTS (MHz, MHz, count) of --sweep.
UsageCheck parse_sweep(std::string_view text, SweepSpec& sweep);

// LENGTH_MM,DIAMETER_MM[,OUTER_MM] of --tolerance.
UsageCheck parse_tolerance(std::string_view text, ToleranceSpec& bands);

// DB1:DB2 of --plot-range, return losses (dB) low < high.
UsageCheck parse_plot_range(std::string_view text, std::pair<double, double>& range);

}  // namespace tran
