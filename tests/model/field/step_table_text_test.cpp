// The step tables' committed data and the tables tran is built with: the
// same values to the bit, the text read back whole or refused with its line,
// and the build's emitter writing a table's source whole or not at all.
#include "model/field/tables/step_table_text.h"

#include <gtest/gtest.h>
#include <sys/wait.h>

#include <cstdlib>
#include <string>

#include "support/test_support.h"

namespace tran::field {
namespace {

using testing::read_file;

std::string data_path(const char* table) {
  return testing::source_dir() + "/model/field/tables/step_" + table + "_table.csv";
}

// Each committed text is, byte for byte, the text of the table compiled into
// tran (every value to 17 significant digits, so the same double): the
// emitter lost nothing, and the generators' writer writes the committed
// format.
TEST(StepTableText, CommittedDataIsTheCompiledTable) {
  const std::string capacitance = read_file(data_path("capacitance"));
  const StepTableText c = read_step_table_text(capacitance_table_shape(), capacitance);
  EXPECT_EQ(
      step_table_text(capacitance_table_shape(), c.comment, table_values(kStepCapacitanceTable)),
      capacitance);
  const std::string rise = read_file(data_path("rise"));
  const StepTableText r = read_step_table_text(rise_table_shape(), rise);
  EXPECT_EQ(step_table_text(rise_table_shape(), r.comment, table_values(kStepRiseTable)), rise);
  EXPECT_NE(c.comment.find("generate_step_capacitance_table"), std::string::npos);
  EXPECT_NE(r.comment.find("generate_step_rise_table"), std::string::npos);
}

// A small table of the capacitance table's text with one fault each: the
// header, a row's place, length and numbers, the number of rows, the end.
TEST(StepTableText, AnythingButTheWholeTableIsRefusedWithItsLine) {
  const std::string good = read_file(data_path("capacitance"));
  const std::size_t header = good.find("i,k,");
  const std::size_t first_row = good.find('\n', header) + 1;
  const std::size_t second_row = good.find('\n', first_row) + 1;
  const std::size_t last_row = good.rfind('\n', good.size() - 2) + 1;
  const std::string row1 = good.substr(first_row, second_row - first_row);
  auto replaced = [&](std::size_t at, std::size_t length, const std::string& by) {
    std::string text = good;
    return text.replace(at, length, by);
  };
  struct Case {
    std::string text, message;
  };
  const Case cases[] = {
      {replaced(header, 4, "i;k,"), "line 5: expected the header"},
      {good.substr(0, header), "line 4: no header"},
      {replaced(first_row, 3, "0,1"), "line 6: expected the node 0,0"},
      {replaced(first_row, row1.size() - 1, "0,0,1,2,3"), "line 6: expected 6 fields"},
      {replaced(first_row + 4, 1, "x"), "line 6: q = \"x.0006281941559929\" is not a finite"},
      {replaced(first_row + 4, 18, "nan"), "line 6: q = \"nan\" is not a finite number"},
      {replaced(first_row + 4, 18, "1 "), "line 6: q = \"1 \" is not a finite number"},
      {replaced(first_row + 4, 18, ""), "line 6: q = \"\" is not a finite number"},
      {good.substr(0, last_row), "line 841: 836 nodes, expected 837"},
      {good + good.substr(last_row), "line 843: more than the 837 nodes"},
      {good.substr(0, good.size() - 1), "line 842: no line feed at the end"},
      {replaced(first_row + row1.size() - 1, 1, "\r\n"), "is not a finite number"},
  };
  for (const Case& c : cases) {
    try {
      read_step_table_text(capacitance_table_shape(), c.text);
      ADD_FAILURE() << "accepted: " << c.message;
    } catch (const StepTableTextError& e) {
      EXPECT_NE(std::string(e.what()).find(c.message), std::string::npos) << e.what();
    }
  }
  // Without its comment the text is still whole.
  EXPECT_EQ(read_step_table_text(capacitance_table_shape(), good.substr(header)).values.size(),
            std::size_t{837});
  // The rise table's shape refuses the capacitance table's text.
  EXPECT_THROW(read_step_table_text(rise_table_shape(), good), StepTableTextError);
}

// The emitter the build runs: a faulty text gives status 1 with the reason
// and leaves no source behind; a good one a source naming the table.
TEST(StepTableText, EmitterWritesTheSourceWholeOrNotAtAll) {
  const testing::TempDir dir;
  const std::string good = read_file(data_path("capacitance"));
  testing::write_file(dir.file("bad.csv"), good.substr(0, good.size() - 1));
  auto emit = [&](const std::string& data, const std::string& output) {
    const std::string command = std::string(EMIT_STEP_TABLE) + " capacitance " + data + " " +
                                output + " 2>" + dir.file("err");
    const int status = std::system(command.c_str());
    return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
  };
  EXPECT_EQ(emit(dir.file("bad.csv"), dir.file("out.cpp")), 1);
  EXPECT_NE(read_file(dir.file("err")).find("bad.csv: line 842: no line feed at the end"),
            std::string::npos);
  EXPECT_EQ(testing::read_file_if_exists(dir.file("out.cpp")), std::nullopt);
  EXPECT_EQ(testing::read_file_if_exists(dir.file("out.cpp.part")), std::nullopt);
  EXPECT_EQ(emit(dir.file("missing.csv"), dir.file("out.cpp")), 1);
  EXPECT_EQ(testing::read_file_if_exists(dir.file("out.cpp")), std::nullopt);
  EXPECT_EQ(emit(data_path("capacitance"), dir.file("out.cpp")), 0);
  const std::string source = read_file(dir.file("out.cpp"));
  EXPECT_NE(source.find("const StepCapacitanceTable kStepCapacitanceTable = {{"),
            std::string::npos);
  EXPECT_NE(source.find("Do not edit"), std::string::npos);
}

}  // namespace
}  // namespace tran::field
