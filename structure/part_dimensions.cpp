/*
 * Turns a structure's stored lengths and impedances into the positions, diameters and bores of a
 * drawing: the model supplies each line's diameters, and one pass from the input face sums the
 * lengths.
 */
#include "structure/part_dimensions.h"

namespace tran {

PartDimensions part_dimensions(const Structure& s, const CircuitModel& model) {
  PartDimensions part;
  const double D = s.DIAM1;
  part.bore = D;
  part.input_diameter = model.inner_diameter_of_line(s, 0);
  part.output_diameter = model.inner_diameter_of_line(s, s.IMAX + 1);
  part.output_bore = model.outer_diameter_of_line(s, s.IMAX + 1);
  part.one_bore = model.outer_diameter_of_line(s, 0) == D && part.output_bore == D;
  double position = 0;
  for (int i = 1; i <= s.IMAX; ++i) {
    PartSection section;
    section.section = i;
    section.start = position;
    section.length = s.PAR(i);
    // Lengths 10, 5 and 2 give starts 0, 10 and 15 and a total of 17.
    position += section.length;
    section.end = position;
    section.impedance = s.DPAR(i);
    section.diameter = model.inner_diameter_of_line(s, i);
    section.outer = model.outer_diameter_of_line(s, i);
    part.one_bore = part.one_bore && section.outer == D;
    part.sections.push_back(section);
  }
  part.total_length = position;
  return part;
}

}  // namespace tran
