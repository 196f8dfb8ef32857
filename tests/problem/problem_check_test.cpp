// tran --check: the place of every kind of read error, the warnings, the
// listing, and silence on the bundled examples.
#include <gtest/gtest.h>

#include <filesystem>
#include <sstream>
#include <string>
#include <vector>

#include "tests/support/test_support.h"

namespace tran::testing {
namespace {

namespace fs = std::filesystem;

// Runs the program's --check on problem texts and compares its output word for word, including
// line and column. Each text is written as tran.dat into a temporary directory of its own, so
// cases cannot affect one another. Texts that cannot be read must give status 1, an empty standard
// output and the place of the error on standard error, while readable ones give status 0 with the
// listing and warnings on standard output. The failing texts are also run without --check, to hold
// the two reports together.
RunResult check(const std::string& problem) {
  TempDir dir;
  write_file(dir.file("tran.dat"), problem);
  return run_tran(dir.path(), {"--check"});
}

// The report opens with an empty line and ends its lines in CR LF, unlike the place that --check
// adds after it, which ends in a bare LF. The comparisons are exact, so the two kinds of line end
// must not be evened out.
std::string read_report(const std::string& number, const std::string& reason) {
  return "\r\nrun-time error F" + number + ": READ(tran.dat)\r\n- " + reason + "\r\n";
}

// The lines of the check's output that are warnings.
std::vector<std::string> warnings_of(const std::string& out) {
  std::vector<std::string> lines;
  std::istringstream in(out);
  for (std::string line; std::getline(in, line);) {
    // The colons on both sides matter: they keep out the closing summary, which also holds the
    // word, as in "7 records, 4 warnings; model: classic".
    if (line.find(": warning: ") != std::string::npos) lines.push_back(line);
  }
  return lines;
}

const std::string kHead = "0 0 0\n0 0 0 0 0\n";

// The location is stored without its final line end, which the tests append. It may span several
// lines when warnings come before the error.
struct BrokenCase {
  const char* name;
  std::string text;
  std::string report;    // the plain run's report
  std::string location;  // the line after it
};

TEST(ProblemCheck, ReadErrorsGiveTheRunsReportAndTheirPlace) {
  const std::string invalid_real = read_report("6103", "invalid REAL");
  const std::string invalid_integer = read_report("6101", "invalid INTEGER");
  const std::string end = read_report("6501", "end of file encountered");
  // Columns count from 1 and a tab counts as one. In "37.5       125O" four characters and seven
  // blanks come first, which puts the bad value at column 12. For "2*25.0" the place is the value
  // after the asterisk, since the count itself is good, but a bad count is placed at its own
  // start. The NUL case needs its explicit length, as a C string would end there, and its literal
  // is split because "\05" would be read as one octal escape.
  const BrokenCase cases[] = {
      {"a value after empty lines", kHead + "50 25 1 1 7\n1000\n\n\n37.5       125O\n",
       invalid_real, "tran.dat:7:12: record 5 (PAR(1) MASKA(1)): \"125O\" is not a REAL"},
      {"CR LF line ends", "0 0 0\r\n0 0 0 0 0\r\n50 25 1 1 7\r\n1000\r\n\r\n37.5 125O\r\n",
       invalid_real, "tran.dat:6:6: record 5 (PAR(1) MASKA(1)): \"125O\" is not a REAL"},
      {"a tab is one column", kHead + "50 25\t5.0 1 7\n", invalid_integer,
       "tran.dat:3:7: record 3 (R1 R2 IMAX NEF DIAM1): \"5.0\" is not an INTEGER"},
      {"a repeated value that does not fit", kHead + "50 2*25.0 1 7\n", invalid_integer,
       "tran.dat:3:6: record 3 (R1 R2 IMAX NEF DIAM1): \"25.0\" is not an INTEGER"},
      {"repeat count not an integer", kHead + "50 25 x*3 1 7\n", invalid_integer,
       "tran.dat:3:7: record 3 (R1 R2 IMAX NEF DIAM1): \"x*3\": the repeat count \"x\" is not an "
       "INTEGER"},
      {"repeat count 0", kHead + "50 25 0*3 1 7\n",
       read_report("6502", "positive integer expected in repeat field"),
       "tran.dat:3:7: record 3 (R1 R2 IMAX NEF DIAM1): \"0*3\": the repeat count is not positive"},
      {"two repeat counts", kHead + "50 25 2*3*4 1 7\n",
       read_report("6503", "multiple repeat field"),
       "tran.dat:3:7: record 3 (R1 R2 IMAX NEF DIAM1): \"2*3*4\": more than one repeat count"},
      {"a text in apostrophes", kHead + "50 'a' 1 1 7\n",
       read_report("6504", "invalid number in input"),
       "tran.dat:3:4: record 3 (R1 R2 IMAX NEF DIAM1): \"'a'\" is not a number"},
      {"a real too large", "0 1e39 0\n", read_report("6104", "REAL math overflow"),
       "tran.dat:1:3: record 1 (OPTREG FMIN FMAX): \"1e39\" is beyond the largest REAL, "
       "3.4028235e+38"},
      {"an integer too large", "0 0 0\n0 0 0 0 3000000000\n",
       read_report("6100", "INTEGER overflow on input"),
       "tran.dat:2:9: record 2 (H1 RED EPS LIM LIM1): \"3000000000\" is beyond the INTEGER range "
       "-2147483647 to 2147483647"},
      {"an empty file", "", end,
       "tran.dat:1:1: record 1 (OPTREG FMIN FMAX): end of file, OPTREG expected"},
      {"the end within a record", kHead + "50 25", end,
       "tran.dat:3:6: record 3 (R1 R2 IMAX NEF DIAM1): end of file, IMAX expected"},
      {"a section record missing", kHead + "50 25 1 1 7\n1500\n10 1\n", end,
       "tran.dat:6:1: record 6 (DPAR(1) DMASKA(1)): end of file, DPAR(1) expected"},
      {"a NUL byte in a value",
       kHead + std::string("50 2\0"
                           "5 1 1 7\n",
                           12),
       invalid_real, "tran.dat:3:4: record 3 (R1 R2 IMAX NEF DIAM1): \"2\\05\" is not a REAL"},
      {"escape bytes in a value", kHead + "50 25\x1b[2J 1 1 7\n", invalid_real,
       "tran.dat:3:4: record 3 (R1 R2 IMAX NEF DIAM1): \"25\\x1b[2J\" is not a REAL"},
      // Far beyond the first part of the file the reader takes in.
      {"after 100000 empty lines", std::string(100000, '\n') + kHead + "50 25 1.5 1 7\n",
       invalid_integer,
       "tran.dat:100003:7: record 3 (R1 R2 IMAX NEF DIAM1): \"1.5\" is not an INTEGER"},
  };
  for (const BrokenCase& c : cases) {
    SCOPED_TRACE(c.name);
    const RunResult run = check(c.text);
    EXPECT_EQ(run.status, 1);
    // The listing is held back entirely when the file cannot be read, even if its first records
    // were good.
    EXPECT_EQ(run.out, "");
    EXPECT_EQ(run.err, c.report + c.location + "\n");
    EXPECT_FALSE(run.report.has_value()) << "no report is written";
    // The plain run gives the same report.
    EXPECT_EQ(run_tran_with(c.text).err, c.report);
  }
}

// A count beyond the arrays: the run's report, and --check's one line that
// places it (the same words once, not twice).
TEST(ProblemCheck, ACountBeyondTheArraysIsNamedOnce) {
  // Here the two fields are alternatives, not parts of one output: the plain run prints the
  // report, and --check prints only the location, which already contains the same words. Both
  // values read well as INTEGERs and fail on the array limits, 9 sections and 50 frequencies, so
  // the place is that of the count itself.
  const BrokenCase cases[] = {
      {"IMAX beyond the arrays", kHead + "50 25 12 1 7\n",
       "tran.dat: IMAX = 12 is outside 0 to 9\r\n",
       "tran.dat:3:7: record 3 (R1 R2 IMAX NEF DIAM1): IMAX = 12 is outside 0 to 9"},
      {"NEF beyond the arrays", kHead + "50 25 1 51 7\n",
       "tran.dat: NEF = 51 is outside 0 to 50\r\n",
       "tran.dat:3:9: record 3 (R1 R2 IMAX NEF DIAM1): NEF = 51 is outside 0 to 50"},
  };
  for (const BrokenCase& c : cases) {
    SCOPED_TRACE(c.name);
    const RunResult run = check(c.text);
    EXPECT_EQ(run.status, 1);
    EXPECT_EQ(run.out, "");
    // No report is expected in front of the location, unlike in the other tests of failing files;
    // with it the message would appear twice.
    EXPECT_EQ(run.err, c.location + "\n");
    EXPECT_FALSE(run.report.has_value());
    EXPECT_EQ(run_tran_with(c.text).err, c.report);
  }
}

// A file that fails to read because of how its text lies: the warnings that
// tell why come before the place of the error, which names them.
TEST(ProblemCheck, ReadErrorsAfterAWarningNameIt) {
  const std::string end = read_report("6501", "end of file encountered");
  const std::string unread =
      "tran.dat:5:8: warning: record 5 (PAR(1) MASKA(1)): \"70.7 1 3\" after its last value on "
      "line 5 is not read: each record starts on a new line\n";
  const BrokenCase cases[] = {
      {"a whole section on one line", kHead + "50 25 1 1 7\n1500\n37.5 1 70.7 1 3\n", end,
       unread + "tran.dat:6:1: record 6 (DPAR(1) DMASKA(1)): end of file, DPAR(1) expected (values "
                "were left unread on line 5: see the warning above)"},
      {"two lines with values left", kHead + "50 25 1 1 7\n1500 2000\n37.5 1 70.7 1 3\n", end,
       "tran.dat:4:6: warning: record 4 (F(1)): \"2000\" after its last value on line 4 is not "
       "read: each record starts on a new line\n" +
           unread +
           "tran.dat:6:1: record 6 (DPAR(1) DMASKA(1)): end of file, DPAR(1) expected (values "
           "were left unread on lines 4, 5: see the warnings above)"},
      {"a comment after the values is no warning", kHead + "50 25 1 1 7\n1500\n37.5 1 PAR\n", end,
       "tran.dat:6:1: record 6 (DPAR(1) DMASKA(1)): end of file, DPAR(1) expected"},
      {"a UTF-8 byte-order mark", "\xef\xbb\xbf" + kHead, read_report("6101", "invalid INTEGER"),
       "tran.dat:1:1: warning: the file starts with a UTF-8 byte-order mark (bytes EF BB BF), "
       "which the reader takes as part of the first value: save it without one\n"
       "tran.dat:1:1: record 1 (OPTREG FMIN FMAX): \"\xef\xbb\xbf"
       "0\" is not an INTEGER (see "
       "the warning above)"},
      {"line ends of a CR alone", "0 0 0\r0 0 0 0 0\r50 75 0 1 0\r100\r",
       read_report("6103", "invalid REAL"),
       "tran.dat:1:6: warning: a CR alone ends this line and 2 more, which the reader does not "
       "take as a line end (LF and CR LF are): what follows is read as the same line, and "
       "skipped after a record's last value; save the file with LF or CR LF line ends\n"
       "tran.dat:1:5: record 1 (OPTREG FMIN FMAX): \"0\\x0d0\" is not a REAL (see the warning "
       "above)"},
  };
  for (const BrokenCase& c : cases) {
    SCOPED_TRACE(c.name);
    const RunResult run = check(c.text);
    EXPECT_EQ(run.status, 1);
    EXPECT_EQ(run.out, "");
    // A file that fails to read has its warnings on standard error, between the report and the
    // error's place; for a readable file they go to standard output.
    EXPECT_EQ(run.err, c.report + c.location + "\n");
    EXPECT_EQ(run_tran_with(c.text).err, c.report);
  }
}

// An empty list is a claim too: the text must then give no warning at all.
struct WarningCase {
  const char* name;
  std::string text;
  std::vector<std::string> warnings;
};

// Every text here can be read, so the check succeeds and only comments on the values. Several
// cases come in pairs, one that warns and a near twin that must stay silent, to keep the warnings
// from spreading to harmless files.
TEST(ProblemCheck, WarnsAboutWhatIsProbablyNotMeant) {
  // The two heads differ only in OPTREG, 0 for analysis and 4 for optimisation. Warnings about the
  // band depend on it: 5000 MHz outside 1000 to 2000 is silent in the first and would be reported
  // in the second.
  const std::string analysis = "0 1000 2000\n0.1 0.5 0.001 10 10\n";
  const std::string optimise = "4 1000 2000\n0.1 0.5 0.001 10 10\n";
  const std::string section = "\n30 1\n40 1\n0\n";
  // A comma separates values, so "37,5 1" gives 37 and 5 and leaves "1" at column 6. The band
  // includes its ends: of 999, 2000, 0 and -5 MHz against 1000 to 2000, 2000 passes, and 0 and -5
  // get their own warnings instead of the one about the band. One frequency gives one cut-off
  // warning, the graver one: 20000 MHz is above TE11 only, while 80000 MHz is above TM01 too and
  // names just that. The impedance floor concerns only impedances the optimiser varies, so with
  // OPTREG = 3 a mask of 0 silences it.
  const WarningCase cases[] = {
      {"a clean file", analysis + "50 25 1 1 7  comment 1 2 3\n1500" + section, {}},
      {"a decimal comma in a record of two values",
       analysis + "50 25 1 1 7\n1500\n37,5 1\n40 1\n0\n",
       {"tran.dat:5:6: warning: record 5 (PAR(1) MASKA(1)): \"1\" after its last value on line 5 "
        "is not read: each record starts on a new line (a decimal comma? \"37,5\" reads as "
        "PAR(1) = 37 and MASKA(1) = 5)"}},
      {"a decimal comma in a record of one value",
       analysis + "50 25 1 1 7\n1500,5" + section,
       {"tran.dat:4:6: warning: record 4 (F(1)): \"5\" after its last value on line 4 is not "
        "read: each record starts on a new line (a decimal comma? \"1500,5\" reads as F(1) = "
        "1500)"}},
      {"two frequencies on one line",
       analysis + "50 25 1 2 7\n1500 2000\n1800" + section,
       {"tran.dat:4:6: warning: record 4 (F(1)): \"2000\" after its last value on line 4 is not "
        "read: each record starts on a new line"}},
      {"a whole record on one line, then a comment",
       analysis + "50 25 1 1 7\n1500\n30 1 40, 1 0 PAR MASKA DPAR 7\n40 1\n0\n",
       {"tran.dat:5:6: warning: record 5 (PAR(1) MASKA(1)): \"40, 1 0\" after its last value on "
        "line 5 is not read: each record starts on a new line"}},
      {"two frequencies on one line, apart by a tab and a blank",
       analysis + "50 25 1 2 7\n1500\t 2000\n1800" + section,
       {"tran.dat:4:7: warning: record 4 (F(1)): \"2000\" after its last value on line 4 is not "
        "read: each record starts on a new line"}},
      {"a record over two lines",
       "0 1000 2000\n0.1 0.5 0.001\n10 10\n50 25 1 1 7\n1500" + section,
       {"tran.dat:2:1: warning: record 2 (H1 RED EPS LIM LIM1) runs over lines 2 to 3: is a "
        "value missing on line 2?"}},
      {"more after the last record",
       analysis + "50 25 1 1 7\n1500" + section + "2000\n",
       {"tran.dat:8:1: warning: the file goes on after its last record with \"2000\": are NEF "
        "or IMAX lower than meant?"}},
      {"a band typed in GHz",
       "4 1.5 2.5\n0.1 0.5 0.001 10 10\n50 25 1 2 7\n1500\n2500" + section,
       {"tran.dat:1:3: warning: the band 1.5 to 2.5 MHz lies far below every listed frequency "
        "(from 1500 MHz): typed in GHz? tran.dat takes MHz",
        "tran.dat:4:1: warning: F(1) = 1500 MHz lies outside the band 1.5 to 2.5 MHz that is "
        "optimised",
        "tran.dat:5:1: warning: F(2) = 2500 MHz lies outside the band 1.5 to 2.5 MHz that is "
        "optimised"}},
      {"a band that is one frequency",
       "1 1000 1000\n0.1 0.5 0.001 10 10\n50 25 1 1 7\n1000" + section,
       {"tran.dat:1:8: warning: FMIN = FMAX = 1000 MHz while OPTREG = 1: the optimiser's six "
        "band points are one frequency"}},
      {"a reversed band",
       "2 2000 1000\n0.1 0.5 0.001 10 10\n50 25 1 1 7\n1500" + section,
       {"tran.dat:1:8: warning: FMIN = 2000 MHz is not below FMAX = 1000 MHz while OPTREG = 2: "
        "the optimiser's band runs downwards"}},
      {"a reversed band without optimisation",
       "0 2000 1000\n0.1 0.5 0.001 10 10\n50 25 1 1 7\n1500" + section,
       {}},
      {"frequencies outside the band, 0 and negative",
       optimise + "50 25 1 4 7\n999\n2000\n0\n-5" + section,
       {"tran.dat:4:1: warning: F(1) = 999 MHz lies outside the band 1000 to 2000 MHz that is "
        "optimised",
        "tran.dat:6:1: warning: F(3) = 0 MHz: the structure is swept at zero frequency",
        "tran.dat:7:1: warning: F(4) = -5 MHz is a negative frequency"}},
      {"a listed frequency and an optimised band above the first higher-order mode",
       "4 1000 30000\n0.1 0.5 0.001 10 10\n50 25 1 2 7\n1000\n20000" + section,
       {"tran.dat:1:8: warning: FMAX = 30000 MHz is above 16542.1 MHz, the cut-off of TE11 of "
        "line R2 (25 ohm): a concentric structure does not excite TE11 and the model holds for "
        "it, but not with any eccentricity or a support bead",
        "tran.dat:5:1: warning: F(2) = 20000 MHz is above 16542.1 MHz, the cut-off of TE11 of "
        "line R2 (25 ohm): a concentric structure does not excite TE11 and the model holds for "
        "it, but not with any eccentricity or a support bead"}},
      {"a listed frequency above the cut-off of TM01 as well",
       analysis + "50 25 1 2 7\n20000\n80000" + section,
       {"tran.dat:4:1: warning: F(1) = 20000 MHz is above 16542.1 MHz, the cut-off of TE11 of "
        "line R2 (25 ohm): a concentric structure does not excite TE11 and the model holds for "
        "it, but not with any eccentricity or a support bead",
        "tran.dat:5:1: warning: F(2) = 80000 MHz is above 75108.4 MHz, the cut-off of TM01 of "
        "line R1 (50 ohm), which every step excites: the model does not hold there"}},
      {"a section too short for the junctions' TM01 fields to decay",
       analysis + "50 25 1 1 7\n16000\n1.5 1\n40 1\n0\n",
       {"tran.dat:5:1: warning: section 1 (1.5 mm, 40 ohm): at 16000 MHz the TM01 field of "
        "junction 1 has decayed only to 6.68% at junction 2; the junctions interact and the model, "
        "which takes them apart, loses accuracy"}},
      {"frequencies outside the band when only analysing",
       analysis + "50 25 1 1 7\n5000" + section,
       {}},
      {"the first frequency not given",
       analysis + "50 25 1 1 7\n/" + section,
       {"tran.dat:4:1: warning: F(1) is not given and stays 1e-05 MHz"}},
      {"impedances at the floor and not positive",
       optimise + "0 25 2 1 7\n1500\n30 1\n5 1\n0\n30 1\n-1 1\n0\n",
       {"tran.dat:3:1: warning: R1 = 0 ohm is not a positive impedance",
        "tran.dat:6:1: warning: DPAR(1) = 5 ohm is at or below the optimiser's floor of 5 ohm: "
        "no trial goes below 5 ohm",
        "tran.dat:9:1: warning: DPAR(2) = -1 ohm is not a positive impedance"}},
      {"impedances at the floor that the optimiser does not vary",
       "1 1000 2000\n0.1 0.5 0.001 10 10\n50 25 1 1 7\n1500\n30 1\n5 1\n0\n",
       {}},
      {"impedances at the floor with their masks",
       "3 1000 2000\n0.1 0.5 0.001 10 10\n50 25 2 1 7\n1500\n30 1\n5 0\n0\n30 0\n4 1\n0\n",
       {"tran.dat:9:1: warning: DPAR(2) = 4 ohm is at or below the optimiser's floor of 5 ohm: "
        "no trial goes below 5 ohm"}},
      {"control values the run rejects",
       "1 1000 2000\n0.1 1 0.001 10 10\n50 25 1 1 7\n1500" + section,
       {"tran.dat:2:1: warning: the optimiser cannot work with H1 = 0.1, RED = 1, EPS = 0.001: "
        "the number of stages ln(EPS/H1)/ln(RED) + 1 is undefined; the run stops"}},
      {"no trials",
       "1 1000 2000\n0.1 0.5 0.001 0 10\n50 25 1 1 7\n1500" + section,
       {"tran.dat:2:15: warning: LIM = 0: the optimiser makes no trial and changes nothing"}},
      {"nothing to optimise",
       optimise + "50 25 0 1 7\n1500\n",
       {"tran.dat:3:7: warning: IMAX = 0 while OPTREG = 4: there is no section to optimise"}},
      {"every mask 0",
       "3 1000 2000\n0.1 0.5 0.001 10 10\n50 25 1 1 7\n1500\n30 0\n40 0\n0\n",
       {"tran.dat:1:1: warning: OPTREG = 3 with every mask 0: the optimiser changes nothing"}},
      {"a mode of no meaning",
       "5 1000 2000\n0.1 0.5 0.001 10 10\n50 25 1 1 7\n1500" + section,
       {"tran.dat:1:1: warning: OPTREG = 5 is not a mode of its own: it varies every length and "
        "impedance, as 4 does"}},
      {"lengths negative and 0",
       optimise + "50 25 2 1 7\n1500\n-30 1\n40 1\n0\n0 1\n40 1\n0\n",
       {"tran.dat:5:1: warning: PAR(1) = -30 mm is a negative length",
        "tran.dat:8:1: warning: PAR(2) = 0 mm: every trial length of this section is 1e-06 mm"}},
      {"a negative DIAM1 and NEF",
       analysis + "50 25 0 -1 -7\n",
       {"tran.dat:3:9: warning: NEF = -1 is negative: no frequency is listed",
        "tran.dat:3:12: warning: DIAM1 = -7 mm is negative"}},
  };
  for (const WarningCase& c : cases) {
    SCOPED_TRACE(c.name);
    const RunResult run = check(c.text);
    // Warnings never change the exit status, so a script can tell an unreadable file from a
    // doubtful one.
    EXPECT_EQ(run.status, 0) << run.err;
    EXPECT_EQ(run.err, "");
    // The whole list is compared, so a missing, extra or reordered warning fails; the full output
    // is shown because the listing helps to see why.
    EXPECT_EQ(warnings_of(run.out), c.warnings) << run.out;
  }
}

// Checks the complete output and its order: the listing, the warnings in file order, then the
// summary. The seven records are three fixed ones, one frequency and three for the single section.
TEST(ProblemCheck, ListsEveryRecordWithNamesAndUnits) {
  // The text packs the reader's free forms together. "2*50" fills both R1 and R2. After "10," the
  // record goes on to the next line, so 40 becomes MASKA(1) and the "1" at column 4 is left
  // unread. A slash ends a record early and a lone comma is an empty value; both leave 0, listed
  // as not given. Of those zeros only DPAR(1) draws a warning, as an impedance has to be positive.
  const RunResult run = check(
      "1, 1000 2000 band\n0.1 0.5\n0.001 10 10\n2*50 1 1 7\n1500\n10,\n"
      "40 1 / no mask\n/ DPAR not given\n,\n");
  EXPECT_EQ(run.status, 0);
  EXPECT_EQ(
      run.out,
      "record 1, line 1: OPTREG = 1, FMIN = 1000 MHz, FMAX = 2000 MHz\n"
      "record 2, lines 2-3: H1 = 0.1, RED = 0.5, EPS = 0.001, LIM = 10, LIM1 = 10\n"
      "record 3, line 4: R1 = 50 ohm, R2 = 50 ohm, IMAX = 1, NEF = 1, DIAM1 = 7 mm\n"
      "record 4, line 5: F(1) = 1500 MHz\n"
      "record 5, lines 6-7: PAR(1) = 10 mm, MASKA(1) = 40\n"
      "record 6, line 8: DPAR(1) = 0 ohm (not given), DMASKA(1) = 0 (not given)\n"
      "record 7, line 9: DIAM2(1) = 0 mm (not given)\n"
      "tran.dat:2:1: warning: record 2 (H1 RED EPS LIM LIM1) runs over lines 2 to 3: is a "
      "value missing on line 2?\n"
      "tran.dat:6:1: warning: record 5 (PAR(1) MASKA(1)) runs over lines 6 to 7: is a value "
      "missing on line 6?\n"
      "tran.dat:7:4: warning: record 5 (PAR(1) MASKA(1)): \"1\" after its last value on line 7 "
      "is not read: each record starts on a new line\n"
      "tran.dat:8:1: warning: DPAR(1) = 0 ohm is not a positive impedance\n"
      "tran.dat: 7 records, 4 warnings; model: classic\n");
}

TEST(ProblemCheck, BundledExamplesAndReferenceRunsWarnOnlyWhereTheyShould) {
  // A folder with the exact warnings its problem should give.
  struct Folder {
    std::string path;
    std::vector<std::string> warnings;
  };
  std::vector<Folder> folders;
  // Examples are found by looking, so a new one is tested without a change here and must be free
  // of warnings. The iteration order is unspecified, which does no harm as each folder carries its
  // own expectation.
  for (const auto& entry : fs::directory_iterator(source_dir() + "/examples")) {
    if (fs::exists(entry.path() / "tran.dat")) folders.push_back({entry.path().string(), {}});
  }
  const std::string reference = source_dir() + "/tests/reference/";
  folders.push_back({reference + "analysis-nine-sections", {}});
  folders.push_back({reference + "analysis-two-section-7mm", {}});
  folders.push_back({reference + "optim-lengths-only", {}});
  folders.push_back({reference + "optim-masks", {}});
  folders.push_back({reference + "optim-all-three-sections",
                     {"tran.dat:9:1: warning: F(6) = 3500 MHz lies outside the band 1000 to 3000 "
                      "MHz that is optimised",
                      "tran.dat:10:1: warning: F(7) = 4000 MHz lies outside the band 1000 to 3000 "
                      "MHz that is optimised"}});
  folders.push_back({reference + "reader-forms",
                     {"tran.dat:4:1: warning: F(1) is not given and stays 1e-05 MHz",
                      "tran.dat:5:1: warning: F(2) = 0 MHz: the structure is swept at zero "
                      "frequency"}});
  // The six reference folders are added by hand; the other six must come from the search. Without
  // this floor, a search that found nothing would let the test pass with no example checked.
  ASSERT_GE(folders.size(), 6u + 6u);
  for (const Folder& f : folders) {
    SCOPED_TRACE(f.path);
    // The contents are copied into a fresh directory under the fixed name, so the expected
    // warnings start with "tran.dat" and not with the folder's path.
    const RunResult run = check(read_file(f.path + "/tran.dat"));
    EXPECT_EQ(run.status, 0);
    EXPECT_EQ(warnings_of(run.out), f.warnings) << run.out;
  }
}

}  // namespace
}  // namespace tran::testing
