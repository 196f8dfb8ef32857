// The command line: what each form of argument parses to or which error it
// gives, and what the built program does with whole command lines, down to
// the files it must leave alone.
#include "cli/command_line.h"

#include <gtest/gtest.h>
#include <sys/wait.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <nlohmann/json.hpp>
#include <regex>
#include <set>
#include <sstream>
#include <string>
#include <string_view>
#include <vector>

#include "base/number_text.h"
#include "tests/support/test_support.h"

namespace tran {
namespace {

// The options in one line, only what differs from the defaults.
std::string describe(const Options& o) {
  // The parts come in the fixed order of the checks below, not in the order typed: "--json
  // out.json --sweep 1:2:3" is described as "sweep=... json=out.json". A new option needs its own
  // check here, or a case using it would look like the defaults.
  std::string d;
  // The space goes in only between parts, so options left at their defaults give an empty string,
  // which is what the cases {} and {"--"} expect.
  const auto add = [&](const std::string& part) { d += (d.empty() ? "" : " ") + part; };
  if (o.help) add("help");
  if (o.version) add("version");
  if (o.check) add("check");
  if (o.summary) add("summary");
  if (o.touchstone) add("touchstone=" + *o.touchstone);
  // std::to_string writes a floating value with six decimals, so "+50" is expected back as
  // "reference=50.000000" and "7.5e1" as "75.000000".
  if (o.touchstone_reference) add("reference=" + std::to_string(*o.touchstone_reference));
  if (o.sweep) {
    // The two ends have six decimals and the count has none: "0:1e3:1001" reads
    // "0.000000:1000.000000:1001".
    add("sweep=" + std::to_string(o.sweep->start) + ":" + std::to_string(o.sweep->stop) + ":" +
        std::to_string(o.sweep->points));
  }
  if (o.plot) add("plot=" + *o.plot);
  // Only the field model is shown, since classic is the default: "--check --model=classic" gives
  // just "check".
  if (o.model == ModelKind::field) add("model=field");
  if (o.tolerance) {
    // %g drops trailing zeros and the plus sign, so "0,0.01,+0.03" reads "0,0.01,0.03". The third
    // number appears only when it was given, which keeps "not given" apart from an outer tolerance
    // of 0.
    add(format_text("tolerance=%g,%g", o.tolerance->length, o.tolerance->diameter) +
        (o.tolerance->outer ? format_text(",%g", *o.tolerance->outer) : ""));
  }
  if (o.samples) add("samples=" + std::to_string(*o.samples));
  // Written as an integer so that the largest seed, 18446744073709551615, is compared digit by
  // digit; %g would round it to 1.84467e+19 and hide a seed off by a little.
  if (o.seed) add("seed=" + std::to_string(*o.seed));
  if (o.goal) add(format_text("goal=%g", *o.goal));
  if (o.json) add("json=" + *o.json);
  // The metal's name stands in brackets only when one was chosen by name: "--metal=silver" gives
  // 6.3e+07(silver), while "--conductivity 5.8e7" gives the bare number.
  if (o.conductivity) {
    // %g keeps six significant digits, so sign, point and exponent fit into 32 characters with
    // room to spare.
    char sigma[32];
    std::snprintf(sigma, sizeof sigma, "%g", *o.conductivity);
    add(std::string("conductivity=") + sigma + (o.metal.empty() ? "" : "(" + o.metal + ")"));
  }
  if (o.directory) add("directory=" + *o.directory);
  const ViewRequest& v = o.views;
  if (v.tdr) add("tdr=" + *v.tdr);
  // The option is typed in picoseconds but kept in seconds: 35 is expected back as 3.5e-11s.
  // Printing the unit pins down the conversion as well as the number.
  if (v.rise_time) add(format_text("rise=%gs", *v.rise_time));
  if (v.plot_delay) add("plot-delay");
  if (v.plot_range) add(format_text("range=%g:%g", v.plot_range->first, v.plot_range->second));
  // Typed in MV/m and kept in V/m: 1.5 reads 1.5e+06V/m.
  if (v.breakdown_field) add(format_text("breakdown=%gV/m", *v.breakdown_field));
  return d;
}

// Shared by two tests that read the expected text differently: the first puts "error: " before a
// message, the second expects errors only and compares the bare message.
struct ParseCase {
  // The arguments without the program's name, so an empty list is a plain run. The views point at
  // string literals, which outlive the table; a view of a temporary string would dangle.
  std::vector<std::string_view> args;
  std::string expected;  // describe() of the options, or "error: " and the error
};

// Each case goes through the parser in this process, without starting the program. The parser does
// look at the file system for -C, so the cases count on "." and "/" being folders, /dev/null being
// something else, and no/such/folder being absent from the folder the test runs in.
TEST(CommandLine, ParsesOrNamesTheFirstError) {
  // The whole form is quoted when the number of fields is wrong; a bad field gets a message naming
  // it. The ends must also differ in single precision: floats near 1e9 lie 64 apart, so
  // 1.00000001e9, which is 10 more, rounds to the same value. 1e39 exceeds the largest float,
  // about 3.4e38, and 1e400 even the largest double, yet both must be called out of range and not
  // "not a number".
  const std::string sweep_form = "expected START:STOP:POINTS (MHz, MHz, count), e.g. 1000:3000:201";
  // As with the sweep, this form is quoted for one number or four, while "0.02," has two fields
  // and is told that the second one, '', is not a number.
  const std::string tolerance_form =
      "expected LENGTH_MM,DIAMETER_MM[,OUTER_MM] (mm), e.g. 0.02,0.01";
  // The groups mix accepted lines with refused ones. Limits are tried on both sides: 100001 sweep
  // points pass and 100002 fail, a goal of 100 passes and 100.5 fails. Options may be shortened
  // while the start is unique, so "--sum" works, but "--touch" fits two names and is refused. A
  // repeated file option keeps the last value, whereas two different metals are an error and the
  // same metal twice is not.
  const ParseCase cases[] = {
      {{}, ""},
      {{"--tolerance", "0.02,0.01"}, "tolerance=0.02,0.01"},
      {{"--tolerance=0,0.01,+0.03", "--samples", "20", "--seed", "18446744073709551615", "--goal",
        "25.5"},
       "tolerance=0,0.01,0.03 samples=20 seed=18446744073709551615 goal=25.5"},
      {{"--json", "-", "--tolerance", "0,0"}, "tolerance=0,0 json=-"},
      {{"--json", "out.json", "--sweep", "1:2:3"}, "sweep=1.000000:2.000000:3 json=out.json"},
      {{"--tolerance", "0.02"}, "error: invalid --tolerance '0.02': " + tolerance_form},
      {{"--tolerance", "1,2,3,4"}, "error: invalid --tolerance '1,2,3,4': " + tolerance_form},
      {{"--tolerance", "0.02,"},
       "error: invalid --tolerance '0.02,': DIAMETER_MM '' is not a number"},
      {{"--tolerance", "0.02,abc"},
       "error: invalid --tolerance '0.02,abc': DIAMETER_MM 'abc' is not a number"},
      {{"--tolerance", "nan,0.01"},
       "error: invalid --tolerance 'nan,0.01': LENGTH_MM 'nan' is not a number"},
      {{"--tolerance", "0.01,0.01,-0.01"},
       "error: invalid --tolerance '0.01,0.01,-0.01': OUTER_MM must not be negative"},
      {{"--tolerance", "-0.01,0.01"},
       "error: invalid --tolerance '-0.01,0.01': LENGTH_MM must not be negative"},
      {{"--tolerance"}, "error: option '--tolerance' requires an argument"},
      {{"--tolerance", "0,0", "--samples", "0"},
       "error: invalid --samples '0': expected a whole number from 1 to 1000000"},
      {{"--tolerance", "0,0", "--samples", "1000001"},
       "error: invalid --samples '1000001': expected a whole number from 1 to 1000000"},
      {{"--tolerance", "0,0", "--samples", "1e3"},
       "error: invalid --samples '1e3': expected a whole number from 1 to 1000000"},
      {{"--tolerance", "0,0", "--seed", "-1"},
       "error: invalid --seed '-1': expected a whole number from 0 to 18446744073709551615"},
      {{"--tolerance", "0,0", "--goal", "0"},
       "error: invalid --goal '0': expected a return loss in dB above 0 and at most 100"},
      {{"--tolerance", "0,0", "--goal", "100.5"},
       "error: invalid --goal '100.5': expected a return loss in dB above 0 and at most 100"},
      {{"--tolerance", "0,0", "--goal", "twenty"},
       "error: invalid --goal 'twenty': expected a return loss in dB above 0 and at most 100"},
      {{"--samples", "10"}, "error: --samples needs --tolerance"},
      // The views.
      {{"--tdr", "p.csv", "--rise-time", "35", "--sweep", "0:100:11"},
       "sweep=0.000000:100.000000:11 tdr=p.csv rise=3.5e-11s"},
      {{"--plot", "p.svg", "--plot-delay", "--plot-range=-5:40.5"},
       "plot=p.svg plot-delay range=-5:40.5"},
      {{"--summary", "--breakdown-field", "1.5"}, "summary breakdown=1.5e+06V/m"},
      {{"--tdr="}, "error: option '--tdr' needs a file name"},
      {{"--tdr", "p.csv", "--rise-time", "0"},
       "error: invalid --rise-time '0': expected a positive number of picoseconds, at most 1e9"},
      {{"--plot", "p.svg", "--plot-range", "40"},
       "error: invalid --plot-range '40': expected DB1:DB2 (dB), e.g. 15:40"},
      {{"--plot", "p.svg", "--plot-range", "a:40"},
       "error: invalid --plot-range 'a:40': expected two numbers of dB, e.g. 15:40"},
      {{"--plot", "p.svg", "--plot-range", "40:40"},
       "error: invalid --plot-range '40:40': DB1 must be below DB2"},
      {{"--plot-range", "10:40"}, "error: --plot-range needs --plot"},
      {{"--json", "d.json", "--breakdown-field", "-3"},
       "error: invalid --breakdown-field '-3': expected a positive field strength in MV/m"},
      {{"--breakdown-field", "3"}, "error: --breakdown-field needs --summary or --json"},
      {{"--tdr", "x.svg", "--touchstone", "x.svg"},
       "error: --tdr and --touchstone name the same file"},
      {{"--seed", "10"}, "error: --seed needs --tolerance"},
      {{"--goal", "30"}, "error: --goal needs --summary or --tolerance"},
      {{"--json="}, "error: option '--json' needs a file name, or - for the standard output"},
      {{"--json", "-", "--summary"},
       "error: --json - and --summary would both write the standard output"},
      {{"--check", "--tolerance", "0,0"}, "error: --check does not combine with --tolerance"},
      {{"--check", "--json", "a.json"}, "error: --check does not combine with --json"},
      {{"--json", "tran1.dat"}, "error: --json would overwrite tran1.dat"},
      {{"--json", "a.x", "--plot", "./a.x"}, "error: --json and --plot name the same file"},
      {{"--"}, ""},
      {{"--summary"}, "summary"},
      {{"--sum"}, "summary"},
      {{"-hV"}, "help version"},
      {{"--check", "--model=classic"}, "check"},
      {{"--model", "field", "--summary"}, "summary model=field"},
      {{"--model=field", "--conductivity", "5.8e7"}, "model=field conductivity=5.8e+07"},
      {{"--metal=silver", "--model=field"}, "model=field conductivity=6.3e+07(silver)"},
      {{"--model=field", "--metal", "brass"}, "model=field conductivity=1.62e+07(brass)"},
      {{"--metal", "copper", "--metal", "silver"},
       "error: --metal copper and --metal silver name two metals: give one"},
      {{"--metal=gold", "--metal", "gold", "--model=field"},
       "model=field conductivity=4.1e+07(gold)"},
      {{"--conductivity", "1e7", "--metal", "gold"},
       "error: --metal does not combine with --conductivity"},
      {{"--touchstone=a.s2p", "--summary"}, "summary touchstone=a.s2p"},
      {{"--touchstone", "-a.s2p"}, "touchstone=-a.s2p"},
      {{"--touchstone", "a", "--touchstone", "b"}, "touchstone=b"},
      {{"--touchstone", "a", "--touchstone-reference", "+50"}, "touchstone=a reference=50.000000"},
      {{"--touchstone-ref=7.5e1", "--touchstone", "a"}, "touchstone=a reference=75.000000"},
      {{"--sweep=0:1e3:1001", "--plot", "p.svg"}, "sweep=0.000000:1000.000000:1001 plot=p.svg"},
      {{"--sweep", "1:2:100001", "--summary"}, "summary sweep=1.000000:2.000000:100001"},
      {{"--touchstone", "-", "--plot=-"}, "touchstone=- plot=-"},
      {{"--goal", "25", "--summary"}, "summary goal=25"},
      {{"--summary", "--go=100"}, "summary goal=100"},
      {{"-C", ".", "--summary"}, "summary directory=."},
      {{"-C."}, "directory=."},
      {{"-VC", "."}, "version directory=."},
      {{"--dir=.", "-C", "/"}, "directory=/"},
      {{"-C", ".", "--touchstone", "-"}, "touchstone=- directory=."},

      {{"--bogus"}, "error: unrecognized option '--bogus'"},
      {{"--bogus=1"}, "error: unrecognized option '--bogus=1'"},
      {{"--=x"}, "error: unrecognized option '--=x'"},
      {{"-x"}, "error: invalid option -- 'x'"},
      {{"-hx"}, "error: invalid option -- 'x'"},
      {{"some-file.dat"},
       "error: extra operand 'some-file.dat' (tran reads tran.dat in the current directory)"},
      {{"--summary", "-"},
       "error: extra operand '-' (tran reads tran.dat in the current directory)"},
      {{"--", "--check"},
       "error: extra operand '--check' (tran reads tran.dat in the current directory)"},
      {{"--bogus", "x"}, "error: unrecognized option '--bogus'"},
      {{"--touchstone"}, "error: option '--touchstone' requires an argument"},
      {{"--touchstone="}, "error: option '--touchstone' needs a file name"},
      {{"--touch", "a"},
       "error: option '--touch' is ambiguous; possibilities: '--touchstone' "
       "'--touchstone-reference'"},
      {{"--check=yes"}, "error: option '--check' doesn't allow an argument"},
      {{"--sweep", "1000:2000", "--summary"}, "error: invalid --sweep '1000:2000': " + sweep_form},
      {{"--sweep", "1:2:3:4"}, "error: invalid --sweep '1:2:3:4': " + sweep_form},
      {{"--sweep", "a:2:3"}, "error: invalid --sweep 'a:2:3': START 'a' is not a number"},
      {{"--sweep", "1:inf:3"}, "error: invalid --sweep '1:inf:3': STOP 'inf' is not a number"},
      {{"--sweep", "1:2:3.5"},
       "error: invalid --sweep '1:2:3.5': POINTS '3.5' is not a whole number"},
      {{"--sweep", "1:2:1"}, "error: invalid --sweep '1:2:1': POINTS must be 2 to 100001"},
      {{"--sweep", "1:2:100002"},
       "error: invalid --sweep '1:2:100002': POINTS must be 2 to 100001"},
      {{"--sweep", "2:1:3"}, "error: invalid --sweep '2:1:3': START must be below STOP"},
      {{"--sweep", "5:5:3"}, "error: invalid --sweep '5:5:3': START must be below STOP"},
      {{"--sweep", "-1:1:3"}, "error: invalid --sweep '-1:1:3': START must not be negative"},
      {{"--sweep", "1e9:1.00000001e9:3"},
       "error: invalid --sweep '1e9:1.00000001e9:3': START and STOP are the same "
       "single-precision frequency"},
      {{"--sweep", "0:1e39:3"},
       "error: invalid --sweep '0:1e39:3': STOP is beyond the single-precision range"},
      {{"--sweep", "1e400:2:3"},
       "error: invalid --sweep '1e400:2:3': START is beyond the single-precision range"},
      {{"--sweep", "1:1e400:3"},
       "error: invalid --sweep '1:1e400:3': STOP is beyond the single-precision range"},
      {{"--touchstone", "a", "--touchstone-reference", "0"},
       "error: invalid --touchstone-reference '0': expected a positive number of ohms"},
      {{"--touchstone", "a", "--touchstone-reference", "50ohm"},
       "error: invalid --touchstone-reference '50ohm': expected a positive number of ohms"},
      {{"--touchstone", "a", "--touchstone-reference", "nan"},
       "error: invalid --touchstone-reference 'nan': expected a positive number of ohms"},
      {{"--model", "spice"}, "error: invalid --model 'spice': expected classic or field"},
      {{"--conductivity", "5.8e7"}, "error: --conductivity needs --model field"},
      {{"--metal", "gold", "--model=classic"}, "error: --metal needs --model field"},
      {{"--model=field", "--conductivity", "0"},
       "error: invalid --conductivity '0': expected a positive number of siemens per metre"},
      {{"--model=field", "--conductivity", "inf"},
       "error: invalid --conductivity 'inf': expected a positive number of siemens per metre"},
      {{"--model=field", "--metal", "tin"},
       "error: invalid --metal 'tin': expected copper, silver, gold, aluminium or brass"},
      {{"--model=field", "--metal", "gold", "--conductivity", "1e7"},
       "error: --conductivity does not combine with --metal"},
      {{"-C"}, "error: option requires an argument -- 'C'"},
      {{"--directory"}, "error: option '--directory' requires an argument"},
      {{"-C", ""}, "error: option '-C' needs a folder name"},
      {{"-C", "no/such/folder"}, "error: -C 'no/such/folder': no such folder"},
      {{"-C", "/dev/null"}, "error: -C '/dev/null': not a folder"},
      {{"-C", ".", "--plot", "tran1.dat"}, "error: --plot would overwrite ./tran1.dat"},
      {{"--touchstone-reference=50"}, "error: --touchstone-reference needs --touchstone"},
      {{"--sweep=0:1:2"}, "error: --sweep needs --summary, --touchstone, --plot or --json"},
      {{"--check", "--summary"}, "error: --check does not combine with --summary"},
      {{"--check", "--plot", "p.svg"}, "error: --check does not combine with --plot"},
      {{"--touchstone", "tran1.dat"}, "error: --touchstone would overwrite tran1.dat"},
      {{"--plot", "./tran.dat"}, "error: --plot would overwrite tran.dat"},
      {{"--touchstone", "a.x", "--plot", "./a.x"},
       "error: --touchstone and --plot name the same file"},
  };
  for (const ParseCase& c : cases) {
    // The line as it would be typed, so that a failure names its case; the table has too many rows
    // to find one by its expected text.
    std::string shown;
    for (std::string_view a : c.args) shown.append(" ").append(a);
    SCOPED_TRACE("tran" + shown);
    const CommandLine line = parse_command_line(c.args);
    // An error takes the place of the options, which are not looked at then. The prefix keeps the
    // two kinds of result apart, so a line refused by mistake shows its message in the failure.
    EXPECT_EQ(line.error ? "error: " + line.error->message : describe(line.options), c.expected);
  }
}

// Of two broken rules the message names the same one every time: the views'
// needs, then --check, then what needs --tolerance, the design's goal, the
// Touchstone reference, the field model, --sweep, the files.
TEST(CommandLine, OfTwoBrokenRulesNamesTheSameOne) {
  // Each line breaks at least two rules, and the expected text is the one that must win. File
  // clashes do not all rank alike: --tdr and --plot naming one file is reported before "--samples
  // needs --tolerance", but --plot tran1.dat comes after "--seed needs --tolerance". Moving a
  // check in the parser changes which message users see, and these cases show it.
  const ParseCase cases[] = {
      {{"--check", "--summary", "--rise-time", "5"}, "--rise-time needs --tdr"},
      {{"--check", "--tdr", "x", "--plot-delay"}, "--check does not combine with --tdr"},
      {{"--sweep", "1:2:3", "--samples", "4"}, "--samples needs --tolerance"},
      {{"--tdr", "x.svg", "--plot", "x.svg", "--samples", "3"},
       "--tdr and --plot name the same file"},
      {{"--check", "--sweep", "1:2:3", "--tolerance", "0,0"},
       "--check does not combine with --sweep"},
      {{"--touchstone-reference", "50", "--des=fewest"}, "--design=fewest needs --goal DB"},
      {{"--sweep", "1:2:3", "--metal", "gold"}, "--metal needs --model field"},
      {{"--touchstone-reference", "50", "--metal", "gold"},
       "--touchstone-reference needs --touchstone"},
      {{"--json", "-", "--sweep", "1:2:3", "--plot-range", "1:2"}, "--plot-range needs --plot"},
      {{"--plot", "tran1.dat", "--sweep", "1:2:3", "--seed", "1"}, "--seed needs --tolerance"},
  };
  for (const ParseCase& c : cases) {
    std::string shown;
    for (std::string_view a : c.args) shown.append(" ").append(a);
    SCOPED_TRACE("tran" + shown);
    const CommandLine line = parse_command_line(c.args);
    // ASSERT and not EXPECT, because the next line dereferences the error. A line that parses
    // without one ends the test there, and the cases after it do not run.
    ASSERT_TRUE(line.error);
    EXPECT_EQ(line.error->message, c.expected);
  }
}

// The help of a build with every library, byte for byte (the man page is
// made from it).
TEST(CommandLine, HelpIsTheDocumentedText) {
#if defined(TRAN_HAVE_JSON) && TRAN_HAVE_DESIGN
  // Any change to the help text must be made in help.txt too, down to spaces and line ends. The
  // comparison is compiled only with both libraries in, because the text depends on them.
  EXPECT_EQ(help_text(), testing::read_file(testing::source_dir() + "/tests/cli/data/help.txt"));
#else
  // Reported as skipped, not as passed. The next test also runs in such builds and checks their
  // shorter help piece by piece.
  GTEST_SKIP() << "a build without every library has a shorter help";
#endif
}

// Unlike the comparison with the stored text, this holds in every build: the options that need no
// extra library must be named, the others exactly when they are built in, and no line may be too
// long.
TEST(CommandLine, HelpNamesEveryOptionInLinesOf80Columns) {
  const std::string help = help_text();
  // These must appear whatever the build has. Most are searched with the name of their argument,
  // so a changed placeholder is noticed as well.
  for (const char* option : {"-h, --help",
                             "-V, --version",
                             "--check",
                             "--summary",
                             "--touchstone FILE",
                             "--touchstone-reference OHMS",
                             "--sweep START:STOP:POINTS",
                             "--plot FILE",
                             "--model classic|field",
                             "--tolerance L,D[,O]",
                             "--samples N",
                             "--seed S",
                             "--goal DB",
                             "--conductivity S_PER_M",
                             "--metal NAME",
                             "--save-problem FILE",
                             "-C, --directory DIR",
                             "--drawing FILE",
                             "--round STEP",
                             "--distribution uniform|normal",
                             "--length-tolerance sections|from-face",
                             "--eccentricity MM",
                             "README"}) {
    EXPECT_NE(help.find(option), std::string::npos) << option;
  }
  // Only what this build has; what it left out is named with the reason.
#ifdef TRAN_HAVE_JSON
  const bool json = true;
#else
  // TRAN_HAVE_JSON is tested by being defined at all, while TRAN_HAVE_DESIGN always has a value
  // and is tested by it; the constant gives both the same form for the checks below.
  const bool json = false;
#endif
  // Three of the four entries hang on the one design library, so they appear and vanish together.
  const std::pair<const char*, bool> parts[] = {
      {"--json FILE", json},
      {"--design", TRAN_HAVE_DESIGN != 0},
      {"--start chebyshev|binomial", TRAN_HAVE_DESIGN != 0},
      {"--min-gap MM", TRAN_HAVE_DESIGN != 0}};
  const std::size_t left_out = help.find("Left out of this build");
  // The paragraph must be there exactly when something is missing: with both libraries the search
  // finds nothing and both sides are true, and with either one gone both are false.
  EXPECT_EQ(left_out == std::string::npos, json && TRAN_HAVE_DESIGN) << help;
  for (const auto& [option, built] : parts) {
    // The six spaces in front tie the match to an option's own entry in the list. Without them a
    // mention inside a sentence would count, and an option left out of the build could seem to be
    // offered.
    EXPECT_EQ(help.find(std::string("      ") + option) != std::string::npos, built) << option;
  }
  // The reason for a missing option names the library it needs, and must be absent when the
  // library is there.
  EXPECT_EQ(help.find("--json: nlohmann JSON") != std::string::npos, !json);
  EXPECT_EQ(help.find("NLopt (Debian: libnlopt-dev)") != std::string::npos, !TRAN_HAVE_DESIGN);
  std::size_t start = 0;
  // Cuts the text at its line ends; the length leaves out the line end itself, so a line of
  // exactly 80 characters passes. After each round start is the first character of the next line.
  for (std::size_t end; (end = help.find('\n', start)) != std::string::npos; start = end + 1) {
    EXPECT_LE(end - start, 80u) << help.substr(start, end - start);
  }
  // After the last line end, start equals the size only if nothing follows it. This also shows
  // that the loop measured every line, since a tail without a line end would not have been looked
  // at.
  EXPECT_EQ(start, help.size()) << "the help ends with a line end";
}

// ---- the built program ----------------------------------------------------

namespace fs = std::filesystem;
using testing::RunResult;
using testing::TempDir;

// Every file of a folder with its content.
std::set<std::pair<std::string, std::string>> folder_state(const std::string& dir) {
  // A set, because a directory is listed in no particular order; two states then compare equal
  // whenever names and contents agree.
  std::set<std::pair<std::string, std::string>> state;
  for (const auto& entry : fs::directory_iterator(dir)) {
    // What cannot be read as a file, such as a subfolder, still counts by its name with a fixed
    // marker as content. The listing does not go down into subfolders.
    state.insert({entry.path().filename().string(),
                  testing::read_file_if_exists(entry.path().string()).value_or("<not a file>")});
  }
  return state;
}

// Begins with the line end that closes the message, so a usage error is always "tran: MESSAGE"
// plus this.
const std::string kUsage = "\nTry 'tran --help'.\n";

// One run of the built program in a folder of its own, with everything it may leave behind: exit
// status, both output streams and the files.
struct ProgramCase {
  std::vector<std::string> args;
  int status;
  // Exact; "[...]" stands for any text in between; a regular expression when
  // it starts with "~".
  std::string out;
  // Compared exactly, with neither of the two patterns that the standard output allows.
  std::string err;
  bool untouched;  // tran.dat and the old tran1.dat stay as they are, nothing is added
};

// Starts the real program, so it covers what the parser's cases cannot: exit statuses, which
// stream a text goes to, and whether a run took place. Help, version, --check and usage errors
// must leave the folder alone; --summary and a bare "--" do the run and replace the old report.
TEST(CommandLine, WholeCommandLinesOfTheProgram) {
  const std::string example = testing::source_dir() + "/examples/quarter-wave-50-to-25";
  const ProgramCase cases[] = {
      {{"--help"}, 0, help_text(), "", true},
      {{"-h", "--summary"}, 0, help_text(), "", true},
      {{"-V"}, 0, "~tran [0-9]+\\.[0-9]+\\.[0-9]+\n", "", true},
      {{"--bogus"}, 2, "", "tran: unrecognized option '--bogus'" + kUsage, true},
      {{"--summary", "--bogus"}, 2, "", "tran: unrecognized option '--bogus'" + kUsage, true},
      {{"tran.dat"},
       2,
       "",
       "tran: extra operand 'tran.dat' (tran reads tran.dat in the current directory)" + kUsage,
       true},
      {{"--touchstone"}, 2, "", "tran: option '--touchstone' requires an argument" + kUsage, true},
      {{"--metal", "copper", "--summary"},
       2,
       "",
       "tran: --metal needs --model field" + kUsage,
       true},
      {{"--summary", "--sweep", "3000:1000:5"},
       2,
       "",
       "tran: invalid --sweep '3000:1000:5': START must be below STOP" + kUsage,
       true},
      {{"--check"},
       0,
       "record 1, line 1: OPTREG = 0, [...]no warnings; model: classic\n",
       "",
       true},
      {{"--summary"}, 0, "model: classic\n[...]", "", false},
      {{"--"}, 0, "", "", false},
  };
  // The report stored with the example, which any case that runs the problem must reproduce byte
  // for byte.
  const std::string expected_report = testing::read_file(example + "/tran1.dat");
  for (const ProgramCase& c : cases) {
    std::string shown;
    for (const std::string& a : c.args) shown += " " + a;
    SCOPED_TRACE("tran" + shown);
    // A new folder for each case, so that a report written by one cannot be taken for the result
    // of another.
    TempDir dir;
    fs::copy_file(example + "/tran.dat", dir.file("tran.dat"));
    // The old report holds a text no run would write. Left alone it stays "old", and a run shows
    // by replacing it.
    testing::write_file(dir.file("tran1.dat"), "old\r\n");
    const auto before = folder_state(dir.path());
    const RunResult run = testing::run_tran(dir.path(), c.args);
    EXPECT_EQ(run.status, c.status);
    // substr(1) drops the "~". regex_match wants the whole output to fit, so a second line after
    // the version would fail.
    if (c.out.starts_with("~")) {
      EXPECT_TRUE(std::regex_match(run.out, std::regex(c.out.substr(1)))) << run.out;
    } else if (const std::size_t gap = c.out.find("[...]"); gap != std::string::npos) {
      // The text before the mark must begin the output and the text after it, 5 characters further
      // on, must end it. For "model: classic\n[...]" the second part is empty, which every output
      // ends with, so only the beginning counts.
      EXPECT_TRUE(run.out.starts_with(c.out.substr(0, gap))) << run.out;
      EXPECT_TRUE(run.out.ends_with(c.out.substr(gap + 5))) << run.out;
    } else {
      EXPECT_EQ(run.out, c.out);
    }
    EXPECT_EQ(run.err, c.err);
    if (c.untouched) {
      // Compares names and contents, so a new file is noticed as well as a changed one.
      EXPECT_EQ(folder_state(dir.path()), before);
    } else {
      EXPECT_EQ(run.report, expected_report);
    }
  }
}

// Another name of tran.dat or tran1.dat as an output is refused before
// anything runs, also through a link to a report not written yet.
TEST(CommandLine, OutputsNamingTheRunsFilesByAnotherPathAreRefused) {
  // Comparing the typed names would miss these: an absolute path, a way through "sub/..", symbolic
  // links to the report and to the folder, and a hard link all lead to tran.dat or tran1.dat. The
  // message still has to use the plain name.
  const std::string example = testing::source_dir() + "/examples/quarter-wave-50-to-25";
  struct Case {
    std::string option, target;  // "DIR" in target stands for the folder
    bool report_exists;
    std::string error;
  };
  const Case cases[] = {
      {"--touchstone", "DIR/tran.dat", true, "--touchstone would overwrite tran.dat"},
      {"--plot", "DIR/sub/../tran1.dat", true, "--plot would overwrite tran1.dat"},
      {"--plot", "report-link", true, "--plot would overwrite tran1.dat"},
      {"--touchstone", "hard-link", true, "--touchstone would overwrite tran1.dat"},
      {"--touchstone", "report-link", false, "--touchstone would overwrite tran1.dat"},
      {"--plot", "folder-link/tran.dat", true, "--plot would overwrite tran.dat"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.option + " " + c.target + (c.report_exists ? "" : ", no tran1.dat yet"));
    TempDir dir;
    fs::copy_file(example + "/tran.dat", dir.file("tran.dat"));
    // Must exist for "DIR/sub/../tran1.dat" to be a path the system can follow.
    fs::create_directory(dir.file("sub"));
    // The link is made before its target. In the case without a report it stays dangling, so there
    // is no file to compare with, and only following the link shows that writing through it would
    // create tran1.dat.
    fs::create_symlink("tran1.dat", dir.file("report-link"));
    // Points at the folder itself, so "folder-link/tran.dat" is the very tran.dat of the run.
    fs::create_directory_symlink(".", dir.file("folder-link"));
    if (c.report_exists) {
      testing::write_file(dir.file("tran1.dat"), "old\r\n");
      // A hard link needs an existing file, hence only here. It has no path leading to tran1.dat;
      // only the identity of the file gives it away.
      fs::create_hard_link(dir.file("tran1.dat"), dir.file("hard-link"));
    }
    // Taken after all links are in place and before the run, so that the set-up itself does not
    // count as a change.
    const auto before = folder_state(dir.path());
    std::string target = c.target;
    // The absolute path is known only once the temporary folder exists; 3 is the length of "DIR".
    if (target.starts_with("DIR")) target.replace(0, 3, dir.path());
    // --summary would print something in a run that got going, so the empty output checked below
    // shows that the refusal came first.
    const RunResult run = testing::run_tran(dir.path(), {"--summary", c.option, target});
    EXPECT_EQ(run.status, 2);
    EXPECT_EQ(run.out, "");
    EXPECT_EQ(run.err, "tran: " + c.error + kUsage);
    EXPECT_EQ(folder_state(dir.path()), before);
  }
}

// The folder is empty from the start, without even a tran.dat, so whatever is in it afterwards was
// created by the program.
TEST(CommandLine, UsageErrorAndCheckCreateNoProblemFile) {
  // The first list names its type because the element type of the outer list cannot be deduced
  // from inner braces alone.
  for (const std::vector<std::string>& args :
       {std::vector<std::string>{"--check"}, {"--bogus"}, {"--sweep=1:2:3"}}) {
    TempDir dir;
    const RunResult run = testing::run_tran(dir.path(), args);
    // A missing problem file is a failed check with status 1, while a wrong command line gives 2.
    // "--sweep=1:2:3" is well formed but has no output to serve, so it counts as wrong.
    EXPECT_EQ(run.status, args[0] == "--check" ? 1 : 2) << args[0];
    if (args[0] == "--check") {
      // This message starts with the file's name, not with "tran: ", and has no hint about --help,
      // as the command line itself was right.
      EXPECT_EQ(run.err, "tran.dat: no such file\n");
    }
    EXPECT_TRUE(fs::is_empty(dir.path())) << args[0];
  }
}

// What the options print must arrive whole: a standard output on a full disk
// is an error, while the plain run writes nothing there.
TEST(CommandLine, FullStandardOutputIsAnError) {
  const std::string example = testing::source_dir() + "/examples/quarter-wave-50-to-25";
  // The empty string is the plain run, the one case here that must succeed.
  for (const std::string args : {"--help", "--check", "--summary", ""}) {
    SCOPED_TRACE("tran " + args);
    testing::TempDir dir;
    fs::copy_file(example + "/tran.dat", dir.file("tran.dat"));
    // /dev/full refuses every write as a full disk does. The errors go to a file in the temporary
    // folder, because the cd comes first. The single quotes keep spaces in the two paths from
    // splitting them.
    const std::string command =
        "cd '" + dir.path() + "' && '" + testing::tran_binary() + "' " + args + " >/dev/full 2>err";
    const int status = std::system(command.c_str());
    // std::system returns a wait status, not the exit code. WEXITSTATUS means something only after
    // a normal exit, so a crash has to stop the test here.
    ASSERT_TRUE(WIFEXITED(status));
    const std::string err = testing::read_file(dir.file("err"));
    if (args.empty()) {
      EXPECT_EQ(WEXITSTATUS(status), 0);
      EXPECT_EQ(err, "");
    } else {
      EXPECT_EQ(WEXITSTATUS(status), 1);
      // The system's reason must reach the user. Output is usually buffered, so the failure may
      // show only when the stream is flushed, and a program that does not check that would exit
      // with 0.
      EXPECT_EQ(err, "tran: write error on the standard output: No space left on device\n");
    }
  }
}

// An export to the standard output appends to the stream as it stands: a
// file opened for appending keeps what it held, output of the same run before
// the export stays, and a pipe gets everything in order.
TEST(CommandLine, ExportsToTheStandardOutputAppendToTheStream) {
  const std::string example = testing::source_dir() + "/examples/quarter-wave-50-to-25";
  testing::TempDir dir;
  fs::copy_file(example + "/tran.dat", dir.file("tran.dat"));
  // Runs a line in the folder and expects it to succeed. In a pipe the shell reports the status of
  // the last command, here cat, so a failure of tran in those cases shows only in the content of
  // "out".
  const auto shell = [&](const std::string& line) {
    const std::string command = "cd '" + dir.path() + "' && " + line;
    const int status = std::system(command.c_str());
    EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << line;
  };
  const std::string tran = std::string("'").append(testing::tran_binary()).append("'");
  // Takes each output on its own, from ordinary files, as the pieces from which the expected
  // streams below are put together.
  shell(tran + " --summary >summary && " + tran + " --touchstone t.s2p --plot p.svg");
  const std::string summary = testing::read_file(dir.file("summary"));
  const std::string touchstone = testing::read_file(dir.file("t.s2p"));
  const std::string picture = testing::read_file(dir.file("p.svg"));
  // With an empty summary, the cases that expect it before an export could not tell whether it was
  // kept.
  ASSERT_FALSE(summary.empty());
  struct Case {
    std::string line;  // leaves its standard output in "out"
    std::string expected;
  };
  // Opening /dev/stdout anew on Linux, when it is a regular file, gives a separate position at its
  // start; an export written that way would cut off or overwrite "keep" or the summary. The names
  // -, /dev/stdout and /dev/fd/1 must therefore all write to the open stream. With two exports the
  // Touchstone data comes before the picture.
  const Case cases[] = {
      {"printf 'keep\\n' >out; " + tran + " --touchstone - >>out", "keep\n" + touchstone},
      {"printf 'keep\\n' >out; " + tran + " --touchstone /dev/stdout >>out", "keep\n" + touchstone},
      {tran + " --summary --touchstone /dev/stdout >out", summary + touchstone},
      {tran + " --summary --plot=- | cat >out", summary + picture},
      {tran + " --touchstone - --plot /dev/stdout | cat >out", touchstone + picture},
      {tran + " --touchstone /dev/fd/1 --plot - >out", touchstone + picture},
      {"printf 'keep\\n' >out; " + tran + " --plot /dev/stderr 2>>out", "keep\n" + picture},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.line);
    // Every line first empties "out" with a plain ">", so the cases can share one folder without
    // leftovers from the one before.
    shell(c.line);
    EXPECT_EQ(testing::read_file(dir.file("out")), c.expected);
  }
}

// The JSON document on the standard output is all it holds, and nothing the
// run prints may land in tran.dat or tran1.dat: any other output on that
// stream, by whatever name (also the file it is redirected to), and any
// output to a standard output that is one of the run's files, is a usage
// error that leaves every file as it was.
TEST(CommandLine, TheJsonDocumentOnTheStandardOutputIsAllItHolds) {
  const std::string example = testing::source_dir() + "/examples/quarter-wave-50-to-25";
  const std::string tran = std::string("'").append(testing::tran_binary()).append("'");
  struct Case {
    std::string line;  // run in the folder; its standard error goes to "err"
    std::string error;
  };
  // The cases aimed at tran.dat and tran1.dat use ">>", because with ">" the shell would empty the
  // file before the program could refuse. In the others --json shares its stream with one more
  // output, under the names -, /dev/stdout, /dev/fd/1 or that of the redirected file. In the last,
  // 2>&1 makes the standard error the same stream as the standard output.
  const Case refused[] = {
      {tran + " --json - >>tran.dat", "--json would overwrite tran.dat"},
      {tran + " --json - >>tran1.dat", "--json would overwrite tran1.dat"},
      {tran + " --summary >>tran.dat", "--summary would write tran.dat (the standard output)"},
      {tran + " --tolerance 0,0 >>tran1.dat",
       "--tolerance would write tran1.dat (the standard output)"},
      {tran + " --check >>tran.dat", "--check would write tran.dat (the standard output)"},
      {tran + " --summary --json /dev/stdout >out",
       "--json /dev/stdout and --summary would both write the standard output"},
      {tran + " --json - --touchstone - >out",
       "--json - and --touchstone - would both write the standard output"},
      {tran + " --json - --plot /dev/fd/1 >out",
       "--json - and --plot /dev/fd/1 would both write the standard output"},
      {tran + " --save-problem - --json - >out",
       "--json - and --save-problem - would both write the standard output"},
      {tran + " --json out --summary >out",
       "--json out and --summary would both write the standard output"},
      {tran + " --json - --tdr - >out",
       "--json - and --tdr - would both write the standard output"},
      {tran + " --json - --drawing out.svg >out.svg",
       "--json - and --drawing out.svg would both write the standard output"},
      {"(" + tran + " --json /dev/stderr --plot - 2>&1) >out",
       "--json /dev/stderr and --plot - would both write the standard output"},
  };
  for (const Case& c : refused) {
    SCOPED_TRACE(c.line);
    TempDir dir;
    fs::copy_file(example + "/tran.dat", dir.file("tran.dat"));
    testing::write_file(dir.file("tran1.dat"), "old\r\n");
    // The cases that send their output elsewhere do not create "out"; an empty one lets the check
    // below read it every time.
    testing::write_file(dir.file("out"), "");
    // Set for the whole line, but the 2>&1 inside the brackets of the last case takes precedence
    // for the program there, so its message lands in "out" and not in "err".
    const std::string command = "cd '" + dir.path() + "' && " + c.line + " 2>>err";
    const int status = std::system(command.c_str());
    ASSERT_TRUE(WIFEXITED(status));
    EXPECT_EQ(WEXITSTATUS(status), 2);
    const std::string usage = "tran: " + c.error + kUsage;
    // Read together because the message is in "err" for all cases but the last and in "out" for
    // that one. An exact match of the two joined also shows that no part of a document or summary
    // was written to "out".
    EXPECT_EQ(testing::read_file(dir.file("err")) + testing::read_file(dir.file("out")), usage);
    EXPECT_EQ(testing::read_file(dir.file("tran.dat")), testing::read_file(example + "/tran.dat"));
    EXPECT_EQ(testing::read_file(dir.file("tran1.dat")), "old\r\n");
  }
  // Alone there, the document is the whole stream: the tolerance report is
  // left to it, whatever name the standard output is given by.
  TempDir dir;
  fs::copy_file(example + "/tran.dat", dir.file("tran.dat"));
  // "out" is the file the shell redirects to, so it names the standard output just as the other
  // two do. The redirection empties it again for each round.
  for (const std::string json : {"-", "/dev/stdout", "out"}) {
    SCOPED_TRACE(json);
    std::string command = "cd '" + dir.path() + "' && " + tran;
    command += " --tolerance 0.01,0.01 --json " + json + " >out";
    ASSERT_EQ(std::system(command.c_str()), 0);
    // The parser accepts one document and throws on any text before or after it, so a line of the
    // tolerance report in the stream would fail the test.
    const auto document = nlohmann::json::parse(testing::read_file(dir.file("out")));
    // The figures are not lost by leaving out the printed report: the document has them.
    EXPECT_TRUE(document.contains("tolerance"));
  }
}

// The likely typing mistakes that --check warns about stand at the top of the
// summary, the same lines; a file without them gets none.
TEST(CommandLine, SummaryBeginsWithTheWarningsOfTheCheck) {
  // The parts common to the problems. Each faulty one differs from the last, correct one in a
  // single place, so a warning can come only from that place.
  const std::string head = "0.1 0.5 0.001 10 2\n50 100 1 3 7\n1500\n2000\n2500\n";
  const std::string section = "37.5 1\n70.7 1\n3\n";
  const std::pair<const char*, std::string> cases[] = {
      {"a band typed in GHz", "4 1.5 2.5\n" + head + section},
      {"a reversed band", "4 2500 1500\n" + head + section},
      {"a decimal comma", "4 1500 2500\n" + head + "37,5 1\n70.7 1\n3\n"},
      {"a section on one line, then a comment",
       "4 1500 2500\n" + head + "37.5 1 70.7 1 3 PAR\n70.7 1\n3\n"},
      {"no mistake", "4 1500 2500\n" + head + section},
  };
  for (const auto& [name, problem] : cases) {
    SCOPED_TRACE(name);
    TempDir dir;
    testing::write_file(dir.file("tran.dat"), problem);
    const RunResult checked = testing::run_tran(dir.path(), {"--check"});
    std::string warnings;
    std::istringstream in(checked.out);
    for (std::string line; std::getline(in, line);) {
      // Keeps just the warning lines of the check, in their order, and gives each its line end
      // back, so they can be compared with the beginning of the summary as one text.
      if (line.find(": warning: ") != std::string::npos) warnings += line + "\n";
    }
    // Each mistake must give at least one warning and the correct problem none; otherwise the
    // comparison below could pass with nothing to compare.
    EXPECT_EQ(warnings.empty(), std::string(name) == "no mistake") << checked.out;
    const RunResult run = testing::run_tran(dir.path(), {"--summary"});
    EXPECT_EQ(run.status, 0) << run.err;
    EXPECT_EQ(run.out.substr(0, warnings.size()), warnings);
    // The model line must follow at once, so the summary has no warning that the check did not
    // give, and nothing else in between.
    EXPECT_TRUE(run.out.substr(warnings.size()).starts_with("model: ")) << run.out;
    // Holds for the faulty problems too: without --summary or --check the warnings are not printed
    // at all.
    EXPECT_EQ(testing::run_tran(dir.path()).out, "") << "the plain run stays silent";
  }
}

// -C DIR runs in DIR as if started there, while the exports' paths stay
// those of the folder tran was started in.
TEST(CommandLine, DirectoryOptionRunsThereWithExportsWhereStarted) {
  TempDir start;
  fs::create_directories(start.file("problem"));
  fs::create_directories(start.file("pictures"));
  const std::string example = testing::source_dir() + "/examples/quarter-wave-50-to-25";
  fs::copy_file(example + "/tran.dat", start.file("problem/tran.dat"));
  const std::string tran = std::string("'").append(testing::tran_binary()).append("'");
  // All lines start in the outer folder, which has no tran.dat of its own; only "problem" has one.
  const auto shell = [&](const std::string& line) {
    const std::string command = "cd '" + start.path() + "' && " + line;
    const int status = std::system(command.c_str());
    EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << line;
  };
  // The reference: tran started inside the problem's folder, with its outputs sent one level up so
  // that they lie beside those of the next run.
  shell("cd problem && " + tran + " --summary --touchstone ../in.s2p >../in.txt");
  // The same run by -C from the outer folder. t.s2p and pictures/p.svg are given relative to that
  // folder; taken relative to "problem" they would land there, where no "pictures" exists.
  shell(tran + " -C problem --summary --touchstone t.s2p --plot pictures/p.svg >summary");
  EXPECT_EQ(testing::read_file(start.file("problem/tran1.dat")),
            testing::read_file(example + "/tran1.dat"));
  EXPECT_EQ(testing::read_file(start.file("summary")), testing::read_file(start.file("in.txt")));
  EXPECT_EQ(testing::read_file(start.file("t.s2p")), testing::read_file(start.file("in.s2p")));
  EXPECT_TRUE(fs::exists(start.file("pictures/p.svg")));
  // The report belongs beside the problem, so neither it nor a new problem file may appear where
  // tran was started.
  EXPECT_FALSE(fs::exists(start.file("tran1.dat")));
  EXPECT_FALSE(fs::exists(start.file("tran.dat")));
  // The long form with "=", and with --check in place of a run. The example's tran.dat has 18
  // records, so finding that count shows that the file in "problem" was read.
  shell(tran + " --directory=problem --check >check");
  EXPECT_NE(testing::read_file(start.file("check")).find("tran.dat: 18 records"),
            std::string::npos);
}

}  // namespace
}  // namespace tran
