// A part as read from its file (--part): the problem it poses, the lines'
// bores and fillings, and what the file said of each line, for the check,
// the summary and the refusals of the command line.
#pragma once

#include <cstddef>
#include <stdexcept>
#include <string>
#include <vector>

#include "structure/part_geometry.h"
#include "structure/problem_state.h"

namespace tran {

// Where something stood in the part file (1-based; 0: nowhere in it).
struct PartPlace {
  std::size_t line = 0;
  std::size_t column = 0;
};

struct PartLine {
  std::string name;       // "input", "section 2", "output"
  std::string connector;  // the preset it names, or empty
  std::string material;   // the material it names, or empty for a filling of its own
  double inner = 0;       // inner diameter (mm); 0 without a bore
  double outer = 0;       // outer diameter (mm); 0: no bore (no step capacitances)
  field::LineFilling filling;
  bool free_length = false;
  bool free_inner = false;
  bool free_outer = false;
  PartPlace at;  // of its table
};

struct PartProblem {
  std::string file;  // the name it was read from, for messages
  Problem problem;   // as read, before any search
  PartGeometry geometry;
  std::vector<PartLine> lines;  // 0 the input, 1..IMAX the sections, IMAX+1 the output
  PartPlace band_at, search_at;
};

// A part that cannot be read or built: one line, "FILE:LINE:COLUMN: ...".
class PartError : public std::runtime_error {
 public:
  using std::runtime_error::runtime_error;
};

// The first line (input, section, output) that only the field model can
// describe (a filling, or a bore other than the input's), with why; an
// empty text when the classic model can run the part.
std::string needs_field_model(const PartProblem& part);

}  // namespace tran
