// The lines of the final structure as the outputs give them: name,
// impedance and inner diameter (the summary's and the JSON document's
// sections, the power handling's lines, the picture's section table).
#pragma once

#include <string>
#include <vector>

#include "base/numeric.h"
#include "structure/circuit_model.h"

namespace tran {

struct LineFigures {
  std::string name;           // "input line", "section 1", ..., "output line"
  real impedance = 0;         // ohm
  double inner_diameter = 0;  // mm, as the model relates it to the impedance, bore and filling
  double bore = 0;            // mm, the line's outer diameter (DIAM1 but in a part's other bores)
};

// The input line, the sections 1..IMAX and the output line of the problem
// state, each inner diameter by `model` under the line's own bore and
// filling (under DIAM1 for a plain geometry; 0 when there is no bore).
std::vector<LineFigures> line_figures(const CircuitModel& model);

// Whether any of the lines has a bore other than the first line's.
bool bores_step(const std::vector<LineFigures>& lines);

}  // namespace tran
