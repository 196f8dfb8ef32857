// Where the single-mode model of a line ends: the cut-off of the first
// higher-order mode of the lines of the structure, and the warning for
// frequencies above it.
#pragma once

#include <optional>
#include <span>
#include <string>

#include "base/numeric.h"

namespace tran {

// The lowest cut-off of the first higher-order mode (TE11) among the lines of
// the structure in the problem state: the input line, every section and the
// output line.
struct Cutoff {
  double frequency = 0;  // MHz
  double impedance = 0;  // ohm, of the line it belongs to
  std::string line;      // "R1", "DPAR(3)", "R2"
};

// None when DIAM1 is 0 or less (no outer diameter to work with) or when no
// line has a positive impedance.
std::optional<Cutoff> lowest_cutoff();

// A warning for the first of the frequencies (MHz) above the lowest
// cut-off, or nothing when every frequency lies below it, e.g.
// "warning: 20000 MHz is above 19399.7 MHz, the cut-off of the first
// higher-order mode (TE11) of line DPAR(1) (50 ohm); the TEM model does not
// hold there".
std::optional<std::string> cutoff_warning(std::span<const real> F);

}  // namespace tran
