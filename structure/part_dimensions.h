// The part as the workshop makes it: every step's position from the input
// face, every section's length and inner diameter, the bore; the figures the
// drawing dimensions and the summary and the JSON document tabulate.
#pragma once

#include <vector>

#include "structure/circuit_model.h"
#include "structure/structure.h"

namespace tran {

// One section of the inner conductor (mm; the impedance in ohm).
struct PartSection {
  int section = 0;      // 1..IMAX
  double start = 0;     // its step's position from the input face
  double end = 0;       // the next step's position
  double length = 0;    // PAR(i)
  double diameter = 0;  // the inner diameter as the model relates it to DPAR(i)
  double impedance = 0;
};

struct PartDimensions {
  double bore = 0;             // DIAM1, the outer conductor's inside diameter
  double input_diameter = 0;   // the input line's inner diameter (R1), left of the face
  double output_diameter = 0;  // the output line's (R2), right of the last step
  std::vector<PartSection> sections;
  double total_length = 0;  // the last step's position
};

// The figures of `s` (DIAM1 > 0) under `model`. A position is the sum of the
// stored lengths before it in double precision, so no rounding adds up along
// the part.
PartDimensions part_dimensions(const Structure& s, const CircuitModel& model);

}  // namespace tran
