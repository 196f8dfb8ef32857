// The step tables of the field model as text: the committed data from which
// the build writes the tables' C++ source (emit_step_table), which the
// generators in tools/step_capacitance/ write and the tests read back.
//
// A table's text is CSV: comment lines starting with "# " (where the table
// comes from), a header row naming the columns, then one row per node, i
// (the first axis) slowest, then k: "i,k," and the node's values, each to 17
// significant digits, so that every value read back is the same double.
#pragma once

#include <stdexcept>
#include <string>
#include <string_view>
#include <vector>

#include "model/field/step_capacitance_table.h"
#include "model/field/step_rise_table.h"

namespace tran::field {

// What a table's text holds: its nodes along both axes and the names of a
// node's values, in the order of the node's members; `groups` is the number
// of members the values fall into (1: plain values, else that many arrays of
// equal length).
struct StepTableShape {
  const char* table_type;  // the C++ type of the table
  const char* table_name;  // the C++ name of the table
  const char* header;      // model/field/... where both are declared
  int nodes_z;
  int nodes_s;
  int groups;
  std::vector<std::string> value_names;
};

const StepTableShape& capacitance_table_shape();
const StepTableShape& rise_table_shape();

// The values of every node in the order of the text.
using StepTableValues = std::vector<std::vector<double>>;

StepTableValues table_values(const StepCapacitanceTable& table);
StepTableValues table_values(const StepRiseTable& table);

// The text of a table: `comment` (lines without their "# ", each ending in a
// line feed), the header and the rows of `values` (as many as the shape has
// nodes, each with as many values as it names).
std::string step_table_text(const StepTableShape& shape, std::string_view comment,
                            const StepTableValues& values);

// A table's text read back: its comment lines (without their "# ") and the
// values. Anything but the text of exactly this shape (another header, a row
// out of order or of the wrong length, a value that is not a finite number
// written whole) throws StepTableTextError naming the line.
struct StepTableText {
  std::string comment;
  StepTableValues values;
};

struct StepTableTextError : std::runtime_error {
  using std::runtime_error::runtime_error;
};

StepTableText read_step_table_text(const StepTableShape& shape, std::string_view text);

}  // namespace tran::field
