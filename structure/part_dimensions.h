// The part as the workshop makes it: every step's position from the input
// face, every section's length, inner diameter and bore; the figures the
// drawing dimensions and the summary and the JSON document tabulate.
#pragma once

#include <vector>

#include "structure/circuit_model.h"
#include "structure/structure.h"

namespace tran {

// One section of the inner conductor (mm; the impedance in ohm).
struct PartSection {
  int section = 0;    // 1..IMAX
  double start = 0;   // its step's position from the input face
  double end = 0;     // the next step's position
  double length = 0;  // PAR(i)
  double diameter =
      0;             // the inner diameter as the model relates it to DPAR(i), its bore and filling
  double outer = 0;  // its bore, the outer conductor's inside diameter
  double impedance = 0;
};

struct PartDimensions {
  double bore = 0;             // DIAM1, the input line's bore (the outer conductor's inside)
  double input_diameter = 0;   // the input line's inner diameter (R1), left of the face
  double output_diameter = 0;  // the output line's (R2), right of the last step
  double output_bore = 0;      // the output line's bore
  bool one_bore = true;        // every line under the bore DIAM1
  std::vector<PartSection> sections;
  double total_length = 0;  // the last step's position
};

// The figures of `s` (DIAM1 > 0) under `model`: each line's diameters as the
// model made with its geometry has them (CircuitModel::inner_diameter_of_line,
// outer_diameter_of_line; a part's filled line or line under another bore by
// its own relation). A position is the sum of the stored lengths before it
// in double precision, so no rounding adds up along the part.
PartDimensions part_dimensions(const Structure& s, const CircuitModel& model);

}  // namespace tran
