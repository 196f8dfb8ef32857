// The reading of "tran.dat": every reading rule and every way a read fails,
// as a table of problem texts with the whole state they leave or the fault
// they end in; then a few runs of the built program that show the reports.
#include <gtest/gtest.h>

#include <bit>
#include <cstdint>
#include <cstdio>
#include <functional>
#include <optional>
#include <string>
#include <variant>
#include <vector>

#include "io/file_fault.h"
#include "io/input_rejected.h"
#include "problem/problem_file.h"
#include "structure/problem_state.h"
#include "tests/support/test_support.h"

namespace tran {
namespace {

using namespace std::string_literals;

using Member = std::variant<std::int32_t*, float*>;

// A float given by its bit pattern, for values whose decimal form would hide
// the last bit.
struct Bits {
  // A type of its own, so that a row can tell a bit pattern from a number: a bare integer would
  // convert to float and choose the float constructor of Want, and 0x3F800000 would then mean
  // 1065353216 instead of 1.
  std::uint32_t value;
};

// One member and the value it must hold after the read, compared bit for bit.
struct Want {
  // The three constructors reduce every expected value to 32 bits, so one comparison serves
  // integers and reals alike. The integer -5 is kept as 0xFFFFFFFB, the real 1.0f as 0x3F800000.
  Want(std::int32_t& m, std::int32_t v) : member(&m), bits(static_cast<std::uint32_t>(v)) {}
  Want(float& m, float v) : member(&m), bits(std::bit_cast<std::uint32_t>(v)) {}
  Want(float& m, Bits b) : member(&m), bits(b.value) {}
  // An address, not a value: the tables are built before the state is reset and the text read, so
  // the member can only be looked at afterwards, through this pointer. It also identifies the
  // member when lists are matched.
  Member member;
  // Comparing bits keeps apart what == would call equal: 0 is 0x00000000, but -0 is 0x80000000,
  // and some rows expect exactly the latter.
  std::uint32_t bits;
};

// Shares the field `fault` with the FileFault numbers, which are positive here, and with 0 for a
// read that succeeds, so it has to differ from both.
constexpr int kRejected = -1;

// One row of a table. Three arguments make a row that must succeed, four a row that must fail, and
// run_case tells them apart by `fault` alone.
struct Case {
  // A text that reads, and the whole state it leaves: every member not named is 0.
  Case(std::string n, std::string t, std::vector<Want> w)
      : name(std::move(n)), text(std::move(t)), want(std::move(w)) {}
  // A text that ends in the FileFault `f` with reason `r`, or (f = kRejected)
  // is rejected with the message `r`.
  Case(std::string n, std::string t, int f, std::string r)
      : name(std::move(n)), text(std::move(t)), fault(f), reason(std::move(r)) {}
  std::string name;
  // May hold NUL bytes. Rows that need them use the s literal, because a plain literal converted
  // to a string would end at its first NUL.
  std::string text;
  // Left empty in rows that fail: the state after a failed read is not checked.
  std::vector<Want> want;
  // 0 for a read that succeeds, kRejected for a rejected problem, otherwise the number of the
  // FileFault, such as 6101.
  int fault = 0;
  std::string reason;
};

// Pairs a member with the name printed when its value is wrong, since the address alone would tell
// the reader of a failed test nothing.
struct Named {
  std::string name;
  Member member;
};

// The list that makes "every member not named is 0" checkable. A new member of the problem state
// has to be added here too: without that a stray write to it goes unnoticed, and a row that names
// it fails in expect_state.
std::vector<Named> every_member() {
  std::vector<Named> all = {
      {"PI", &COMMQQ.PI},
      {"IM1.re", &COMMQQ.IM1.re},
      {"IM1.im", &COMMQQ.IM1.im},
      {"IMAX", &COMMQQ.IMAX},
      {"H1", &OPT.H1},
      {"RED", &OPT.RED},
      {"EPS", &OPT.EPS},
      {"LIM", &OPT.LIM},
      {"LIM1", &OPT.LIM1},
      {"OPTREG", &OPT.OPTREG},
      {"DIAM1", &CLF.DIAM1},
      {"FMIN", &CLF.FMIN},
      {"FMAX", &CLF.FMAX},
      {"R1", &CLF.R1},
      {"R2", &CLF.R2},
      {"NEF", &DRIVER.NEF},
  };
  // Ten entries, although a problem has at most nine sections: R2 is stored in DPAR one place
  // after the last section, so with IMAX = 9 it lands in DPAR(10). Indices start at 1.
  for (int i = 1; i <= 10; ++i) {
    // Appended piece by piece: GCC 12 at -O3 gives a false -Wrestrict for "(" + std::string.
    std::string n = "(";
    n += std::to_string(i);
    n += ')';
    all.push_back({"PAR" + n, &OPT1.PAR(i)});
    all.push_back({"DPAR" + n, &OPT1.DPAR(i)});
    all.push_back({"MASKA" + n, &OPT1.MASKA(i)});
    all.push_back({"DMASKA" + n, &OPT1.DMASKA(i)});
    all.push_back({"DIAM2" + n, &CLF.DIAM2(i)});
  }
  // Runs over the whole array, not just the first NEF entries, so a read that writes past the
  // frequencies it was asked for is caught as a nonzero F(k).
  for (int k = 1; k <= kMaxFrequencies; ++k) {
    std::string name = "F(";
    name += std::to_string(k);
    name += ')';
    all.push_back({name, &DRIVER.F(k)});
  }
  return all;
}

// Reads the member as it is now, through its address. The integer is converted and the float
// reinterpreted; converting the float would drop its fraction and lose the sign of -0.
std::uint32_t bits_of(const Member& m) {
  if (const auto* i = std::get_if<std::int32_t*>(&m)) return static_cast<std::uint32_t>(**i);
  return std::bit_cast<std::uint32_t>(*std::get<float*>(m));
}

// The texts are what expect_state compares, so two different bit patterns must never look alike.
// Nine significant digits already tell any two finite singles apart, and the hexadecimal form
// settles the rest, such as the payload of a NaN.
std::string show(const Member& m, std::uint32_t bits) {
  char text[64];
  if (std::holds_alternative<std::int32_t*>(m)) {
    std::snprintf(text, sizeof text, "%d", static_cast<std::int32_t>(bits));
  } else {
    std::snprintf(text, sizeof text, "%.9g (0x%08x)",
                  static_cast<double>(std::bit_cast<float>(bits)), bits);
  }
  return text;
}

// What a fault writes to the error stream, and the exit status it gives.
std::pair<std::string, int> report_of(const Fault& fault) {
  // The report goes to a C stream, so a temporary file stands in for the error stream and is read
  // back below. It is deleted when it is closed.
  std::FILE* err = std::tmpfile();
  const int status = fault.report(nullptr, err);
  std::string text;
  // Needed between writing and reading the same stream, besides going back to the start: C does
  // not allow input right after output without a flush or a positioning call.
  std::rewind(err);
  // `c` is an int so that the byte 0xFF, which could occur in a report, is not taken for EOF.
  for (int c; (c = std::fgetc(err)) != EOF;) text.push_back(static_cast<char>(c));
  std::fclose(err);
  return {text, status};
}

// Builds the whole report, line ends included: 6101 with "invalid INTEGER" gives an empty line,
// then "run-time error F6101: READ(tran.dat)", then "- invalid INTEGER". The reason is appended as
// a string, so its length is not bound by the buffer.
std::string read_report(int number, const std::string& reason) {
  char head[64];
  std::snprintf(head, sizeof head, "\r\nrun-time error F%04d: READ(tran.dat)\r\n- ", number);
  return head + reason + "\r\n";
}

// Checks the whole state, not just what the row names: each member must equal its last entry in
// the list of expected values, or 0 if it has none.
void expect_state(const std::vector<Want>& want) {
  // These two are nonzero after every successful read without coming from the text, so they are
  // added here instead of in each row.
  std::vector<Want> expected = {{COMMQQ.PI, 3.141592f}, {COMMQQ.IM1.im, 1.0f}};
  expected.insert(expected.end(), want.begin(), want.end());
  const std::vector<Named> all = every_member();
  for (const Want& w : want) {
    bool known = false;
    for (const Named& n : all) known = known || n.member == w.member;
    // Without this check a want whose address is not in every_member would simply never be matched
    // below, and the row would pass without testing it. ASSERT ends only this function, so the
    // next row still runs.
    ASSERT_TRUE(known) << "the table names a member outside the problem state";
  }
  for (const Named& n : all) {
    std::uint32_t bits = 0;
    for (const Want& w : expected) {
      // No break, so the last entry for a member wins. A row can therefore add an entry after a
      // shared list to replace one of its values.
      if (w.member == n.member) bits = w.bits;
    }
    EXPECT_EQ(show(n.member, bits_of(n.member)), show(n.member, bits)) << n.name;
  }
}

// Reads the text whole (piece = 0), or handed over `piece` bytes at a time.
void read_in_pieces(const std::string& text, std::size_t piece) {
  if (piece == 0) {
    read_problem_text(text);
  } else {
    read_problem_text(text, piece);
  }
}

// Reads one text and checks the one way it ended: a FileFault, a rejection or success. Each branch
// also fails when the row expected one of the other two, because `fault` then holds a different
// value.
void run_case(const Case& c, std::size_t piece) {
  SCOPED_TRACE(c.name + " in pieces of " + std::to_string(piece));
  // The problem state is global and a read leaves null items as they are, so without a fresh start
  // the values of the previous run would show up in members this row expects to be 0.
  start_problem_state();
  try {
    read_in_pieces(c.text, piece);
  } catch (const FileFault& fault) {
    // This also catches a fault in a row meant to succeed, where `fault` is 0, or to be rejected,
    // where it is -1; neither equals a fault number.
    EXPECT_EQ(fault.number(), c.fault);
    EXPECT_EQ(fault.statement(), "READ");
    EXPECT_EQ(fault.reason(), c.reason);
    // Beyond the fields of the exception, this pins the exact bytes the user sees and the exit
    // status 1.
    EXPECT_EQ(report_of(fault), std::make_pair(read_report(c.fault, c.reason), 1));
    return;
  } catch (const InputRejected& rejected) {
    EXPECT_EQ(c.fault, kRejected) << rejected.message();
    EXPECT_EQ(rejected.message(), c.reason);
    // A rejection is reported as the bare message and a line end, without the run-time error
    // heading that a FileFault has, but with the same exit status 1.
    EXPECT_EQ(report_of(rejected), std::make_pair(c.reason + "\r\n", 1));
    return;
  }
  EXPECT_EQ(c.fault, 0) << "the read succeeded; expected: " << c.reason;
  // A read that should have failed is already reported by the line above; comparing its state with
  // an empty list would only add misleading differences.
  if (c.fault == 0) expect_state(c.want);
}

void run_cases(const std::vector<Case>& cases) {
  for (const Case& c : cases) {
    run_case(c, 0);
    // The short texts also a byte and three bytes at a time; the megabyte ones in larger pieces.
    if (c.text.size() < 4096) {
      // With one byte at a time every boundary between pieces is tried: between CR and LF, inside
      // a number, after the star of a repetition. Three at a time mixes tokens that are whole with
      // tokens that are split.
      run_case(c, 1);
      run_case(c, 3);
    } else {
      // An odd size, so the boundaries drift against texts built from 2^20 equal bytes: 256 pieces
      // of 4093 cover 1047808 of them and leave 768, and the end of the run falls inside a piece.
      run_case(c, 4093);
    }
  }
}

// Lets a row write a shared list plus its own entries. The right-hand entries come last, and in
// expect_state the last one for a member counts.
std::vector<Want> operator+(std::vector<Want> a, const std::vector<Want>& b) {
  a.insert(a.end(), b.begin(), b.end());
  return a;
}

std::string crlf(const std::string& text) {
  std::string out;
  for (char c : text) {
    // Meant for texts with bare LF ends; a CR LF already in the text would become CR CR LF.
    if (c == '\n') out += '\r';
    out += c;
  }
  return out;
}

// What F(1) holds when the file gives it no value, be it that NEF is 0 or less or that its record
// is a null or a slash. An explicit 0 does replace it.
const Bits kDefaultF1{0x3727C5ACu};  // 1e-05 in single precision

// Records around the one a row is about: record 2 all zero, record 3 with
// R1 = 50, R2 = 75 and no sections or frequencies.
const std::string kRecord1 = "0 0 0\n";
const std::string kRecord2 = "0 0 0 0 0\n";
const std::string kRecord3 = "50 75 0 0 0\n";

// DPAR(1) is 75 because R2 is stored at DPAR(IMAX + 1) and IMAX is 0 here. F(1) has its default
// because NEF is 0.
std::vector<Want> record3_wants() {
  return {{CLF.R1, 50.0f}, {CLF.R2, 75.0f}, {OPT1.DPAR(1), 75.0f}, {DRIVER.F(1), kDefaultF1}};
}
// Puts the text under test where record 1 stands. If the reader took too few or too many values or
// lines from it, records 2 and 3 would shift, and R1 = 50 and R2 = 75 would no longer come out
// right.
std::string first(const std::string& line) { return line + "\n" + kRecord2 + kRecord3; }
std::string second(const std::string& line) { return kRecord1 + line + "\n" + kRecord3; }
// Record 3 as given, then the rest of the file.
std::string third(const std::string& line, const std::string& rest) {
  // With `rest` empty the text ends right after record 3, which is complete only if that record
  // asks for no sections and no frequencies.
  return kRecord1 + kRecord2 + line + "\n" + rest;
}
// Two sweep frequencies, each record as given; no sections.
std::string two_frequencies(const std::string& f1, const std::string& f2) {
  return kRecord1 + kRecord2 + "50 75 0 2 0\n" + f1 + "\n" + f2 + "\n";
}
// F(1) and F(2) are left out because they are what the rows are about; a row that does not name
// one of them expects it to be 0.
std::vector<Want> two_frequency_wants() {
  return {{CLF.R1, 50.0f}, {CLF.R2, 75.0f}, {OPT1.DPAR(1), 75.0f}, {DRIVER.NEF, 2}};
}

// A file with every record on its own line, and what it holds.
const std::string kPlain =
    "4 1000 3000\n0.1 0.5 0.001 20 3\n50 25 1 2 7\n1000\n1500\n25 1\n45 0\n3.04\n";
// Shows how the records map to the state. The section takes three records: PAR and MASKA, then
// DPAR and DMASKA, then DIAM2. DMASKA(1) is read as 0 and so is not listed, and DPAR(2) is R2 =
// 25, stored after the only section.
std::vector<Want> plain_wants() {
  return {
      {OPT.OPTREG, 4},       {CLF.FMIN, 1000.0f},    {CLF.FMAX, 3000.0f},    {OPT.H1, 0.1f},
      {OPT.RED, 0.5f},       {OPT.EPS, 0.001f},      {OPT.LIM, 20},          {OPT.LIM1, 3},
      {CLF.R1, 50.0f},       {CLF.R2, 25.0f},        {COMMQQ.IMAX, 1},       {DRIVER.NEF, 2},
      {CLF.DIAM1, 7.0f},     {DRIVER.F(1), 1000.0f}, {DRIVER.F(2), 1500.0f}, {OPT1.PAR(1), 25.0f},
      {OPT1.MASKA(1), 1.0f}, {OPT1.DPAR(1), 45.0f},  {CLF.DIAM2(1), 3.04f},  {OPT1.DPAR(2), 25.0f}};
}

TEST(ReadProblemText, LineEndsSeparatorsAndCommentsLeaveTheSameValues) {
  // Without its last byte the text ends directly after 3.04, so the end of the file has to
  // complete the value as a line end would.
  std::string no_final_line_end = kPlain;
  no_final_line_end.pop_back();
  run_cases({
      {"one record per line, LF", kPlain, plain_wants()},
      {"CR LF", crlf(kPlain), plain_wants()},
      {"no line end after the last record", no_final_line_end, plain_wants()},
      {"CR LF, no line end after the last record", crlf(no_final_line_end), plain_wants()},
      {"values spread over lines, empty lines skipped",
       "\n\n4\n1000\n\n3000\n0.1 0.5\n\n\n0.001\n20\n3\n50\n25 1\n2 7\n\n1000\n\n1500\n25\n1\n45\n"
       "0\n\r\n3.04\n",
       plain_wants()},
      {"tabs and runs of blanks",
       "\t4\t 1000  \t3000\n  0.1\t0.5 0.001\t\t20 3\n50 25\t1 2\t7\t\n\t1000\n1500 \n25\t1\n45 "
       "\t0\n \t3.04\n",
       plain_wants()},
      {"commas with and without blanks",
       "4,1000,3000\n0.1 ,0.5, 0.001 , 20\t,\t3\n50,25,1,2,7\n1000\n1500\n25 ,1\n45, 0\n3.04\n",
       plain_wants()},
      {"text after the last value of a record is never examined",
       "4 1000 3000 'x\n0.1 0.5 0.001 20 3 (1\n50 25 1 2 7,garbage */ 0*5\n"
       "1000 2000 3000 only the first frequency\n1500\t\x01\xff\x7f\0 nul\n25 1 /\n45 0 , ,\n"
       "3.04 2*3*5 'unclosed\n"s,
       plain_wants()},
  });
}

// A comma makes a null only where no value came before it: "1,,6" sets OPTREG to 1, skips FMIN and
// sets FMAX to 6. A line end does not use up the separator, so in "1\n,6 7" the comma still
// belongs to the 1 and 6 goes to FMIN. A slash leaves all remaining items of its record alone.
TEST(ReadProblemText, NullValuesAndSlashesLeaveItemsUnchanged) {
  const std::vector<Want> r3 = record3_wants();
  run_cases({
      {"comma first in the record", first(",5,6"),
       r3 + std::vector<Want>{{CLF.FMIN, 5.0f}, {CLF.FMAX, 6.0f}}},
      {"blanks, then a comma first in the record", first(" \t, 5 6"),
       r3 + std::vector<Want>{{CLF.FMIN, 5.0f}, {CLF.FMAX, 6.0f}}},
      {"two commas", first("1,,6"), r3 + std::vector<Want>{{OPT.OPTREG, 1}, {CLF.FMAX, 6.0f}}},
      {"two commas with blanks and a tab between", first("1 , \t, 6"),
       r3 + std::vector<Want>{{OPT.OPTREG, 1}, {CLF.FMAX, 6.0f}}},
      {"two commas with a line end between", first("1,\n,6"),
       r3 + std::vector<Want>{{OPT.OPTREG, 1}, {CLF.FMAX, 6.0f}}},
      {"a comma after a line end after a value only separates", first("1\n,6 7"),
       r3 + std::vector<Want>{{OPT.OPTREG, 1}, {CLF.FMIN, 6.0f}, {CLF.FMAX, 7.0f}}},
      {"a comma at the end of a line only separates", first("1 2,\n3"),
       r3 + std::vector<Want>{{OPT.OPTREG, 1}, {CLF.FMIN, 2.0f}, {CLF.FMAX, 3.0f}}},
      {"three nulls fill the record", first(",,,"), r3},
      {"a null last item", first("1,2,,"),
       r3 + std::vector<Want>{{OPT.OPTREG, 1}, {CLF.FMIN, 2.0f}}},
      {"a slash ends the record and the rest of its line", first("1 2/ 3 4 5 6 7"),
       r3 + std::vector<Want>{{OPT.OPTREG, 1}, {CLF.FMIN, 2.0f}}},
      {"a slash right after a value still takes it", first("1 2/3"),
       r3 + std::vector<Want>{{OPT.OPTREG, 1}, {CLF.FMIN, 2.0f}}},
      {"a slash first in the record", first("/ 1 2 3"), r3},
      {"a slash on a continuation line", first("1\n\n/ 2 3"),
       r3 + std::vector<Want>{{OPT.OPTREG, 1}}},
      {"a slash after a comma", first("1,/"), r3 + std::vector<Want>{{OPT.OPTREG, 1}}},
      {"a slashed first frequency stays 1e-05", two_frequencies("/ stays", "1500"),
       two_frequency_wants() +
           std::vector<Want>{{DRIVER.F(1), kDefaultF1}, {DRIVER.F(2), 1500.0f}}},
      {"a null first frequency stays 1e-05", two_frequencies(",", "1500"),
       two_frequency_wants() +
           std::vector<Want>{{DRIVER.F(1), kDefaultF1}, {DRIVER.F(2), 1500.0f}}},
      {"a repeated null first frequency stays 1e-05", two_frequencies("1*", "1500"),
       two_frequency_wants() +
           std::vector<Want>{{DRIVER.F(1), kDefaultF1}, {DRIVER.F(2), 1500.0f}}},
      {"a first frequency of 0 is taken", two_frequencies("0", "1500"),
       two_frequency_wants() + std::vector<Want>{{DRIVER.F(2), 1500.0f}}},
      {"a slashed second frequency stays 0", two_frequencies("1000", "/"),
       two_frequency_wants() + std::vector<Want>{{DRIVER.F(1), 1000.0f}}},
  });
}

// What is left of a repetition is dropped at the end of its record: in "1 5*7" two of the five
// sevens fill FMIN and FMAX, and the next record starts at its own 9. A count with nothing after
// the star gives nulls, so "2* 9" skips OPTREG and FMIN and sets FMAX to 9.
TEST(ReadProblemText, RepetitionsFillTheirRecordOnly) {
  const std::vector<Want> r3 = record3_wants();
  run_cases({
      {"0 2*100", first("0 2*100"), r3 + std::vector<Want>{{CLF.FMIN, 100.0f}, {CLF.FMAX, 100.0f}}},
      {"one repetition for an integer and two reals", first("3*7"),
       r3 + std::vector<Want>{{OPT.OPTREG, 7}, {CLF.FMIN, 7.0f}, {CLF.FMAX, 7.0f}}},
      {"a negative repeated value", first("2*-5 1"),
       r3 + std::vector<Want>{{OPT.OPTREG, -5}, {CLF.FMIN, -5.0f}, {CLF.FMAX, 1.0f}}},
      {"a repetition longer than the record does not carry over", "1 5*7\n9 8 7 6 5\n" + kRecord3,
       r3 + std::vector<Want>{{OPT.OPTREG, 1},
                              {CLF.FMIN, 7.0f},
                              {CLF.FMAX, 7.0f},
                              {OPT.H1, 9.0f},
                              {OPT.RED, 8.0f},
                              {OPT.EPS, 7.0f},
                              {OPT.LIM, 6},
                              {OPT.LIM1, 5}}},
      {"a repetition at the end of each of two records", "0 2*3\n2*4 3*5\n" + kRecord3,
       r3 + std::vector<Want>{{CLF.FMIN, 3.0f},
                              {CLF.FMAX, 3.0f},
                              {OPT.H1, 4.0f},
                              {OPT.RED, 4.0f},
                              {OPT.EPS, 5.0f},
                              {OPT.LIM, 5},
                              {OPT.LIM1, 5}}},
      {"2*50 gives R1 = R2 = 50",
       third("2*50 0 0 0", ""),
       {{CLF.R1, 50.0f}, {CLF.R2, 50.0f}, {OPT1.DPAR(1), 50.0f}, {DRIVER.F(1), kDefaultF1}}},
      {"r* before a blank is r nulls", first("2* 9"), r3 + std::vector<Want>{{CLF.FMAX, 9.0f}}},
      {"r* before a comma is r nulls and the comma separates", first("1*,5 6"),
       r3 + std::vector<Want>{{CLF.FMIN, 5.0f}, {CLF.FMAX, 6.0f}}},
      {"r* at the end of a line", "1 2*\n4 4 4 4 4\n" + kRecord3,
       r3 + std::vector<Want>{{OPT.OPTREG, 1},
                              {OPT.H1, 4.0f},
                              {OPT.RED, 4.0f},
                              {OPT.EPS, 4.0f},
                              {OPT.LIM, 4},
                              {OPT.LIM1, 4}}},
      {"r* for the whole record", first("3*"), r3},
      {"a repetition cut short by a slash", first("2*5/ 9"),
       r3 + std::vector<Want>{{OPT.OPTREG, 5}, {CLF.FMIN, 5.0f}}},
      {"nulls by repetition then by comma", first("2*,6"),
       r3 + std::vector<Want>{{CLF.FMAX, 6.0f}}},
  });
}

// An exponent may be a sign alone: "1.0-3" is 0.001. Underflow keeps the sign, so -1e-46 becomes
// 0x80000000. 7e-46 lies just under half the smallest subnormal and becomes 0, while 1e-45 lies
// above it and becomes that subnormal. An exponent like -999999999999 must not wrap round.
TEST(ReadProblemText, NumberFormsAndIntegerLimits) {
  const std::vector<Want> r3 = record3_wants();
  run_cases({
      {"sign-only and D exponents", second("1.0-3 1.5+3 5D-1 2 3"),
       r3 +
           std::vector<Want>{
               {OPT.H1, 0.001f}, {OPT.RED, 1500.0f}, {OPT.EPS, 0.5f}, {OPT.LIM, 2}, {OPT.LIM1, 3}}},
      {"lower-case exponents, signs, a bare point", second("5d-1 2.5e+1 -.5E1 +7 -0"),
       r3 + std::vector<Want>{{OPT.H1, 0.5f}, {OPT.RED, 25.0f}, {OPT.EPS, -5.0f}, {OPT.LIM, 7}}},
      {"a trailing point, a leading point, leading zeros", second("1. .5 1D2 007 -12"),
       r3 +
           std::vector<Want>{
               {OPT.H1, 1.0f}, {OPT.RED, 0.5f}, {OPT.EPS, 100.0f}, {OPT.LIM, 7}, {OPT.LIM1, -12}}},
      {"a signed zero and underflow to zero", second("-0 -1e-46 1e-999999999999 0 0"),
       r3 + std::vector<Want>{{OPT.H1, Bits{0x80000000u}}, {OPT.RED, Bits{0x80000000u}}}},
      {"the smallest subnormal", second("1.4e-45 1e-45 7e-46 0 0"),
       r3 + std::vector<Want>{{OPT.H1, Bits{1}}, {OPT.RED, Bits{1}}}},
      {"the largest integers", second("0 0 0 2147483647 -2147483647"),
       r3 + std::vector<Want>{{OPT.LIM, 2147483647}, {OPT.LIM1, -2147483647}}},
      {"an integer with many leading zeros", second("0 0 0 +5 000000000000000000002147483647"),
       r3 + std::vector<Want>{{OPT.LIM, 5}, {OPT.LIM1, 2147483647}}},
      {"50 without a point for a real",
       third("50 25. 0 0 0", ""),
       {{CLF.R1, 50.0f}, {CLF.R2, 25.0f}, {OPT1.DPAR(1), 25.0f}, {DRIVER.F(1), kDefaultF1}}},
  });
}

// Decimal texts of midpoints between neighbouring single values, and just off
// them; the exact digits were worked out by hand in binary.
TEST(ReadProblemText, RealsRoundOnceToNearestEven) {
  const std::vector<Want> r3 = record3_wants();
  // Checks two reals in one row, as FMIN and FMAX behind an OPTREG of 0. The name is cut to 100
  // characters, since some of these numbers have thousands of digits.
  auto band = [&](const std::string& fmin, const std::string& fmax, Bits lo, Bits hi) {
    return Case{(fmin + " " + fmax).substr(0, 100), first("0 " + fmin + " " + fmax),
                r3 + std::vector<Want>{{CLF.FMIN, lo}, {CLF.FMAX, hi}}};
  };
  // 2^-150 (half the smallest subnormal) and (2^24 + 1) * 2^-150 (half-way
  // from FLT_MIN to the next value), exactly: 105 and 113 significant digits.
  const std::string half_subnormal =
      "7.00649232162408535461864791644958065640130970938257885878534141944895541342930300743319094"
      "181060791015625";
  // Both digit strings have no exponent, so that rows can choose what follows. Adding "e-38" here
  // gives the exact midpoint, which goes to the even 0x00800000; adding "1e-38" puts one more
  // digit after the last, just above the midpoint, and gives 0x00800001.
  const std::string above_flt_min =
      "1.17549442088721072420959008340872484231447212078518461533454029413183145394428130714459"
      "25743319094181060791015625";
  // The same number without an exponent: the zeros after the point must move the value but not
  // count as significant digits.
  const std::string above_flt_min_fixed =
      "0.0000000000000000000000000000000000000117549442088721072420959008340872484231447212078518"
      "46153345402941318314539442813071445925743319094181060791015625";
  // The last digit, a 5, becomes a 4, which puts the number below the midpoint by one unit in its
  // last place.
  const std::string just_below_half_subnormal =
      half_subnormal.substr(0, half_subnormal.size() - 1) + "4";
  // Moves the deciding digit a thousand places behind the 113 significant ones, so a reader that
  // keeps a limited number of digits must still remember whether a nonzero one followed.
  const std::string zeros(1000, '0');
  // Ties go to the even neighbour: 16777217 gives 16777216, but 16777219 gives 16777220. Rounding
  // must happen once: 16777217.000000001 has to give 16777218, yet as a double it is exactly
  // 16777217, and a second rounding from there would go down to 16777216.
  run_cases({
      band("16777217", "16777219", Bits{0x4B800000u}, Bits{0x4B800002u}),
      band("16777217.000000001", "16777218.99999999", Bits{0x4B800001u}, Bits{0x4B800001u}),
      band("16777216.99999999", "16777219.00000001", Bits{0x4B800000u}, Bits{0x4B800002u}),
      band("0.1", "1e-05", Bits{0x3DCCCCCDu}, Bits{0x3727C5ACu}),
      band("-0.1", "3.14159265358979323846264338327950288419716939937510582097494459",
           Bits{0xBDCCCCCDu}, Bits{0x40490FDBu}),
      band("1.000000059604644775390625", "1.000000059604644775390625000000000000000001",
           Bits{0x3F800000u}, Bits{0x3F800001u}),
      band("1.000000059604644775390624999999999", "1000000059604644775390625e-24",
           Bits{0x3F800000u}, Bits{0x3F800000u}),
      band(half_subnormal + "e-46", half_subnormal + "1e-46", Bits{0}, Bits{1}),
      band(just_below_half_subnormal + "e-46", "-" + half_subnormal + "1e-46", Bits{0},
           Bits{0x80000001u}),
      band(above_flt_min + "e-38", above_flt_min + "1e-38", Bits{0x00800000u}, Bits{0x00800001u}),
      band(above_flt_min_fixed, above_flt_min_fixed + "1", Bits{0x00800000u}, Bits{0x00800001u}),
      // Far beyond the digits that can matter: only whether any is nonzero counts.
      band(above_flt_min + "0000000001e-38", above_flt_min + zeros + "e-38", Bits{0x00800001u},
           Bits{0x00800000u}),
      band(above_flt_min + zeros + "1e-38", "1" + zeros + "e-1000", Bits{0x00800001u},
           Bits{0x3F800000u}),
      // Any number of digits before or after the point is counted exactly.
      band("0." + std::string(100001, '0') + "1e100002",
           "1" + std::string(100001, '0') + "e-100001", Bits{0x3F800000u}, Bits{0x3F800000u}),
      band("3.4028235e38", "-3.4028235e38", Bits{0x7F7FFFFFu}, Bits{0xFF7FFFFFu}),
      band("340282356779733661637539395458142568447", "3.40282346638528859811704183484516925440e38",
           Bits{0x7F7FFFFFu}, Bits{0x7F7FFFFFu}),
  });
}

// The type of the item chooses the fault: bad characters give 6101 for an integer and 6103 for a
// real, values too large 6100 and 6104. The integer limits are symmetric, so -2147483648 is an
// overflow although 32 bits could hold it. Faults in the repeat count have numbers of their own,
// 6502 and 6503.
TEST(ReadProblemText, MalformedValuesEndTheReadWithTheirFault) {
  const std::string kInvalidInteger = "invalid INTEGER";
  const std::string kInvalidReal = "invalid REAL";
  const std::string kNotPositive = "positive integer expected in repeat field";
  run_cases({
      {"5.0 for IMAX", third("50 25 5.0 1 7", "1000\n"), 6101, kInvalidInteger},
      {"1e2 for LIM", second("0 0 0 1e2 1"), 6101, kInvalidInteger},
      {"letters for OPTREG", first("x 1 1"), 6101, kInvalidInteger},
      {"a sign alone for an integer", first("- 1 1"), 6101, kInvalidInteger},
      {"a trailing sign on an integer", first("5- 1 1"), 6101, kInvalidInteger},
      {"a repeat count with a point", first("1.5*2 1"), 6101, kInvalidInteger},
      {"a repeat count of letters", first("x*5"), 6101, kInvalidInteger},
      {"2147483648 for an integer", first("2147483648 1 1"), 6100, "INTEGER overflow on input"},
      {"-2147483648 for an integer", second("0 0 0 0 -2147483648"), 6100,
       "INTEGER overflow on input"},
      {"a long run of digits for an integer", first("99999999999999999999999 1 1"), 6100,
       "INTEGER overflow on input"},
      {"inf", first("0 inf 1"), 6103, kInvalidReal},
      {"nan", first("0 nan 1"), 6103, kInvalidReal},
      {"a point alone", first("0 . 1"), 6103, kInvalidReal},
      {"a sign alone for a real", first("0 - 1"), 6103, kInvalidReal},
      {"an exponent letter without digits", first("0 1e 1"), 6103, kInvalidReal},
      {"a sign exponent without digits", first("0 1.0+ 1"), 6103, kInvalidReal},
      {"two points", first("0 1..0 1"), 6103, kInvalidReal},
      {"hexadecimal", first("0 0x10 1"), 6103, kInvalidReal},
      {"an exponent without digits before it", first("0 e5 1"), 6103, kInvalidReal},
      {"junk after the exponent", first("0 1e5x 1"), 6103, kInvalidReal},
      {"a bad first frequency", two_frequencies("1.0.0", "1"), 6103, kInvalidReal},
      {"3.5e38", first("0 3.5e38 1"), 6104, "REAL math overflow"},
      {"-3.5e38", first("0 1 -3.5e38"), 6104, "REAL math overflow"},
      {"the midpoint from FLT_MAX to 2^128", first("0 340282356779733661637539395458142568448 1"),
       6104, "REAL math overflow"},
      {"a huge exponent", first("0 1e999999999999 1"), 6104, "REAL math overflow"},
      {"a repeat count of 0", first("0*5"), 6502, kNotPositive},
      {"a negative repeat count", first("-1*5"), 6502, kNotPositive},
      {"a repeat count of 0 for nulls", first("0* 1 2 3"), 6502, kNotPositive},
      {"two repeat counts", first("2*3*5"), 6503, "multiple repeat field"},
      {"two stars", first("2**5"), 6503, "multiple repeat field"},
      {"a text in apostrophes", first("0 'abc' 1"), 6504, "invalid number in input"},
      {"a text in apostrophes for an integer", first("'abc' 1 1"), 6504, "invalid number in input"},
      {"a text with a blank in apostrophes", first("0 'a b' 1"), 6504, "invalid number in input"},
      {"a value in parentheses", first("0 (1,2) 1"), 6504, "invalid number in input"},
      {"a repeated text", first("0 2*'a'"), 6504, "invalid number in input"},
  });
}

// Each record has to begin on a line of its own. In "100 200" with NEF = 2 the 200 is text after
// the last value of the first record, so the second is missing. A slash completes only the record
// it stands in: "/\n/\n" gives records 1 and 2 and ends at the third.
TEST(ReadProblemText, AFileThatEndsEarlyIsAnEndOfFile) {
  const std::string kEof = "end of file encountered";
  run_cases({
      {"an empty file", "", 6501, kEof},
      {"only empty and blank lines", "\n\r\n   \n\t\n", 6501, kEof},
      {"record 1 only", kRecord1, 6501, kEof},
      {"record 1 cut short", "1 2", 6501, kEof},
      {"records 1 and 2 only", kRecord1 + kRecord2, 6501, kEof},
      {"a slash does not make up for a missing record", "/\n/\n", 6501, kEof},
      {"a missing frequency", third("50 75 0 1 0", ""), 6501, kEof},
      {"two frequencies on one line are one record", third("50 75 0 2 0", "100 200\n"), 6501, kEof},
      {"a missing third section record", third("50 75 1 0 0", "10 1\n52 1\n"), 6501, kEof},
  });
}

// The counts the arrays have room for: 0..9 sections, up to 50 frequencies;
// a count of 0 or less reads nothing.
TEST(ReadProblemText, SectionAndFrequencyCounts) {
  std::string full = kRecord1 + kRecord2 + "50 75 9 50 3.5\n";
  // DPAR(10) is R2 again, in the place after the ninth section, which shows why the array needs
  // one entry more than there are sections.
  std::vector<Want> full_wants = {{CLF.R1, 50.0f},  {CLF.R2, 75.0f},   {COMMQQ.IMAX, 9},
                                  {DRIVER.NEF, 50}, {CLF.DIAM1, 3.5f}, {OPT1.DPAR(10), 75.0f}};
  for (int k = 1; k <= 50; ++k) {
    full += std::to_string(100 * k) + "\n";
    full_wants.push_back({DRIVER.F(k), static_cast<float>(100 * k)});
  }
  // Every section gets values of its own, so swapped or shifted entries show: section 3 is "3 1",
  // "53 0" and "3.5". The halves are exact in single precision and can be compared bit for bit.
  for (int i = 1; i <= 9; ++i) {
    full +=
        std::to_string(i) + " 1\n" + std::to_string(50 + i) + " 0\n" + std::to_string(i) + ".5\n";
    full_wants.push_back({OPT1.PAR(i), static_cast<float>(i)});
    full_wants.push_back({OPT1.MASKA(i), 1.0f});
    full_wants.push_back({OPT1.DPAR(i), static_cast<float>(50 + i)});
    full_wants.push_back({CLF.DIAM2(i), static_cast<float>(i) + 0.5f});
  }
  // Shared by the rows whose NEF is 0 or negative: in each the record after record 3 must be taken
  // as the first of section 1, and F(1) keeps its default. DIAM2(1) is read as 0 and so is not
  // listed.
  const std::vector<Want> one_section = {
      {CLF.R1, 50.0f},           {CLF.R2, 75.0f},        {COMMQQ.IMAX, 1},
      {DRIVER.F(1), kDefaultF1}, {OPT1.PAR(1), 10.0f},   {OPT1.MASKA(1), 1.0f},
      {OPT1.DPAR(1), 52.0f},     {OPT1.DMASKA(1), 1.0f}, {OPT1.DPAR(2), 75.0f}};
  // The rejected rows end right after record 3. That they give the message and not an end of file
  // shows that the counts are checked before any further record is read. A negative IMAX is
  // rejected, while a negative NEF is accepted and reads nothing.
  run_cases({
      {"IMAX = 0: no section records, DPAR(1) = R2", kRecord1 + kRecord2 + kRecord3,
       record3_wants()},
      {"IMAX = 9 and NEF = 50", full, full_wants},
      {"NEF = 0: the next record is section 1", third("50 75 1 0 0", "10 1\n52 1\n0\n"),
       one_section},
      {"a negative NEF reads no frequencies", third("50 75 1 -3 0", "10 1\n52 1\n0\n"),
       one_section + std::vector<Want>{{DRIVER.NEF, -3}}},
      {"the most negative NEF", third("50 75 1 -2147483647 0", "10 1\n52 1\n0\n"),
       one_section + std::vector<Want>{{DRIVER.NEF, -2147483647}}},
      {"IMAX = -1", third("50 75 -1 0 0", ""), kRejected, "tran.dat: IMAX = -1 is outside 0 to 9"},
      {"IMAX = 10", third("50 75 10 0 0", ""), kRejected, "tran.dat: IMAX = 10 is outside 0 to 9"},
      {"IMAX = 10 is rejected before NEF = 51", third("50 75 10 51 0", ""), kRejected,
       "tran.dat: IMAX = 10 is outside 0 to 9"},
      {"NEF = 51", third("50 75 0 51 0", ""), kRejected, "tran.dat: NEF = 51 is outside 0 to 50"},
      {"the largest NEF", third("50 75 0 2147483647 0", ""), kRejected,
       "tran.dat: NEF = 2147483647 is outside 0 to 50"},
  });
}

// Very long tokens and odd bytes must follow the same rules as short ones. A NUL is not a
// separator, so it spoils the number it stands in. The second value of the zeros row is so small
// that it underflows to 0, which is why only FMIN is listed.
TEST(ReadProblemText, BinaryBytesAndMegabyteLines) {
  // The position of these zeros decides the outcome: before a 7 they leave the integer 7, after a
  // 1 they overflow an integer and a real alike, and after the digits of a midpoint they change
  // nothing.
  const std::string mb(std::size_t{1} << 20, '0');
  const std::vector<Want> r3 = record3_wants();
  run_cases({
      {"a NUL inside an integer", first("0\0 1 1"s), 6101, "invalid INTEGER"},
      {"a NUL inside a real", first("0 1\0 1"s), 6103, "invalid REAL"},
      {"a line of one NUL", first("\0"s), 6101, "invalid INTEGER"},
      {"binary garbage", "\xff\xfe\x00\x01\x80\x7f\r\n\x1b[2J\xc3\x28"s, 6101, "invalid INTEGER"},
      {"a megabyte comment", first("0 1 2 " + std::string(std::size_t{1} << 20, 'x')),
       r3 + std::vector<Want>{{CLF.FMIN, 1.0f}, {CLF.FMAX, 2.0f}}},
      {"a megabyte of blanks before a value",
       first(std::string(std::size_t{1} << 20, ' ') + "3 1 2"),
       r3 + std::vector<Want>{{OPT.OPTREG, 3}, {CLF.FMIN, 1.0f}, {CLF.FMAX, 2.0f}}},
      {"a megabyte of commas", first(std::string(std::size_t{1} << 20, ',')), r3},
      {"a megabyte of empty lines", std::string(std::size_t{1} << 20, '\n'), 6501,
       "end of file encountered"},
      {"a megabyte value of zeros after the point", first("0 1." + mb + " 0." + mb + "1"),
       r3 + std::vector<Want>{{CLF.FMIN, 1.0f}}},
      {"a megabyte value just above a midpoint",
       first("0 1.000000059604644775390625" + mb + "1 1.000000059604644775390625" + mb),
       r3 + std::vector<Want>{{CLF.FMIN, Bits{0x3F800001u}}, {CLF.FMAX, Bits{0x3F800000u}}}},
      {"a megabyte integer of leading zeros", first(mb + "7 0 0"),
       r3 + std::vector<Want>{{OPT.OPTREG, 7}}},
      {"a megabyte integer", first("1" + mb + " 0 0"), 6100, "INTEGER overflow on input"},
      {"a megabyte real", first("0 1" + mb + " 0"), 6104, "REAL math overflow"},
  });
}

}  // namespace

namespace testing {
namespace {

// The bytes that read_report would give for 6501, spelled out in full. A missing file and one that
// is too short are both expected to end in it.
std::string eof_report() {
  return "\r\nrun-time error F6501: READ(tran.dat)\r\n- end of file encountered\r\n";
}

struct RunCase {
  std::string name;
  // Fills the fresh folder of the row before the program is started there.
  std::function<void(const TempDir&)> prepare;
  int status;
  std::string err;
  // Always compared, so an empty optional demands that the run leave no report behind.
  std::optional<std::string> report;   // tran1.dat afterwards
  // Here an empty optional means that the file is not checked. An empty string is a real
  // expectation: after a run without tran.dat there must be an empty one.
  std::optional<std::string> problem;  // tran.dat afterwards
};

// Captures the text by value, because the function is called long after the argument, often a
// temporary, is gone.
std::function<void(const TempDir&)> problem_file(const std::string& text) {
  return [text](const TempDir& d) { write_file(d.file("tran.dat"), text); };
}

TEST(ProblemFileRuns, ReportsAndExitStatusOfTheBuiltProgram) {
  // Record 3 announces one frequency that never comes, so the read ends at the end of the file.
  // The CR LF ends make it visible if a failed run were to rewrite the file.
  const std::string short_file = "0 0 0\r\n0 0 0 0 0\r\n50 75 0 1 0\r\n";
  const std::string ten_sections = "0 0 0\n0 0 0 0 0\n50 75 10 0 0\n";
  const std::string forms = read_file(source_dir() + "/tests/reference/reader-forms/tran.dat");
  const std::string forms_report =
      read_file(source_dir() + "/tests/reference/reader-forms/expected/tran1.dat");
  std::string forms_crlf;
  // Only the line ends differ from the reference file, and the row that uses this text expects the
  // reference report byte for byte.
  for (char c : forms) {
    if (c == '\n') forms_crlf += '\r';
    forms_crlf += c;
  }
  const RunCase cases[] = {
      {"missing tran.dat", [](const TempDir&) {}, 1, eof_report(), std::nullopt, ""},
      {"too short", problem_file(short_file), 1, eof_report(), std::nullopt, short_file},
      {"IMAX = 10", problem_file(ten_sections), 1, "tran.dat: IMAX = 10 is outside 0 to 9\r\n",
       std::nullopt, ten_sections},
      {"IMAX = 10 leaves an old report untouched",
       [&](const TempDir& d) {
         // Captured by reference, unlike in problem_file: ten_sections lives to the end of the
         // test, after the last use of the row.
         write_file(d.file("tran.dat"), ten_sections);
         // Gives the run something to spoil: the row fails if tran1.dat is opened for writing
         // before the problem has been accepted.
         write_file(d.file("tran1.dat"), "old report\r\n");
       },
       1, "tran.dat: IMAX = 10 is outside 0 to 9\r\n", "old report\r\n", ten_sections},
      {"NEF = 51", problem_file("0 0 0\n0 0 0 0 0\n50 75 0 51 0\n"), 1,
       "tran.dat: NEF = 51 is outside 0 to 50\r\n", std::nullopt, std::nullopt},
      {"3.5e38", problem_file("0 3.5e38 1\n"), 1,
       "\r\nrun-time error F6104: READ(tran.dat)\r\n- REAL math overflow\r\n", std::nullopt,
       std::nullopt},
      {"binary garbage",
       problem_file("\x7f"
                    "ELF\x02\x01\x01\0\0\0\n"s),
       1, "\r\nrun-time error F6101: READ(tran.dat)\r\n- invalid INTEGER\r\n", std::nullopt,
       std::nullopt},
      {"the reader-forms reference with CR LF line ends", problem_file(forms_crlf), 0, "",
       forms_report, forms_crlf},
  };
  for (const RunCase& c : cases) {
    SCOPED_TRACE(c.name);
    // A new folder for each row, so that a tran.dat or tran1.dat from an earlier one cannot
    // influence the result.
    TempDir dir;
    c.prepare(dir);
    const RunResult run = run_tran(dir.path());
    EXPECT_EQ(run.status, c.status);
    // Holds for failing and successful rows alike: messages go to the error stream and results to
    // tran1.dat.
    EXPECT_EQ(run.out, "");
    EXPECT_EQ(run.err, c.err);
    EXPECT_EQ(run.report, c.report);
    if (c.problem) {
      EXPECT_EQ(read_file_if_exists(dir.file("tran.dat")), c.problem);
    }
  }
}

}  // namespace
}  // namespace testing
}  // namespace tran
