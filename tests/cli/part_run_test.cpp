// tran --part and --save-part as a user runs them: a tran.dat problem saved as
// a part gives the same tran1.dat under the same model, a part the classic
// model can express gives the bytes of its tran.dat, and a part that cannot
// be run stops before any file is touched.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <filesystem>
#include <optional>
#include <string>
#include <vector>

#include "tests/support/test_support.h"

namespace tran::testing {
namespace {

namespace fs = std::filesystem;

// The names of the bundled examples that hold a tran.dat.
std::vector<std::string> examples() {
  // A folder with just a part.toml is passed over, because the round trip below starts from a
  // tran.dat.
  std::vector<std::string> names;
  for (const auto& entry : fs::directory_iterator(source_dir() + "/examples")) {
    if (fs::exists(entry.path() / "tran.dat")) names.push_back(entry.path().filename().string());
  }
  return names;
}

// A round trip under each model: the first run reports on tran.dat and saves it as a part, the
// second reports on that part alone. Equal reports mean the saved part carries everything the
// calculation depends on, down to the last bit of each number that shows.
TEST(PartRun, EveryExampleSavedAsAPartGivesItsReportUnderEitherModel) {
  for (const std::string& name : examples()) {
    for (const char* model : {"classic", "field"}) {
      // Two directories keep the runs apart: the second has no tran.dat to fall back on, and no
      // report from the first run that could be taken for its own.
      TempDir from, to;
      write_file(from.file("tran.dat"),
                 read_file(source_dir() + "/examples/" + name + "/tran.dat"));
      // The first run works in one directory but saves into the other through a full path; the
      // second run then finds the part by its bare name.
      const RunResult saved =
          run_tran(from.path(), {"--model", model, "--save-part", to.file("saved.toml")});
      ASSERT_EQ(saved.status, 0) << name << " " << model << ": " << saved.err;
      const RunResult again = run_tran(to.path(), {"--model", model, "--part", "saved.toml"});
      ASSERT_EQ(again.status, 0) << name << " " << model << ": " << again.err;
      EXPECT_EQ(again.report, saved.report) << name << " " << model;
      EXPECT_FALSE(fs::exists(to.file("tran.dat"))) << "a part run reads no tran.dat";
    }
  }
}

// The same problem as the two-section-50-to-100 example. The one outer diameter, 7 mm at the
// input, serves both sections and the output, which is what lets the classic model take it. The
// free lists stand for the masks of tran.dat: length is free in both sections (1, 1), inner in the
// second only (0, 1).
const std::string kAirPart =
    "[band]\nfrom = 1500\nto = 2500\nfrequencies = [1500, 2000, 2500]\n"
    "[input]\nimpedance = 50\nouter = 7\n"
    "[output]\nimpedance = 100\n"
    "[[section]]\nlength = 37.5\nimpedance = 59.46\nfree = [\"length\"]\n"
    "[[section]]\nlength = 37.5\nimpedance = 84.09\nfree = [\"length\", \"inner\"]\n"
    "[search]\nh1 = 0.1\nred = 0.5\neps = 0.001\nlim = 20\nlim1 = 5\n";

TEST(PartRun, AnAirPartUnderOneBoreGivesTheBytesOfItsTranDat) {
  // The first problem of the README, written as a part.
  const std::string problem = read_file(source_dir() + "/examples/two-section-50-to-100/tran.dat");
  for (const char* model : {"classic", "field"}) {
    // Fresh directories for each model, so a report left by the classic run cannot be read as the
    // field run's.
    TempDir file_dir, part_dir;
    write_file(file_dir.file("tran.dat"), problem);
    write_file(part_dir.file("p.toml"), kAirPart);
    const RunResult by_file = run_tran(file_dir.path(), {"--model", model});
    const RunResult by_part = run_tran(part_dir.path(), {"--model", model, "--part", "p.toml"});
    ASSERT_EQ(by_part.status, 0) << by_part.err;
    // Two absent reports would compare equal, so the run from tran.dat must have produced one
    // before the comparison counts.
    ASSERT_TRUE(by_file.report);
    EXPECT_EQ(by_part.report, by_file.report) << model;
  }
  // Without --model a part runs under the field model.
  TempDir file_dir, part_dir;
  // The file run has to name the field model here while the part run names none; equal reports
  // show which model a part gets by default.
  write_file(file_dir.file("tran.dat"), problem);
  write_file(part_dir.file("p.toml"), kAirPart);
  EXPECT_EQ(run_tran(part_dir.path(), {"--part", "p.toml"}).report,
            run_tran(file_dir.path(), {"--model", "field"}).report);
}

// A PTFE bead between two 7 mm connectors. The text ends inside its [[section]] table, so the
// tests extend it by appending: a "free = ..." line belongs to section 1, while "[[section]]"
// opens section 2. Adding or removing a line here shifts the line numbers in the expected
// messages.
const std::string kBeadPart =
    "[band]\nfrom = 100\nto = 18000\nfrequencies = [100, 9000, 18000]\n"
    "[input]\nconnector = \"7mm\"\n[output]\nconnector = \"7mm\"\n"
    "[[section]]\nlength = 4\ninner = 3.04\nmaterial = \"PTFE\"\n";

// Each row pairs a part and extra options with the complete standard error expected. The refusals
// come from different stages (model choice, search, design, reading the part, opening the file),
// yet all must end with status 2 and leave nothing behind.
TEST(PartRun, APartThatCannotRunStopsBeforeAnyFileIsTouched) {
  const struct {
    const char* name;
    std::string part;
    std::vector<std::string> options;
    std::string error;
  } cases[] = {
      {"a bead under the classic model",
       kBeadPart,
       {"--model", "classic"},
       "tran: --model classic: p.toml: section 1 needs the field model: it is filled with PTFE\n"},
      {"another bore under the classic model",
       "[band]\nfrom = 1\nto = 2\n[input]\nconnector = \"N\"\n[output]\nconnector = \"3.5mm\"\n",
       {"--model", "classic"},
       "tran: --model classic: p.toml: output needs the field model: its bore is not the "
       "input's\n"},
      {"a free outer diameter under the random search",
       kBeadPart + "free = [\"length\", \"outer\"]\n[search]\noptreg = 3\n",
       {},
       "tran: p.toml: section 1: free outer: the search varies lengths and inner diameters "
       "only; --design varies an outer diameter under the field model\n"},
      {"a free outer diameter under --design=shortest",
       kBeadPart + "free = [\"length\", \"outer\"]\n",
       {"--design=shortest", "--goal", "20"},
       "tran: p.toml: section 1: free outer: --design=shortest keeps the bores; --design varies "
       "an outer diameter under the field model\n"},
      {"a free outer diameter designed and rounded",
       kBeadPart + "free = [\"length\", \"outer\"]\n",
       {"--design", "--round", "0.01"},
       "tran: p.toml: section 1: free outer: --round puts lengths and inner diameters on its "
       "grid, not a bore; --design varies an outer diameter under the field model\n"},
      {"a free outer diameter of air under one bore, designed by the classic model",
       "[band]\nfrom = 100\nto = 18000\n[input]\nconnector = \"7mm\"\n[output]\n"
       "connector = \"7mm\"\n[[section]]\nlength = 4\nimpedance = 60\nfree = [\"outer\"]\n",
       {"--design", "--model", "classic"},
       "tran: p.toml: section 1: free outer: the classic model has one bore; --design varies an "
       "outer diameter under the field model\n"},
      {"an impossible part",
       kBeadPart + "[[section]]\nlength = 1\ninner = 8\n",
       {},
       "tran: p.toml:15:9: section 2: inner 8 mm >= outer 7 mm\n"},
      {"no such file", "", {"--part", "none.toml"}, "tran: none.toml: No such file or directory\n"},
  };
  for (const auto& c : cases) {
    TempDir dir;
    write_file(dir.file("p.toml"), c.part);
    // The common arguments ask for a saved part and a summary, so their absence afterwards shows
    // that the run stopped before writing either. The row's options come last; in the final row a
    // second --part takes the place of p.toml, and the message names none.toml.
    std::vector<std::string> args = {"--part", "p.toml", "--save-part", "saved.toml", "--summary"};
    args.insert(args.end(), c.options.begin(), c.options.end());
    const RunResult run = run_tran(dir.path(), args);
    EXPECT_EQ(run.status, 2) << c.name;
    EXPECT_EQ(run.err, c.error) << c.name;
    EXPECT_EQ(run.out, "") << c.name;
    // No report, no saved part and no tran.dat: the directory must hold nothing the program could
    // have made, even though the input part was readable in most rows.
    EXPECT_FALSE(run.report) << c.name;
    EXPECT_FALSE(fs::exists(dir.file("saved.toml"))) << c.name;
    EXPECT_FALSE(fs::exists(dir.file("tran.dat"))) << c.name;
  }
}

// A bead part searched (its impedances and lengths free) and toleranced: the
// same report and summary on any number of threads.
TEST(PartRun, ABeadPartIsSearchedAndTolerancedAlikeOnAnyThreads) {
  // Three bores in a row: section 1 takes the 7 mm of the input, section 2 sets 5 mm and the
  // output connector brings 3.5 mm. There is no optreg line; the free lists alone make this a
  // search, which the summary must show as OPTREG = 3.
  const std::string part =
      "[band]\nfrom = 100\nto = 18000\nfrequencies = [100, 9000, 18000]\n"
      "[input]\nconnector = \"7mm\"\n[output]\nconnector = \"3.5mm\"\n"
      "[[section]]\nlength = 3\nimpedance = 45\nmaterial = \"PTFE\"\n"
      "free = [\"length\", \"inner\"]\n"
      "[[section]]\nlength = 4\nimpedance = 50\nouter = 5\nfree = [\"length\"]\n"
      "[search]\nh1 = 0.1\nred = 0.5\neps = 0.06\nlim = 4\nlim1 = 1\n";
  // Holds the one-thread run as the reference for the three-thread run that follows.
  std::optional<RunResult> first;
  for (const char* threads : {"1", "3"}) {
    TempDir dir;
    write_file(dir.file("p.toml"), part);
    // The thread count goes in through the environment, so both command lines are identical and
    // any difference in the output comes from the threading. The tolerance samples are part of the
    // comparison too, since their results are in the summary text.
    const RunResult run =
        run_tran(dir.path(),
                 {"--part", "p.toml", "--summary", "--tolerance", "0.02,0.02,0.02", "--samples",
                  "50", "--goal", "15", "--plot", "p.svg"},
                 {{"TRAN_THREADS", threads}});
    ASSERT_EQ(run.status, 0) << run.err;
    EXPECT_NE(run.out.find("search: OPTREG = 3, 4 trials"), std::string::npos) << run.out;
    EXPECT_NE(run.out.find("outer diameter 2"), std::string::npos) << run.out;
    // The tolerance takes every bore, and the picture notes each one's cost.
    EXPECT_NE(run.out.find("outer diameters (each bore) +-0.02 mm"), std::string::npos) << run.out;
    const std::string svg = read_file(dir.file("p.svg"));
    for (const char* bore : {"outer diameter 1 at ", "outer diameter 2 at "}) {
      EXPECT_NE(svg.find(bore), std::string::npos) << bore;
    }
    // The first pass has nothing to compare with yet, so it stores its result and moves on.
    if (!first) {
      first = run;
      continue;
    }
    EXPECT_EQ(run.report, first->report);
    EXPECT_EQ(run.out, first->out);
  }
}

// A value that parses but that the search cannot work with gives status 1 and a message under the
// part's file name, unlike the refusals above, which give 2.
TEST(PartRun, ControlValuesTheSearchCannotUseAreThePartsInput) {
  TempDir dir;
  std::string part = kAirPart;
  // The 9 is the length of "red = 0.5". The text must stay in kAirPart exactly so: if find came
  // back with npos, replace would throw.
  part.replace(part.find("red = 0.5"), 9, "red = 1");
  write_file(dir.file("p.toml"), part);
  const RunResult run = run_tran(dir.path(), {"--part", "p.toml"});
  EXPECT_EQ(run.status, 1);
  // Matches the start of the message only. All three control values are listed although RED alone
  // was changed, and the explanation after the colon is left open.
  EXPECT_EQ(run.err.rfind("p.toml: H1 = 0.1, RED = 1, EPS = 0.001: ", 0), 0u) << run.err;
}

// The same part is checked twice, as an analysis and as a design. The frequency 19000 MHz lies
// above the band's end of 18000 MHz, which matters only when the band is optimised: no warning the
// first time, one the second.
TEST(PartRun, CheckListsThePartWithItsWarnings) {
  TempDir dir;
  write_file(dir.file("p.toml"),
             "[band]\nfrom = 100\nto = 18000\nfrequencies = [100, 19000]\n"
             "[input]\nconnector = \"3.5mm\"\n[output]\nconnector = \"3.5mm\"\n"
             "[[section]]\nlength = 1.5\nimpedance = 50\nmaterial = \"Rexolite\"\n"
             "free = [\"length\"]\n");
  // Under --design the free values are varied (OPTREG 3): without it the
  // part is analysed as drawn (OPTREG 0).
  const RunResult analysed = run_tran(dir.path(), {"--check", "--part", "p.toml"});
  EXPECT_EQ(analysed.status, 0) << analysed.err;
  EXPECT_NE(analysed.out.find("p.toml: search: OPTREG 0,"), std::string::npos) << analysed.out;
  // The closing line also shows the field model, which this part needs for its Rexolite filling.
  EXPECT_NE(analysed.out.find("p.toml: 1 section, no warnings; model: field\n"), std::string::npos)
      << analysed.out;
  const RunResult run = run_tran(dir.path(), {"--check", "--design", "--part", "p.toml"});
  EXPECT_EQ(run.status, 0) << run.err;
  // The whole listing is compared. It follows the line from input to output, so the output (7:1)
  // comes after section 1 (9:1) although it stands earlier in the file. The part gives an
  // impedance and no inner diameter; the one shown is derived: 59.96 / sqrt(2.54) * ln(3.5 /
  // 0.9265648) = 50 ohm. There is no [search] table, so the H1 to LIM1 values are defaults.
  EXPECT_EQ(run.out,
            "p.toml:1:1: band 100 to 18000 MHz; report at 100, 19000 MHz\n"
            "p.toml:5:1: input: connector 3.5mm, inner 1.52 mm, outer 3.5 mm, air: 50.008537 "
            "ohm\n"
            "p.toml:9:1: section 1: length 1.5 mm, inner 0.9265648 mm, outer 3.5 mm, Rexolite "
            "(er 2.54, tan d 0.00048): 50 ohm; free: length\n"
            "p.toml:7:1: output: connector 3.5mm, inner 1.52 mm, outer 3.5 mm, air: 50.008537 "
            "ohm\n"
            "p.toml: search: OPTREG 3, H1 0.1, RED 0.5, EPS 0.001, LIM 20, LIM1 5\n"
            "p.toml: input: connector 3.5mm (3.5 mm / 1.52 mm), 50.01 ohm, TE11 cut-off 38.81 "
            "GHz\n"
            "p.toml: output: connector 3.5mm (3.5 mm / 1.52 mm), 50.01 ohm, TE11 cut-off 38.81 "
            "GHz\n"
            "p.toml:1:1: warning: F(2) = 19000 MHz lies outside the band 100 to 18000 MHz that "
            "is optimised\n"
            "p.toml: note: --design ignores H1, RED, EPS, LIM and LIM1\n"
            "p.toml: 1 section, 1 warning; model: field\n");
  // A check lists and warns but leaves no report, even with --design given.
  EXPECT_FALSE(run.report);
}

// The file name "-" sends the saved part to standard output, where it can be compared whole.
TEST(PartRun, SavePartWritesTheProblemAsRead) {
  TempDir dir;
  write_file(dir.file("tran.dat"),
             read_file(source_dir() + "/examples/two-section-50-to-100/tran.dat"));
  const RunResult run = run_tran(dir.path(), {"--save-part", "-"});
  EXPECT_EQ(run.status, 0) << run.err;
  // The start values, not the searched ones; every single value to 9 digits.
  EXPECT_EQ(run.out,
            "# written by tran --save-part from tran.dat; run it with tran --part\n"
            "[band]\nfrom = 1500\nto = 2500\nfrequencies = [1500, 2000, 2500]\n"
            "\n[input]\nimpedance = 50\nouter = 7\n"
            "\n[[section]]\nlength = 37.5\nimpedance = 59.4599991\n"
            "\n[[section]]\nlength = 37.5\nimpedance = 84.0899963\n"
            "\n[output]\nimpedance = 100\n"
            "\n[search]\noptreg = 3\nh1 = 0.100000001\nred = 0.5\neps = 0.00100000005\n"
            "lim = 20\nlim1 = 5\nlength_masks = [1, 1]\nimpedance_masks = [0, 1]\n");
}

// Saves a part that was itself read from a part, with a second section that steps the bore from 7
// mm to 3.5 mm, so filling and bores have to survive as well as lengths.
TEST(PartRun, APartSavedAgainGivesItsReport) {
  TempDir dir;
  write_file(dir.file("p.toml"), kBeadPart + "[[section]]\nlength = 2\ninner = 1.6\nouter = 3.5\n");
  const RunResult first =
      run_tran(dir.path(), {"--part", "p.toml", "--save-part", "saved.toml", "--summary"});
  ASSERT_EQ(first.status, 0) << first.err;
  EXPECT_NE(first.out.find("input: connector 7mm (7 mm / 3.04 mm), 50.01 ohm, TE11 cut-off "
                           "19.40 GHz\n"),
            std::string::npos)
      << first.out;
  const RunResult again = run_tran(dir.path(), {"--part", "saved.toml"});
  ASSERT_EQ(again.status, 0) << again.err;
  EXPECT_EQ(again.report, first.report);
  // The saved part spells the material out in numbers instead of the name PTFE. The permittivity
  // 2.08 is a double written to 17 significant digits, enough to read back the same value.
  EXPECT_NE(
      read_file(dir.file("saved.toml")).find("material = { permittivity = 2.0800000000000001"),
      std::string::npos);
}

// The Rexolite bead's own TE11 (27.8 GHz, below the air line's 38.8 GHz) is
// the cut-off every output names: the warning, the picture's mark and the
// tolerance analysis's eccentricity warning.
TEST(PartRun, EveryOutputNamesTheBeadsCutOff) {
  TempDir dir;
  write_file(dir.file("p.toml"),
             read_file(source_dir() + "/examples/rexolite-bead-3.5mm/part.toml"));
  const RunResult run =
      run_tran(dir.path(), {"--part", "p.toml", "--plot", "p.svg", "--tolerance", "0.01,0.01",
                            "--eccentricity", "0.01", "--samples", "20"});
  ASSERT_EQ(run.status, 0) << run.err;
  // The one description of the line is shared by all three checks, so the outputs must agree on
  // its wording as well as on the frequency.
  const std::string line = "line DPAR(1) (filled, er 2.54)";
  // The warning goes to standard error and rounds to one decimal, as the picture does; the
  // tolerance analysis below writes to standard output with three, 27819.242.
  EXPECT_NE(run.err.find("27819.2 MHz, the cut-off of TE11 of " + line), std::string::npos)
      << run.err;
  EXPECT_NE(read_file(dir.file("p.svg")).find("TE11 cut-off, 27819.2 MHz (" + line + ")"),
            std::string::npos);
  EXPECT_NE(run.out.find("above 27819.242 MHz, its cut-off in " + line), std::string::npos)
      << run.out;
}

// The bundled adapter designed: the designed sibling's report byte for byte,
// never worse than the part as drawn, and the saved design run again with
// --part gives the same report.
TEST(PartRun, TheAdapterDesignedGivesTheBundledDesign) {
  TempDir dir;
  write_file(dir.file("part.toml"),
             read_file(source_dir() + "/examples/n-to-3.5mm-adapter/part.toml"));
  const RunResult run = run_tran(
      dir.path(), {"--part", "part.toml", "--design", "--summary", "--save-part", "designed.toml"});
  ASSERT_EQ(run.status, 0) << run.err;
  const std::string report = read_file(dir.file("tran1.dat"));
  // The reference is the report of a sibling example folder, so a change to the design's result
  // also means a new bundled design.
  EXPECT_EQ(report, read_file(source_dir() + "/examples/n-to-3.5mm-adapter-designed/tran1.dat"));
  // Finds the label in the summary, skips its length and reads the two numbers that follow,
  // returning the second, the value in dB. The label must therefore run right up to the numbers.
  // EXPECT is used because a fatal ASSERT is not allowed in a function that returns a value.
  const auto return_loss = [&](const std::string& label) {
    const std::size_t at = run.out.find(label);
    EXPECT_NE(at, std::string::npos) << run.out;
    double magnitude = 0, db = 0;
    std::sscanf(run.out.c_str() + at + label.size(), "%lf %lf", &magnitude, &db);
    return db;
  };
  // A larger return loss is a better match, hence greater or equal: a design that finds no
  // improvement may end level with its start.
  EXPECT_GE(return_loss("worst in band of the design"), return_loss("worst in band at the start"));
  const std::string saved = read_file(dir.file("designed.toml"));
  // With optreg 0 the saved design is analysed as it stands; any search on the second run would
  // move its values and change the report.
  EXPECT_NE(saved.find("optreg = 0"), std::string::npos) << saved;
  // Removed so that the comparison below reads what the second run wrote, not the first run's
  // file.
  fs::remove(dir.file("tran1.dat"));
  const RunResult again = run_tran(dir.path(), {"--part", "designed.toml"});
  ASSERT_EQ(again.status, 0) << again.err;
  EXPECT_EQ(read_file(dir.file("tran1.dat")), report);
}

// A bead whose pin and counterbore are free, designed: the designed bore is
// in the saved part, the summary's bore column and the drawing, and the
// saved part run again with --part gives the same report.
TEST(PartRun, ADesignedBoreReachesEveryOutput) {
  // An N connector at both ends and a free outer on the only section: a bore that differs from the
  // connectors' can come from the design alone, so one number can be followed through all the
  // outputs.
  TempDir dir;
  write_file(dir.file("part.toml"),
             "[band]\nfrom = 100\nto = 18000\nfrequencies = [100, 9000, 18000]\n"
             "[input]\nconnector = \"N\"\n[output]\nconnector = \"N\"\n"
             "[[section]]\nlength = 3\nimpedance = 50\nmaterial = \"PTFE\"\n"
             "free = [\"inner\", \"outer\"]\n");
  const RunResult run =
      run_tran(dir.path(), {"--part", "part.toml", "--design", "--summary", "--save-part",
                            "designed.toml", "--drawing", "part.dxf"});
  ASSERT_EQ(run.status, 0) << run.err;
  const std::string report = read_file(dir.file("tran1.dat"));
  const std::string saved = read_file(dir.file("designed.toml"));
  // The saved part writes its sections before [output], so an "outer = " found after [[section]]
  // and before [output] belongs to the section. If there is none, find gives npos, the largest
  // size_t, and the ASSERT_LT fails before the text is cut.
  const std::size_t section = saved.find("[[section]]");
  const std::size_t outer = saved.find("outer = ", section);
  ASSERT_LT(outer, saved.find("[output]")) << saved;
  // Skips the 8 characters of "outer = "; stod then stops at the first character that is not part
  // of the number.
  const double bore = std::stod(saved.substr(outer + 8));
  EXPECT_GT(std::fabs(bore - 7), 0.01) << saved;  // the design moved it
  char shown[32];
  // The summary and the drawing show four decimals where the saved part has more digits, so the
  // saved value is rounded the same way first: 7.12345678 would be looked for as 7.1235.
  std::snprintf(shown, sizeof shown, "%.4f", bore);
  // The leading newline ties the match to the start of a line, and the row is cut at the next
  // newline, so the same digits elsewhere in the summary do not count.
  const std::size_t row = run.out.find("\nsection 1 ");
  ASSERT_NE(row, std::string::npos) << run.out;
  EXPECT_NE(run.out.substr(row, run.out.find('\n', row + 1) - row).find(shown), std::string::npos)
      << run.out;
  // In DXF text %%c is the diameter sign. Here it is a plain string and not a printf format, so
  // both percent signs are searched for literally.
  EXPECT_NE(read_file(dir.file("part.dxf")).find(std::string("%%c") + shown), std::string::npos);
  fs::remove(dir.file("tran1.dat"));
  const RunResult again = run_tran(dir.path(), {"--part", "designed.toml"});
  ASSERT_EQ(again.status, 0) << again.err;
  EXPECT_EQ(read_file(dir.file("tran1.dat")), report);
}

// What the design cannot do for a part with bores and fillings is one line
// naming the part's file, exit 2, and no report.
TEST(PartRun, GoalsTheDesignOfAPartCannotMeetAreRefusedNamingThePart) {
  // Each row gives the design options and the beginning of the message they must draw; the part is
  // the bundled adapter throughout.
  const struct {
    std::vector<std::string> args;
    std::string says;
  } cases[] = {
      {{"--design=fewest", "--goal", "30"},
       "tran: p.toml: --design=fewest: section 1 is free in its inner diameter only"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.says);
    TempDir dir;
    write_file(dir.file("p.toml"),
               read_file(source_dir() + "/examples/n-to-3.5mm-adapter/part.toml"));
    std::vector<std::string> args = {"--part", "p.toml"};
    args.insert(args.end(), c.args.begin(), c.args.end());
    const RunResult run = run_tran(dir.path(), args);
    EXPECT_EQ(run.status, 2);
    // The message need only begin with the given text, but the count of newlines holds it to a
    // single line.
    EXPECT_EQ(run.err.rfind(c.says, 0), 0u) << run.err;
    EXPECT_EQ(std::count(run.err.begin(), run.err.end(), '\n'), 1) << run.err;
    EXPECT_FALSE(fs::exists(dir.file("tran1.dat")));
  }
}

// Bores stepping twice, from 7 mm to 5 mm to 3.5 mm, every pin free: the
// design's physics meets pins as wide as the next bore on its way (the run
// ended with an uncaught exception). The design is a part: run as saved, it
// walks (a pin wider than the next bore stops that run) and gives the report.
TEST(PartRun, APartWhoseBoresStepTwiceIsDesigned) {
  // The pins shrink along with the bores: 3.04 in 7 mm, 2.2 in 5 mm, 1.52 in 3.5 mm, each close to
  // 50 ohm (59.96 * ln(5 / 2.2) = 49.2). As drawn, each pin is narrower than the next bore (3.04 <
  // 5, 2.2 < 3.5), so the start is valid and wide pins can arise only while the design varies
  // them.
  TempDir dir;
  write_file(dir.file("p.toml"),
             "[band]\nfrom = 100\nto = 18000\nfrequencies = [100, 18000]\n"
             "[input]\nconnector = \"N\"\n[output]\nconnector = \"3.5mm\"\n"
             "[[section]]\nlength = 5.0\ninner = 3.04\nfree = [\"length\", \"inner\"]\n"
             "[[section]]\nlength = 4.0\ninner = 2.2\nouter = 5.0\n"
             "free = [\"length\", \"inner\"]\n"
             "[[section]]\nlength = 4.0\ninner = 1.52\nouter = 3.5\n"
             "free = [\"length\", \"inner\"]\n");
  const RunResult designed =
      run_tran(dir.path(), {"--part", "p.toml", "--design", "--save-part", "saved.toml"});
  ASSERT_EQ(designed.status, 0) << designed.err;
  // Running the saved part is the real check of the final pins: it must succeed by itself and
  // repeat the designed report.
  const RunResult again = run_tran(dir.path(), {"--part", "saved.toml"});
  ASSERT_EQ(again.status, 0) << again.err;
  EXPECT_EQ(again.report, designed.report);
}

}  // namespace
}  // namespace tran::testing
