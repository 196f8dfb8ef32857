#include "structure/part_dimensions.h"

namespace tran {

PartDimensions part_dimensions(const Structure& s, const CircuitModel& model) {
  PartDimensions part;
  const double D = s.DIAM1;
  part.bore = D;
  part.input_diameter = model.inner_diameter(s.R1, D);
  part.output_diameter = model.inner_diameter(s.DPAR(s.IMAX + 1), D);
  double position = 0;
  for (int i = 1; i <= s.IMAX; ++i) {
    PartSection section;
    section.section = i;
    section.start = position;
    section.length = s.PAR(i);
    position += section.length;
    section.end = position;
    section.impedance = s.DPAR(i);
    section.diameter = model.inner_diameter(s.DPAR(i), D);
    part.sections.push_back(section);
  }
  part.total_length = position;
  return part;
}

}  // namespace tran
