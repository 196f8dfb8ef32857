// Writes the C++ source of a step table from its committed text; the build
// runs it for both tables (model/field/CMakeLists.txt) and compiles what it
// writes into tran_field.
//
//   emit_step_table capacitance|rise DATA OUTPUT
//
// Every value is written as a hexadecimal floating literal, so the compiled
// table holds exactly the doubles the text reads back as. OUTPUT is written
// whole (a temporary file renamed onto it) or not at all: status 1 with the
// reason on the standard error.
#include <cstddef>
#include <cstdio>
#include <fstream>
#include <iterator>
#include <sstream>
#include <string>
#include <string_view>

#include "model/field/tables/step_table_text.h"

namespace {

using tran::field::StepTableShape;
using tran::field::StepTableText;

// The values of one node, "{a, b, ...}" or, in groups, "{{a, ...}, {...}}".
std::string node_initializer(const StepTableShape& shape, const std::vector<double>& values) {
  const std::size_t per_group = values.size() / static_cast<std::size_t>(shape.groups);
  std::string text = shape.groups > 1 ? "{{" : "{";
  for (std::size_t v = 0; v < values.size(); ++v) {
    if (v > 0) text += v % per_group == 0 ? "}, {" : ", ";
    char number[40];
    std::snprintf(number, sizeof number, "%a", values[v]);
    text += number;
  }
  return text + (shape.groups > 1 ? "}}" : "}");
}

std::string table_source(const StepTableShape& shape, const StepTableText& table,
                         std::string_view data) {
  std::ostringstream out;
  out << "// Generated when tran is built, by emit_step_table from\n"
      << "// " << data << ".\n"
      << "// Do not edit: the data are in that file, whose comment reads:\n";
  std::istringstream comment(table.comment);
  for (std::string line; std::getline(comment, line);) out << "//   " << line << "\n";
  out << "#include \"" << shape.header << "\"\n\nnamespace tran::field {\n\n"
      << "const " << shape.table_type << " " << shape.table_name << " = {{\n";
  for (int i = 0; i < shape.nodes_z; ++i) {
    out << "    {  // i = " << i << "\n";
    for (int k = 0; k < shape.nodes_s; ++k) {
      const std::size_t n = static_cast<std::size_t>(i) * shape.nodes_s + k;
      out << "        " << node_initializer(shape, table.values[n]) << ",\n";
    }
    out << "    },\n";
  }
  out << "}};\n\n}  // namespace tran::field\n";
  return out.str();
}

int emit(const StepTableShape& shape, const char* data, const std::string& output) {
  std::ifstream in(data, std::ios::binary);
  if (!in) {
    std::fprintf(stderr, "emit_step_table: cannot read %s\n", data);
    return 1;
  }
  const std::string text((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  std::string source;
  try {
    source = table_source(shape, tran::field::read_step_table_text(shape, text), data);
  } catch (const tran::field::StepTableTextError& e) {
    std::fprintf(stderr, "%s: %s\n", data, e.what());
    return 1;
  }
  const std::string temporary = output + ".part";
  {
    std::ofstream out(temporary, std::ios::binary | std::ios::trunc);
    out << source;
    out.close();
    if (!out) {
      std::fprintf(stderr, "emit_step_table: cannot write %s\n", temporary.c_str());
      std::remove(temporary.c_str());
      return 1;
    }
  }
  if (std::rename(temporary.c_str(), output.c_str()) != 0) {
    std::perror(output.c_str());
    std::remove(temporary.c_str());
    return 1;
  }
  return 0;
}

}  // namespace

int main(int argc, char** argv) {
  const std::string_view kind = argc == 4 ? argv[1] : "";
  if (kind == "capacitance") return emit(tran::field::capacitance_table_shape(), argv[2], argv[3]);
  if (kind == "rise") return emit(tran::field::rise_table_shape(), argv[2], argv[3]);
  std::fprintf(stderr, "usage: emit_step_table capacitance|rise DATA OUTPUT\n");
  return 2;
}
