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
  double inner_diameter = 0;  // mm, as the model relates it to the impedance under DIAM1
};

// The input line, the sections 1..IMAX and the output line of the problem
// state, each inner diameter by `model` under DIAM1 (0 when DIAM1 is 0).
std::vector<LineFigures> line_figures(const CircuitModel& model);

}  // namespace tran
