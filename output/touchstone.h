// The final structure's S-parameters as a Touchstone file, for other RF tools.
#pragma once

#include <optional>
#include <span>
#include <string>

#include "structure/circuit_model.h"
#include "structure/response.h"

namespace tran {

// The Touchstone text of `points` (frequencies in MHz, strictly increasing,
// none negative), opened by comment lines on the program and the structure
// in the problem state (sections, R1, R2, DIAM1). S12 is written equal to
// S21. Every value is written with 9 significant digits, so a single value
// reads back to the same bits.
//
// Without `reference`: version 2.0, each port referred to its own line
// (port 1 to R1, port 2 to R2), the values exactly as the walk stored them.
// With `reference` (ohm, > 0): version 1.1 with that one reference, the
// values renormalised from (R1, R2) to it at both ports, in double precision.
// Needs R1 > 0 and R2 > 0. A comment names `model`, the model that computed
// the values, when it has a note (the classic model has none). A
// `delay_comment` (the group delay, output/group_delay_figures.h) is one more
// comment line when given.
std::string touchstone_text(std::span<const ResponsePoint> points, std::optional<double> reference,
                            const CircuitModel& model, const std::string& delay_comment = "");

}  // namespace tran
