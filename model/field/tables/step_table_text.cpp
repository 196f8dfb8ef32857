/*
 * Converts step tables between three forms: the compiled arrays, flat rows of doubles per node,
 * and a commented CSV text. A shape gives the grid size and column names, and both the writer and
 * the strict reader build their header row from it. Rows run with k fastest, so node n is i = n /
 * nodes_s, k = n % nodes_s in each direction. The reader returns a complete table or throws
 * StepTableTextError with the line number.
 */
#include "model/field/tables/step_table_text.h"

#include <charconv>
#include <cmath>
#include <cstddef>
#include <cstdio>
#include <string>
#include <system_error>

namespace tran::field {

namespace {

// The names of `bases` with each of the suffixes, suffix by suffix.
std::vector<std::string> names(const std::vector<std::string>& bases) {
  // The suffix is the outer loop, so for the rise table all seven values come first, then their
  // seven z derivatives, and so on: the member order of StepRiseNode, which table_values follows
  // too.
  std::vector<std::string> all;
  for (const char* suffix : {"", "_z", "_s", "_zs"}) {
    for (const std::string& base : bases) all.push_back(base + suffix);
  }
  return all;
}

// For the capacitance table this gives "i,k,q,q_z,q_s,q_zs".
std::string header_row(const StepTableShape& shape) {
  std::string row = "i,k";
  for (const std::string& name : shape.value_names) row += "," + name;
  return row;
}

[[noreturn]] void fail(std::size_t line, const std::string& what) {
  throw StepTableTextError("line " + std::to_string(line) + ": " + what);
}

// The fields of a row, split at its commas.
std::vector<std::string_view> fields(std::string_view row) {
  // Empty fields are kept, so "1,2," gives three fields and an empty row one; the caller's count
  // check relies on this.
  std::vector<std::string_view> out;
  for (std::size_t start = 0;;) {
    const std::size_t comma = row.find(',', start);
    out.push_back(row.substr(start, comma - start));
    if (comma == std::string_view::npos) return out;
    start = comma + 1;
  }
}

// The whole text must be the number: "12x", an empty field or a leading space fails, as does a
// value out of the type's range.
template <typename Number>
bool parse_whole(std::string_view text, Number& value) {
  const char* end = text.data() + text.size();
  const auto [ptr, ec] = std::from_chars(text.data(), end, value);
  return ec == std::errc() && ptr == end;
}

}  // namespace

const StepTableShape& capacitance_table_shape() {
  static const StepTableShape shape{"StepCapacitanceTable",
                                    "kStepCapacitanceTable",
                                    "model/field/step_capacitance_table.h",
                                    kTableZ,
                                    kTableStep,
                                    1,
                                    names({"q"})};
  return shape;
}

// Four groups of seven values, one for each array member of StepRiseNode.
const StepTableShape& rise_table_shape() {
  static const StepTableShape shape{"StepRiseTable",
                                    "kStepRiseTable",
                                    "model/field/step_rise_table.h",
                                    kRiseZ,
                                    kTableStep,
                                    4,
                                    names({"x01_gap", "c1", "c2", "c3", "c4", "c5", "c6"})};
  return shape;
}

StepTableValues table_values(const StepCapacitanceTable& table) {
  StepTableValues values;
  for (const auto& line : table.node) {
    for (const StepTableNode& n : line) values.push_back({n.q, n.q_z, n.q_s, n.q_zs});
  }
  return values;
}

StepTableValues table_values(const StepRiseTable& table) {
  StepTableValues values;
  for (const auto& line : table.node) {
    for (const StepRiseNode& n : line) {
      // One flat row of 28 doubles per node, v first and v_zs last.
      std::vector<double>& v = values.emplace_back();
      for (const auto* member : {&n.v, &n.v_z, &n.v_s, &n.v_zs}) {
        v.insert(v.end(), std::begin(*member), std::end(*member));
      }
    }
  }
  return values;
}

std::string step_table_text(const StepTableShape& shape, std::string_view comment,
                            const StepTableValues& values) {
  std::string text;
  for (std::size_t start = 0; start < comment.size();) {
    const std::size_t end = comment.find('\n', start);
    const std::string_view line = comment.substr(start, end - start);
    text += line.empty() ? "#\n" : "# " + std::string(line) + "\n";
    // A line feed that ends the comment starts no further line.
    start = end == std::string_view::npos ? comment.size() : end + 1;
  }
  text += header_row(shape) + "\n";
  for (std::size_t n = 0; n < values.size(); ++n) {
    // With 31 nodes along k, n = 32 is written as "1,1".
    text += std::to_string(n / shape.nodes_s) + "," + std::to_string(n % shape.nodes_s);
    for (const double v : values[n]) {
      char number[32];
      // 17 significant digits bring back the same double when read.
      std::snprintf(number, sizeof number, ",%.17g", v);
      text += number;
    }
    text += "\n";
  }
  return text;
}

StepTableText read_step_table_text(const StepTableShape& shape, std::string_view text) {
  StepTableText table;
  const std::string header = header_row(shape);
  const std::size_t nodes = static_cast<std::size_t>(shape.nodes_z) * shape.nodes_s;
  bool header_read = false;
  std::size_t line_number = 0;
  for (std::size_t start = 0; start < text.size();) {
    const std::size_t end = text.find('\n', start);
    // A last line without its line feed may be cut short, so it is refused even if it would parse.
    if (end == std::string_view::npos) fail(line_number + 1, "no line feed at the end");
    const std::string_view line = text.substr(start, end - start);
    start = end + 1;
    ++line_number;
    if (!header_read) {
      // Comment lines count only before the header; after it a "#" line is taken as a row and
      // fails.
      if (line == "#" || line.starts_with("# ")) {
        table.comment += std::string(line.substr(line.size() > 1 ? 2 : 1)) + "\n";
      } else if (line == header) {
        header_read = true;
      } else {
        fail(line_number, "expected the header \"" + header + "\"");
      }
      continue;
    }
    const std::size_t n = table.values.size();
    if (n == nodes) fail(line_number, "more than the " + std::to_string(nodes) + " nodes");
    const std::vector<std::string_view> field = fields(line);
    if (field.size() != shape.value_names.size() + 2) {
      fail(line_number, "expected " + std::to_string(shape.value_names.size() + 2) + " fields");
    }
    int i = -1, k = -1;
    // Rows must come in exact order, which rules out duplicates and gaps. A negative index becomes
    // a huge unsigned value and never matches.
    if (!parse_whole(field[0], i) || !parse_whole(field[1], k) ||
        static_cast<std::size_t>(i) != n / shape.nodes_s ||
        static_cast<std::size_t>(k) != n % shape.nodes_s) {
      fail(line_number, "expected the node " + std::to_string(n / shape.nodes_s) + "," +
                            std::to_string(n % shape.nodes_s));
    }
    std::vector<double>& values = table.values.emplace_back();
    for (std::size_t f = 2; f < field.size(); ++f) {
      double v = 0;
      // from_chars accepts "inf" and "nan", hence the separate finite check.
      if (!parse_whole(field[f], v) || !std::isfinite(v)) {
        fail(line_number, shape.value_names[f - 2] + " = \"" + std::string(field[f]) +
                              "\" is not a finite number");
      }
      values.push_back(v);
    }
  }
  if (!header_read) fail(line_number, "no header \"" + header + "\"");
  if (table.values.size() != nodes) {
    fail(line_number,
         std::to_string(table.values.size()) + " nodes, expected " + std::to_string(nodes));
  }
  return table;
}

}  // namespace tran::field
