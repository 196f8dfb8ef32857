// A part as machined: the dimensions a tolerance analysis varies on a part
// whose lines have bores and fillings of their own (a PartGeometry that is
// not plain), and the part of given deviations of them.
//
// Every section's impedance is that of its filled line, Z = Z0 ln(D/d) with
// D its bore, d its inner diameter and Z0 = eta0 / (2 pi sqrt(er)) of its
// filling (field::line_ohms_per_neper); a section is made by its inner
// diameter d = D exp(-Z/Z0), the diameter the summary prints. A bore is a run
// of neighbouring lines under the same outer diameter, machined as one: it
// moves as one value. The input and output lines are the references the part
// is measured in: they keep R1 and R2 (their inner diameters follow their
// bore), as on a plain structure.
#pragma once

#include <string>
#include <vector>

#include "structure/part_geometry.h"
#include "structure/structure.h"
#include "tolerance/tolerance_spec.h"
#include "tolerance/toleranced_values.h"

namespace tran {

struct MachinedPart {
  Structure structure;             // lengths and impedances as machined (single values)
  PartGeometry geometry;           // every line's bore as machined (none left to DIAM1) and filling
  std::vector<double> deviations;  // of the toleranced values from the nominal part (mm)
};

// The dimensions of the part (`s` under `g`) with a tolerance above 0, in
// this order: the length (or the end's position) of every section, the inner
// diameter of every section, the outer diameter of every bore that holds a
// section (TolerancedValue::section and last: its first and last section; 0
// for a part of one bore), the eccentricity of every section.
std::vector<TolerancedValue> part_toleranced_values(const Structure& s, const PartGeometry& g,
                                                    const ToleranceSpec& bands);

// Why the tolerances cannot be applied to the part, or an empty text (the
// rules of tolerance_problem, each line under its own bore).
std::string part_tolerance_problem(const Structure& s, const PartGeometry& g,
                                   const ToleranceSpec& bands);

// The part with each of `values` off its nominal value by the matching entry
// of `deviations` (mm): Z' = Z + Z0 ln(D'/D) - Z0 ln(d'/d) for each section
// (Z0 of its filling), exactly Z when neither moves; an offset c of the inner
// conductor adds Z0 (arccosh((D'^2 + d'^2 - 4 c^2) / (2 D' d')) - ln(D'/d')).
// Lengths, impedances and DIAM1 rounded to single precision as the walk
// stores them; a bore that holds the input line is DIAM1 as stored.
MachinedPart machined_part(const Structure& s, const PartGeometry& g,
                           const std::vector<TolerancedValue>& values,
                           const std::vector<double>& deviations);

// Whether the machined part can be made: its structure machinable() and
// every line's bore above 0.
bool machinable(const MachinedPart& m);

}  // namespace tran
