// The Touchstone file and the SVG picture written after a run: read back by
// readers of their own, against the walk; and the ways writing them fails.
#include "output/exports.h"

#include <gtest/gtest.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <charconv>
#include <cmath>
#include <csignal>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <functional>
#include <set>
#include <sstream>

#include "base/number_text.h"
#include "cli/options.h"
#include "model/renormalisation.h"
#include "plot/vswr_scale.h"
#include "structure/problem_state.h"
#include "structure/response.h"
#include "structure/sweep_frequencies.h"
#include "tests/support/test_support.h"
#include "tests/support/xml_tree.h"
#include "tolerance/tolerance_analysis.h"

namespace tran::testing {
namespace {

namespace fs = std::filesystem;

// Examples are read from the source tree at run time, so a change to a tran.dat under examples/
// changes what the tests below feed the program and may move the numbers they expect.
std::string example(const std::string& name) {
  return read_file(source_dir() + "/examples/" + name + "/tran.dat");
}

// Runs the whole program on `problem`; the problem state then holds the
// final structure, as when the exports are written.
void run_problem(const std::string& problem) {
  // ASSERT_EQ returns from the function it stands in, which is why this helper returns void. The
  // failure is recorded and the calling test then continues.
  const InProcessRun run = run_in_process(problem);
  ASSERT_EQ(run.status, 0) << run.err;
}

struct ExportRun {
  // Starts at a value that no test expects, so a result that was not filled in cannot pass for
  // success.
  int status = -1;
  std::string err;
};

// Takes over `f`: it goes back to the start, reads to the end and closes the file. The caller must
// not use the handle afterwards.
std::string rest_of(std::FILE* f) {
  std::rewind(f);
  std::string text;
  // `ch` is an int because EOF has to stay distinct from the byte values 0 to 255; a char could
  // not hold both.
  for (int ch; (ch = std::fgetc(f)) != EOF;) text += static_cast<char>(ch);
  std::fclose(f);
  return text;
}

// Exports in this process and catches the messages in a temporary file, since write_exports
// reports to a FILE*. The structure comes from the problem state, so run_problem must have been
// called before.
ExportRun run_exports(const Options& options) {
  std::FILE* err = std::tmpfile();
  ExportRun run;
  run.status = write_exports(export_request(options), *make_circuit_model(options.model), err);
  run.err = rest_of(err);
  return run;
}

// The same in a child process that first calls `prepare` (limits, another
// user); status 77 from the child means the preparation was not possible.
ExportRun run_exports_in_child(const Options& options, const std::function<bool()>& prepare) {
  // Opened before the fork so that parent and child share one open file: what the child writes is
  // there for the parent to read back after the child has ended.
  std::FILE* err = std::tmpfile();
  const pid_t pid = ::fork();
  if (pid == 0) {
    // _exit and not exit: the child is a copy of the test process, and a normal exit would run its
    // exit handlers and write out its copied stdio buffers a second time.
    if (!prepare()) ::_exit(77);
    const int status =
        write_exports(export_request(options), *make_circuit_model(options.model), err);
    // _exit does not flush stdio, so without this the message would be lost in the child's buffer
    // and the parent would read an empty text.
    std::fflush(err);
    ::_exit(status);
  }
  int status = 0;
  ::waitpid(pid, &status, 0);
  ExportRun run;
  // An exit gives its own code, a death by signal 128 plus the signal's number, as shells report
  // it: SIGKILL, number 9, gives 137. A crash is thus told apart from the 1 of a failed export and
  // the 77 of a failed preparation.
  run.status = WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
  run.err = rest_of(err);
  return run;
}

// Names of the direct entries, hidden ones included, so a temporary file left behind shows up.
// What lies inside subfolders does not. The set makes comparisons independent of the order in
// which the system lists the folder.
std::set<std::string> listing(const std::string& dir) {
  std::set<std::string> names;
  for (const auto& entry : fs::directory_iterator(dir)) names.insert(entry.path().filename());
  return names;
}

// Compares single precision values by pattern and not by ==, so that 0 and -0 differ. The copy
// through memcpy avoids reading a float through a pointer of another type, which is undefined.
std::uint32_t bits(real v) {
  std::uint32_t b;
  std::memcpy(&b, &v, sizeof b);
  return b;
}

// A reader of Touchstone files of its own: keywords, the option line and the
// data lines, in the order they come; comments left out.
struct Touchstone {
  std::vector<std::string> order;  // "[Keyword]", "#" or "data" (one per run of data lines)
  // A repeated keyword keeps its last value here; the repetition itself still shows in `order`.
  std::map<std::string, std::string> keywords;
  std::string option_line;
  // Tokens stay text, so a test can choose to read them in single precision for comparisons by
  // bits or in double for comparisons within a tolerance.
  std::vector<std::vector<std::string>> data;
  std::vector<std::string> comments;
};

Touchstone read_touchstone(const std::string& text) {
  Touchstone t;
  std::istringstream in(text);
  for (std::string line; std::getline(in, line);) {
    // The comment is cut off before the line is split into words. A line that is all comment then
    // has no tokens and is skipped, and a '[' inside a comment cannot be taken for a keyword.
    if (const std::size_t bang = line.find('!'); bang != std::string::npos) {
      t.comments.push_back(line.substr(bang + 1));
      line.erase(bang);
    }
    std::istringstream words(line);
    std::vector<std::string> tokens;
    for (std::string w; words >> w;) tokens.push_back(w);
    if (tokens.empty()) continue;
    if (line.find('[') != std::string::npos) {
      const std::size_t close = line.find(']');
      // The key keeps its brackets: "[Reference] 50 25" gives the key "[Reference]" and the value
      // "50 25", its words joined by single blanks so that the file's spacing does not matter.
      const std::string key = line.substr(line.find('['), close - line.find('[') + 1);
      std::istringstream rest(line.substr(close + 1));
      std::string value, w;
      while (rest >> w) value += (value.empty() ? "" : " ") + w;
      t.order.push_back(key);
      t.keywords[key] = value;
    } else if (tokens[0] == "#") {
      t.order.push_back("#");
      for (const std::string& w : tokens) t.option_line += (t.option_line.empty() ? "" : " ") + w;
    } else {
      // Adjacent data lines add one entry together. Five rows in a row give a single "data", while
      // a keyword in their midst would give two and break a comparison of the order.
      if (t.order.empty() || t.order.back() != "data") t.order.push_back("data");
      t.data.push_back(tokens);
    }
  }
  return t;
}

real as_real(const std::string& token) {
  char* end = nullptr;
  // strtof rounds the decimal text straight to single precision; reading a double first and
  // narrowing it could round twice and miss the last bit. The check of `end` demands that the
  // whole token was a number.
  const real v = std::strtof(token.c_str(), &end);
  EXPECT_EQ(*end, '\0') << token;
  return v;
}

TEST(TouchstoneExport, OptimisedExampleReadsBackBitForBitAgainstTheWalk) {
  run_problem(example("optimise-50-to-25"));
  TempDir dir;
  Options options;
  // With no single reference asked for, the file is expected in version 2.0 form, which can state
  // a different impedance for each port. The next test sets one and expects the version 1 form
  // without keywords.
  options.touchstone = dir.file("design.s2p");
  const ExportRun run = run_exports(options);
  ASSERT_EQ(run.status, 0);
  EXPECT_EQ(run.err, "");

  const Touchstone t = read_touchstone(read_file(dir.file("design.s2p")));
  // The sequence is compared as a whole, so a keyword that is missing, repeated, added or moved
  // fails the test.
  const std::vector<std::string> order = {"[Version]",
                                          "#",
                                          "[Number of Ports]",
                                          "[Two-Port Data Order]",
                                          "[Number of Frequencies]",
                                          "[Reference]",
                                          "[Network Data]",
                                          "data",
                                          "[End]"};
  EXPECT_EQ(t.order, order);
  EXPECT_EQ(t.keywords.at("[Version]"), "2.0");
  EXPECT_EQ(t.option_line, "# MHz S RI R 50");
  EXPECT_EQ(t.keywords.at("[Number of Ports]"), "2");
  EXPECT_EQ(t.keywords.at("[Two-Port Data Order]"), "21_12");
  EXPECT_EQ(t.keywords.at("[Number of Frequencies]"), "5");
  EXPECT_EQ(t.keywords.at("[Reference]"), "50 25");

  // The expected values are computed from the problem state that the export has just read, at the
  // same listed frequencies. Nothing may run another problem in between.
  const std::vector<real> F = listed_frequencies();
  const std::vector<ResponsePoint> expected =
      response_at(*make_circuit_model(ModelKind::classic), F);
  ASSERT_EQ(t.data.size(), expected.size());
  for (std::size_t k = 0; k < expected.size(); ++k) {
    SCOPED_TRACE(k);
    const std::vector<std::string>& d = t.data[k];
    ASSERT_EQ(d.size(), 9u);
    const TwoPort& s = expected[k].s;
    // The row is the frequency, then real and imaginary part of S11, S21, S12 and S22, the order
    // that "21_12" announces. S21 stands twice because the file must give the same value for both
    // directions of transmission.
    const real want[] = {expected[k].F, s.S11.re, s.S11.im, s.S21.re, s.S21.im,
                         s.S21.re,      s.S21.im, s.S22.re, s.S22.im};
    // Equality of the bits demands that the file's decimals carry enough digits to restore each
    // single precision value exactly.
    for (std::size_t i = 0; i < 9; ++i) EXPECT_EQ(bits(as_real(d[i])), bits(want[i])) << d[i];
  }

  // The comments state the program and the structure, section by section.
  ASSERT_FALSE(t.comments.empty());
  EXPECT_NE(t.comments[0].find("tran"), std::string::npos);
  std::string all;
  for (const std::string& c : t.comments) all += c + "\n";
  EXPECT_NE(all.find("3 sections between R1 = 50 ohm and R2 = 25 ohm"), std::string::npos) << all;
  EXPECT_NE(all.find("DIAM1 = 7 mm"), std::string::npos) << all;
  // A section's row is recognised by its form: a comment that begins with the section's number and
  // has at least two more words. Another comment that begins with 1, 2 or 3 and two words would be
  // taken for a row too, and fail where these are not numbers.
  for (int i = 1; i <= 3; ++i) {
    std::istringstream row;
    bool found = false;
    for (const std::string& c : t.comments) {
      std::istringstream words(c);
      int index = 0;
      std::string length, impedance;
      if (words >> index >> length >> impedance && index == i) {
        // PAR(i) holds the length of section i and DPAR(i) its impedance, both counted from 1.
        EXPECT_EQ(bits(as_real(length)), bits(OPT1.PAR(i)));
        EXPECT_EQ(bits(as_real(impedance)), bits(OPT1.DPAR(i)));
        found = true;
      }
    }
    EXPECT_TRUE(found) << "section " << i;
  }
}

TEST(TouchstoneExport, SingleReferenceFileIsVersionOneRenormalised) {
  run_problem(example("optimise-50-to-25"));
  TempDir dir;
  Options options;
  options.touchstone = dir.file("design.s2p");
  options.touchstone_reference = 50;
  ASSERT_EQ(run_exports(options).status, 0);
  const Touchstone t = read_touchstone(read_file(dir.file("design.s2p")));
  EXPECT_EQ(t.order, (std::vector<std::string>{"#", "data"}));
  EXPECT_EQ(t.option_line, "# MHz S RI R 50");
  const std::vector<ResponsePoint> points =
      response_at(*make_circuit_model(ModelKind::classic), listed_frequencies());
  ASSERT_EQ(t.data.size(), points.size());
  for (std::size_t k = 0; k < points.size(); ++k) {
    const TwoPort& s = points[k].s;
    // The walk's single precision parts are widened to double before the change of reference, so
    // that this calculation adds next to no rounding of its own.
    const std::complex<double> S21(s.S21.re, s.S21.im);
    // From the structure's own references, 50 and 25 ohm, to 50 ohm at both ports. Port 1 keeps
    // its reference, yet all the parameters may change, because a new termination at port 2 is
    // also seen from port 1.
    const SMatrix R =
        renormalise({{s.S11.re, s.S11.im}, S21, S21, {s.S22.re, s.S22.im}}, 50, 25, 50, 50);
    const double want[] = {points[k].F,  R.S11.real(), R.S11.imag(), R.S21.real(), R.S21.imag(),
                           R.S12.real(), R.S12.imag(), R.S22.real(), R.S22.imag()};
    for (std::size_t i = 0; i < 9; ++i) {
      // The S-parameters, at most about 1 in size, must agree to 1e-8. The frequency in column 0
      // runs to thousands of MHz and is allowed 1e4 times as much, 1e-4 MHz.
      EXPECT_NEAR(std::strtod(t.data[k][i].c_str(), nullptr), want[i], 1e-8 * (i == 0 ? 1e4 : 1));
    }
  }
}

TEST(TouchstoneExport, BareStepReferredToEitherLineIsTheMatchedThrough) {
  // No sections at all, just 50 ohm meeting 25 ohm, at 100 and 1000 MHz. Between its own two
  // references this step reflects 25/75, a third.
  run_problem("0 0 0\n0 0 0 0 0\n50 25 0 2 0\n100\n1000\n");
  for (const double reference : {50.0, 25.0}) {
    TempDir dir;
    Options options;
    options.touchstone = dir.file("step.s2p");
    options.touchstone_reference = reference;
    ASSERT_EQ(run_exports(options).status, 0);
    const Touchstone t = read_touchstone(read_file(dir.file("step.s2p")));
    ASSERT_EQ(t.data.size(), 2u);
    for (const auto& d : t.data) {
      // With both ports referred to one impedance a junction without length is a plain through: no
      // reflection, transmission 1 both ways. This has to hold whichever line gives the reference.
      const double want[] = {0, 0, 1, 0, 1, 0, 0, 0};
      // Column 0 is the frequency and is passed over, hence the index i - 1 into the eight
      // expected values. The tolerance of 2e-7 is a little under two steps of single precision at
      // 1.
      for (std::size_t i = 1; i < 9; ++i) {
        EXPECT_NEAR(std::strtod(d[i].c_str(), nullptr), want[i - 1], 2e-7) << reference;
      }
    }
  }
}

TEST(TouchstoneExport, FrequenciesAreSortedOnceEachAndNotNegative) {
  // Listed: 300, -5, 100, 300, -0 (a null record keeps F(5) at 0).
  const std::string problem =
      "0 0 0\n0 0 0 0 0\n50 75 1 5 7\n300\n-5\n100\n300\n-0\n25 1\n60 1\n0\n";
  struct Case {
    std::optional<SweepSpec> sweep;
    std::vector<real> F;
    std::string err;
  };
  // In the listed case -5 is dropped with a message, the second 300 without one, and -0 counts as
  // zero. The last sweep has steps of 0.5: 16777216.5 and 16777217 round to 16777216, and
  // 16777217.5 rounds to 16777218, so two distinct values remain of five and three are left out.
  const Case cases[] = {
      {std::nullopt, {0, 100, 300}, ": 1 negative frequency of tran.dat left out\n"},
      {SweepSpec{0, 3000, 301}, sweep_frequencies({0, 3000, 301}), ""},
      // Single values are 2 apart from 2^24 on.
      {SweepSpec{16777216, 16777218, 5},
       {16777216.0f, 16777218.0f},
       ": 3 of the 5 --sweep points coincide in single precision with the one before and are "
       "left out\n"},
  };
  run_problem(problem);
  for (const Case& c : cases) {
    TempDir dir;
    Options options;
    options.touchstone = dir.file("x.s2p");
    options.sweep = c.sweep;
    const ExportRun run = run_exports(options);
    ASSERT_EQ(run.status, 0);
    // A case without a message must leave the error output wholly empty; otherwise the text names
    // the option and the target before the reason.
    EXPECT_EQ(run.err, c.err.empty() ? "" : "tran: --touchstone " + *options.touchstone + c.err);
    const Touchstone t = read_touchstone(read_file(dir.file("x.s2p")));
    EXPECT_EQ(t.keywords.at("[Number of Frequencies]"), std::to_string(c.F.size()));
    const std::vector<ResponsePoint> points =
        response_at(*make_circuit_model(ModelKind::classic), c.F);
    ASSERT_EQ(t.data.size(), c.F.size());
    for (std::size_t k = 0; k < c.F.size(); ++k) {
      const TwoPort& s = points[k].s;
      const real want[] = {c.F[k],   s.S11.re, s.S11.im, s.S21.re, s.S21.im,
                           s.S21.re, s.S21.im, s.S22.re, s.S22.im};
      // As the bits are compared, the listed -0 has to come out as plain 0: a "-0" in the file
      // would read back with its sign bit set and fail.
      for (std::size_t i = 0; i < 9; ++i) EXPECT_EQ(bits(as_real(t.data[k][i])), bits(want[i]));
    }
  }
}

TEST(TouchstoneExport, NoFrequencyLeftIsAnErrorAndWritesNothing) {
  struct Case {
    std::string problem;
    std::string why;
  };
  // The fourth number of the third record is the count of the frequencies that follow. The first
  // case lists two, both negative, the second none, and the message must tell the two apart.
  const Case cases[] = {
      {"0 0 0\n0 0 0 0 0\n50 75 0 2 0\n-100\n-1\n", "only negative ones"},
      {"0 0 0\n0 0 0 0 0\n50 75 0 0 0\n", "none"},
  };
  for (const Case& c : cases) {
    run_problem(c.problem);
    TempDir dir;
    Options options;
    options.touchstone = dir.file("x.s2p");
    const ExportRun run = run_exports(options);
    EXPECT_EQ(run.status, 1);
    EXPECT_EQ(run.err, "tran: --touchstone " + *options.touchstone +
                           ": no frequency to write (tran.dat lists " + c.why +
                           "); give them with --sweep START:STOP:POINTS\n");
    // The folder was empty before, so this rules out both an empty target and a temporary file
    // left over.
    EXPECT_TRUE(listing(dir.path()).empty());
  }
}

TEST(TouchstoneExport, StructureWithoutAValidReferenceIsAnError) {
  // With both signs turned the reflection is (-75 + 50) / (-75 - 50) = 0.2, the same as from 50 to
  // 75 ohm. The run itself therefore ends with status 0, and the refusal is the export's own.
  run_problem("0 0 0\n0 0 0 0 0\n-50 -75 0 1 0\n100\n");  // the walk works
  TempDir dir;
  Options options;
  options.touchstone = dir.file("x.s2p");
  const ExportRun run = run_exports(options);
  EXPECT_EQ(run.status, 1);
  EXPECT_EQ(run.err, "tran: --touchstone " + *options.touchstone +
                         ": R1 = -50 ohm, R2 = -75 ohm: the reference impedances of a Touchstone "
                         "file must be positive\n");
  EXPECT_TRUE(listing(dir.path()).empty());
}

TEST(ExportFiles, AFaultOfTheWalkEndsThatExportOnly) {
  // Electrical lengths of 2^63 rad and more have no cosine.
  run_problem(example("transition-50-to-75"));
  TempDir dir;
  Options options;
  options.touchstone = dir.file("x.s2p");
  options.plot = dir.file("p.svg");
  // Three points: 0, 5e37 and 1e38 MHz, all within the range of single precision. The first can be
  // evaluated, the others make the electrical lengths far too large; one such point is enough to
  // give up the whole export.
  options.sweep = SweepSpec{0, 1e38, 3};
  const ExportRun run = run_exports(options);
  EXPECT_EQ(run.status, 1);
  // Both lines are expected, the Touchstone one first: the fault in the first export is caught and
  // reported, and the second is still tried.
  EXPECT_EQ(run.err,
            "tran: --touchstone " + *options.touchstone +
                ": the structure cannot be evaluated at these frequencies: cos: TLOSS error\n"
                "tran: --plot " +
                *options.plot +
                ": the structure cannot be evaluated at these frequencies: cos: TLOSS error\n");
  EXPECT_TRUE(listing(dir.path()).empty());
}

// A file under `dir` holding "old" before the export.
const char* kOld = "old content\n";

// `prepare` runs once for each case in the test process. `in_child` runs in a fresh child for each
// of the two exports, so that what it changes cannot reach the other tests.
struct FailureCase {
  const char* name;
  std::function<std::string(const TempDir&)> prepare;  // gives the target path
  std::function<bool()> in_child;                      // run there first; none: in process
  std::string reason;
  bool old_kept;  // the target held kOld and still does
};

TEST(ExportFiles, FailuresToWriteAreOneLineAndLeaveNoFileBehind) {
  const auto drop_to_nobody = [] {
    // Root passes over the permissions of folders, so the case would not fail as wanted. An
    // ordinary user is already stopped by them and needs no change.
    if (::geteuid() != 0) return true;
    // The group goes first: once the user is no longer root, the process may not change its group.
    return ::setgid(65534) == 0 && ::setuid(65534) == 0;
  };
  const FailureCase cases[] = {
      {"folder missing", [](const TempDir& d) { return d.file("missing/x.s2p"); }, nullptr,
       "No such file or directory", false},
      {"target is a folder",
       [](const TempDir& d) {
         fs::create_directory(d.file("x.s2p"));
         return d.file("x.s2p");
       },
       nullptr, "Is a directory", false},
      {"disk full (a link to /dev/full)",
       [](const TempDir& d) {
         // Opening /dev/full succeeds and writing to it fails for want of space, so the error
         // comes only when data is written or flushed. The link itself must survive, as the
         // listing below checks.
         fs::create_symlink("/dev/full", d.file("x.s2p"));
         return d.file("x.s2p");
       },
       nullptr, "No space left on device", false},
      {"existing file nobody may write",
       [](const TempDir& d) {
         write_file(d.file("x.s2p"), kOld);
         // No one has write permission on the file, but the folder remains writable, and there a
         // rename over the target alone would succeed. The test demands that the file's own
         // permissions are respected.
         fs::permissions(d.file("x.s2p"), fs::perms::owner_read | fs::perms::group_read);
         return d.file("x.s2p");
       },
       nullptr, "Permission denied", true},
      {"folder not writable",
       [](const TempDir& d) {
         fs::create_directory(d.file("ro"));
         // Others may pass through the temporary folder, without which the child under its new
         // user could not reach "ro" at all. "ro" itself can be read and entered but not written.
         fs::permissions(d.path(), fs::perms::owner_all | fs::perms::others_exec);
         fs::permissions(d.file("ro"), fs::perms::owner_read | fs::perms::owner_exec |
                                           fs::perms::others_read | fs::perms::others_exec);
         return d.file("ro/x.s2p");
       },
       drop_to_nobody, "Permission denied", false},
      {"disk full while replacing a file",
       [](const TempDir& d) {
         write_file(d.file("x.s2p"), kOld);
         return d.file("x.s2p");
       },
       [] {
         // Writing past the limit raises SIGXFSZ, which ends the process by default. Once it is
         // ignored the write fails with an error instead, and the export can report it.
         std::signal(SIGXFSZ, SIG_IGN);
         // 64 bytes hold the 12 of kOld but not an export, so the failure comes in the middle of
         // the new content. The limit also covers the child's error file, so the message has to
         // fit in it too. It is set in a child because a lowered hard limit cannot in general be
         // raised again.
         const rlimit limit{64, 64};
         return ::setrlimit(RLIMIT_FSIZE, &limit) == 0;
       },
       "File too large", true},
  };
  run_problem(example("transition-50-to-75"));
  for (const FailureCase& c : cases) {
    SCOPED_TRACE(c.name);
    TempDir dir;
    const std::string target = c.prepare(dir);
    // Taken after `prepare`, so the file, link or folder it made counts as present. After a
    // failure the same names must be there, no more and no fewer.
    const std::set<std::string> before = listing(dir.path());
    // Both exports meet the same target in turn. The second relies on the first having left
    // everything as it was.
    for (const bool plot : {false, true}) {
      Options options;
      (plot ? options.plot : options.touchstone) = target;
      const ExportRun run =
          c.in_child ? run_exports_in_child(options, c.in_child) : run_exports(options);
      // GTEST_SKIP leaves the whole test, so the cases after this one are not run either.
      if (run.status == 77) GTEST_SKIP() << "cannot prepare " << c.name;
      EXPECT_EQ(run.status, 1);
      EXPECT_EQ(run.err, "tran: cannot write " + target + ": " + c.reason + "\n");
      EXPECT_EQ(listing(dir.path()), before);
      // The listing above does not look into subfolders, so the folder of the read-only case is
      // examined by itself.
      if (fs::is_directory(dir.file("ro"))) {
        EXPECT_TRUE(listing(dir.file("ro")).empty());
      }
      if (c.old_kept) {
        EXPECT_EQ(read_file(target), kOld);
      }
    }
  }
}

TEST(ExportFiles, TheRunsOwnFilesAreNeverWritten) {
  const std::string problem = example("transition-50-to-75");
  run_problem(problem);
  TempDir dir;
  write_file(dir.file("tran.dat"), problem);
  write_file(dir.file("tran1.dat"), kOld);
  // The link's target is relative to the folder that holds the link, not to the working directory.
  fs::create_symlink("tran1.dat", dir.file("alias.s2p"));
  const fs::path previous = fs::current_path();
  // The names "tran1.dat" and "./tran.dat" are resolved against the working directory, which
  // belongs to the whole process. The checks in the loop are EXPECT and not ASSERT, so that a
  // failure still reaches the line that restores it before the temporary folder goes.
  fs::current_path(dir.path());
  // The same files named plainly, with a leading "./" and through a link: comparing the text of
  // the names would miss the last two. The second member is the name that the message must give.
  const std::pair<std::string, std::string> cases[] = {
      {"tran1.dat", "tran1.dat"}, {"./tran.dat", "tran.dat"}, {dir.file("alias.s2p"), "tran1.dat"}};
  for (const auto& [target, name] : cases) {
    for (const bool plot : {false, true}) {
      Options options;
      (plot ? options.plot : options.touchstone) = target;
      const ExportRun run = run_exports(options);
      EXPECT_EQ(run.status, 1);
      EXPECT_EQ(run.err,
                format_text("tran: %s %s: that is %s, which the exports never write\n",
                            plot ? "--plot" : "--touchstone", target.c_str(), name.c_str()));
    }
  }
  fs::current_path(previous);
  EXPECT_EQ(read_file(dir.file("tran.dat")), problem);
  EXPECT_EQ(read_file(dir.file("tran1.dat")), kOld);
}

TEST(ExportFiles, WrittenWholeKeepingPermissionsAndLinks) {
  run_problem(example("transition-50-to-75"));
  TempDir dir;
  write_file(dir.file("kept.s2p"), kOld);
  // Permissions 0640, which a newly created file would not normally get, so the check after the
  // export shows that they were carried over.
  fs::permissions(dir.file("kept.s2p"),
                  fs::perms::owner_read | fs::perms::owner_write | fs::perms::group_read);
  write_file(dir.file("pointed.s2p"), kOld);
  fs::create_symlink("pointed.s2p", dir.file("link.s2p"));
  // The link points to a file that does not exist yet. The export has to create made.s2p and leave
  // the link a link.
  fs::create_symlink("made.s2p", dir.file("dangling.s2p"));
  // The longest name a file may have: the temporary name must be shorter.
  const std::string longest(255, 'n');
  // /dev/null stands for targets that are no regular files: they must be written to directly,
  // since there is nothing to replace by a finished file.
  for (const std::string& target :
       {dir.file("kept.s2p"), dir.file("link.s2p"), std::string("/dev/null"), dir.file("new.s2p"),
        dir.file("dangling.s2p"), dir.file(longest)}) {
    SCOPED_TRACE(target);
    Options options;
    options.touchstone = target;
    const ExportRun run = run_exports(options);
    EXPECT_EQ(run.status, 0);
    EXPECT_EQ(run.err, "");
  }
  EXPECT_EQ(fs::status(dir.file("kept.s2p")).permissions(),
            fs::perms::owner_read | fs::perms::owner_write | fs::perms::group_read);
  EXPECT_TRUE(fs::is_symlink(dir.file("link.s2p")));
  // Every target gets the same structure and options, so one file serves as the measure for the
  // others. Byte equality also means that the content may not depend on the target's name.
  const std::string written = read_file(dir.file("new.s2p"));
  EXPECT_EQ(read_file(dir.file("kept.s2p")), written);
  EXPECT_EQ(read_file(dir.file("pointed.s2p")), written);
  EXPECT_TRUE(fs::is_symlink(dir.file("dangling.s2p")));
  EXPECT_EQ(read_file(dir.file("made.s2p")), written);
  EXPECT_EQ(read_file(dir.file(longest)), written);
  EXPECT_EQ(listing(dir.path()),
            (std::set<std::string>{"dangling.s2p", "kept.s2p", "link.s2p", "made.s2p", "new.s2p",
                                   "pointed.s2p", longest}));
}

// The picture.

std::vector<const XmlElement*> with_class(const XmlElement& root, const std::string& name) {
  // The whole attribute is compared, so an element with several classes is not found by one of
  // them. The pointers lead into `root`, which must outlive the result.
  return root.find_all([&](const XmlElement& e) { return e.attribute("class") == name; });
}

// Counts words parted by white space, so each point must be written as "x,y" without a blank after
// the comma.
std::size_t point_count(const XmlElement& polyline) {
  std::istringstream in(polyline.attribute("points"));
  std::size_t n = 0;
  for (std::string pair; in >> pair;) ++n;
  return n;
}

// `pattern` must take exactly one double. The result is cut at 63 characters.
std::string fixed(const char* pattern, double v) {
  char text[64];
  std::snprintf(text, sizeof text, pattern, v);
  return text;
}

TEST(PlotExport, PictureOfTheOptimisedExampleHasItsParts) {
  run_problem(example("optimise-50-to-25"));  // band 1500..2500 MHz, DIAM1 = 7 mm
  TempDir dir;
  Options options;
  options.plot = dir.file("design.svg");
  const ExportRun run = run_exports(options);
  ASSERT_EQ(run.status, 0);
  EXPECT_EQ(run.err, "");
  const std::string svg = read_file(dir.file("design.svg"));
  const XmlElement root = parse_xml(svg);

  EXPECT_EQ(root.name, "svg");
  EXPECT_EQ(root.attribute("xmlns"), "http://www.w3.org/2000/svg");
  // Self-contained: no scripts, no links, no references but to its own parts.
  root.visit([](const XmlElement& e) {
    EXPECT_NE(e.name, "script");
    EXPECT_NE(e.name, "image");
    EXPECT_NE(e.name, "foreignObject");
    EXPECT_NE(e.name, "style");
    for (const auto& [key, value] : e.attributes) {
      EXPECT_EQ(key.find("href"), std::string::npos) << key;
      // Looks for the prefix "on", that of event attributes such as onload, which would carry
      // script without a script element.
      EXPECT_EQ(key.rfind("on", 0), std::string::npos) << key;
      if (value.find("url(") != std::string::npos) {
        // References to parts of the same document, such as url(#id), are allowed; any other url(
        // would make the picture depend on something outside it.
        EXPECT_EQ(value.rfind("url(#", 0), 0u) << value;
      }
    }
  });

  const auto curve = with_class(root, "return-loss");
  ASSERT_EQ(curve.size(), 1u);
  EXPECT_EQ(point_count(*curve[0]), 1001u);
  const auto band = with_class(root, "band");
  ASSERT_FALSE(band.empty());
  EXPECT_EQ(band[0]->name, "rect");  // the shaded band
  const auto objective = with_class(root, "objective-points");
  ASSERT_EQ(objective.size(), 1u);
  EXPECT_EQ(objective[0]->children.size(), 6u);

  // The picture's sweep: 1001 points over 1250..2750 MHz. Its worst in band
  // is the summary's: the worst of 1001 points over the band 1500..2500 MHz
  // (the six objective points are among them), found here from the walk.
  const std::vector<ResponsePoint> sweep =
      response_at(*make_circuit_model(ModelKind::classic), sweep_frequencies({1250, 2750, 1001}));
  // Starting at -1 makes the first point count even with a reflection of 0. The strict comparison
  // below keeps the lowest frequency when several are equally bad.
  double worst = -1, at = 0;
  for (const ResponsePoint& p : response_at(*make_circuit_model(ModelKind::classic),
                                            sweep_frequencies({1500, 2500, 1001}))) {
    // The magnitude is formed in double and rounded to single before it is compared, so values
    // that differ by less than single precision shows count as equal and the earlier frequency
    // stays.
    const double m = static_cast<real>(std::hypot(double{p.s.S11.re}, double{p.s.S11.im}));
    if (m > worst) {
      worst = m;
      at = p.F;
    }
  }
  EXPECT_EQ(at, 1860);  // as the README's summary of this example shows
  const auto label = with_class(root, "worst");
  ASSERT_EQ(label.size(), 1u);
  const std::string text = label[0]->all_text();
  EXPECT_NE(text.find("Worst in band"), std::string::npos) << text;
  // Return loss and VSWR both follow from the one worst magnitude: 0.01 would give 40.00 dB and
  // 1.01 / 0.99 = 1.020.
  EXPECT_NE(text.find("return loss " + fixed("%.2f", -20 * std::log10(worst)) + " dB"),
            std::string::npos)
      << text;
  EXPECT_NE(text.find("VSWR " + fixed("%.3f", (1 + worst) / (1 - worst))), std::string::npos)
      << text;
  // to_chars gives the shortest text that reads back as the same single value and writes no
  // terminator; the last byte is kept free for it.
  char shortest[32];
  *std::to_chars(shortest, shortest + 31, static_cast<real>(at)).ptr = '\0';
  EXPECT_NE(text.find(std::string("at ") + shortest + " MHz"), std::string::npos) << text;

  // The Smith chart's trace, its band part emphasised; the in-band |S11| is
  // below 0.02, so the centre is also shown magnified.
  EXPECT_EQ(with_class(root, "smith-grid").size(), 1u);
  // The picture's sweep has steps of 1.5 MHz from 1250, so the band holds the points 1500.5 to
  // 2499.5, 667 of them. The emphasised trace is expected to have just these, with no points added
  // at the band's ends.
  const std::size_t in_band = static_cast<std::size_t>(
      std::count_if(sweep.begin(), sweep.end(),
                    [](const ResponsePoint& p) { return p.F >= 1500 && p.F <= 2500; }));
  for (const char* trace : {"smith-trace", "smith-zoom-trace"}) {
    SCOPED_TRACE(trace);
    const auto group = with_class(root, trace);
    ASSERT_EQ(group.size(), 1u);
    const auto runs = with_class(*group[0], "band");
    ASSERT_EQ(runs.size(), 1u);
    EXPECT_EQ(point_count(*runs[0]), in_band);
    // The group's first child must be the trace over the whole sweep.
    EXPECT_EQ(point_count(group[0]->children.at(0)), sweep.size());
  }

  const std::string title =
      root.find_all([](const XmlElement& e) { return e.name == "title"; }).at(0)->text;
  EXPECT_EQ(title, "Coaxial transition: 3 sections, 50 \xCE\xA9 to 25 \xCE\xA9, DIAM1 = 7 mm");
  const auto table = with_class(root, "sections");
  ASSERT_EQ(table.size(), 1u);
  const std::string cells = table[0]->all_text();
  for (int i = 1; i <= 3; ++i) {
    EXPECT_NE(cells.find(fixed("%.4f", double{OPT1.PAR(i)})), std::string::npos) << cells;
    // The inner diameter follows from Z = 60 ln(D / d), so d = D exp(-Z / 60): with D = 7 mm, 50
    // ohm would give 3.0422 mm.
    EXPECT_NE(cells.find(fixed("%.4f", 7 * std::exp(-double{OPT1.DPAR(i)} / 60))),
              std::string::npos)
        << cells;
  }
}

// The worst's heading by how much of the band the sweep shows, and a return
// loss off the scale drawn at the axis' top, with a note: by default the
// axis reaches 20 dB beyond the worst or the goal (rounded up to 10 dB), or
// the --plot-range asked for.
TEST(PlotExport, WorstOfPartOfTheBandAndReturnLossOffScale) {
  struct Case {
    std::string problem;
    std::optional<SweepSpec> sweep;
    // An empty `note` means that there must be none, while an empty `top_tick` leaves the axis
    // unchecked.
    std::string heading, note, top_tick;
    std::optional<std::pair<double, double>> range = std::nullopt;
    double goal = 20;
  };
  // The axis' top as worked out in these cases: 37.35 + 20 = 57.35 becomes 60; with the goal at 45
  // dB it is 45 + 20 = 65, which becomes 70. A range asked for is taken as it is, and then the
  // points below its lower end count in the note as well.
  const Case cases[] = {
      {example("optimise-50-to-25"), SweepSpec{1800, 2000, 11},
       "Worst of the points shown in the band", "", ""},
      {example("optimise-50-to-25"), SweepSpec{1000, 3000, 11}, "Worst in band", "", ""},
      // A perfect match: above any finite axis.
      {"0 1000 2000\n0 0 0 0 0\n50 50 0 1 0\n1500\n", std::nullopt, "Worst in band",
       "every point above 100 dB (drawn at 100 dB)", "100"},
      // Worst 37.35 dB: the axis to 60 dB, the nulls above it.
      {example("optimise-50-to-25"), SweepSpec{1000, 3000, 201}, "Worst in band",
       "1 of 201 points above 60 dB (drawn at 60 dB)", "60"},
      // The goal higher than the worst: 20 dB beyond the goal.
      {example("optimise-50-to-25"), SweepSpec{1000, 3000, 201}, "Worst in band", "", "70",
       std::nullopt, 45},
      {example("optimise-50-to-25"), SweepSpec{1000, 3000, 201}, "Worst in band",
       "76 of 201 points outside 15 to 40 dB (drawn at its ends)", "40",
       std::pair<double, double>{15, 40}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.heading + " " + c.note);
    run_problem(c.problem);
    TempDir dir;
    Options options;
    options.plot = dir.file("p.svg");
    options.sweep = c.sweep;
    options.views.plot_range = c.range;
    options.goal = c.goal;
    ASSERT_EQ(run_exports(options).status, 0);
    const XmlElement root = parse_xml(read_file(dir.file("p.svg")));
    const auto label = with_class(root, "worst");
    ASSERT_EQ(label.size(), 1u);
    // The heading is found by its place, the third child of the label, so a part added before it
    // moves it.
    EXPECT_EQ(label[0]->children.at(2).text, c.heading);
    const auto note = with_class(root, "off-scale");
    EXPECT_EQ(note.empty() ? "" : note[0]->text, c.note);
    if (!c.top_tick.empty()) {
      const auto axes = with_class(root, "axes");
      ASSERT_EQ(axes.size(), 1u);
      std::string last;
      // The labels looked at are those aligned at their end. The last in document order is taken
      // for the top, so they must be written from the lowest value up.
      for (const XmlElement& e : axes[0]->children) {
        if (e.name == "text" && e.attribute("text-anchor") == "end") last = e.text;
      }
      EXPECT_EQ(last, c.top_tick);
    }
  }
}

// The insertion-loss panel whenever the structure has conductor loss, the
// group delay's panel with --plot-delay, each a curve of the sweep's points;
// the VSWR scale at the return loss of each ratio.
TEST(PlotExport, PanelsOfTheLossAndTheDelay) {
  // These cases run the program on a command line, so the options' parsing is covered too. The
  // "field" model alone shows no loss panel; it takes a metal or a conductivity as well.
  const struct {
    std::vector<std::string> args;
    bool loss, delay;
  } cases[] = {
      {{}, false, false},
      {{"--model", "field"}, false, false},
      {{"--model", "field", "--metal", "brass"}, true, false},
      {{"--plot-delay"}, false, true},
      {{"--model", "field", "--conductivity", "5.8e7", "--plot-delay"}, true, true},
  };
  for (const auto& c : cases) {
    TempDir dir;
    write_file(dir.file("tran.dat"), example("two-section-50-to-100"));
    std::vector<std::string> args = c.args;
    args.insert(args.end(), {"--plot", "p.svg", "--sweep", "1000:3000:301"});
    const RunResult run = run_tran(dir.path(), args);
    ASSERT_EQ(run.status, 0) << run.err;
    const XmlElement root = parse_xml(read_file(dir.file("p.svg")));
    for (const auto& [name, wanted] :
         {std::pair{"insertion-loss", c.loss}, std::pair{"group-delay", c.delay}}) {
      const auto panel = with_class(root, name);
      // A panel that is not wanted must be absent, not merely empty.
      ASSERT_EQ(panel.size(), wanted ? 1u : 0u) << name;
      if (!wanted) continue;
      const auto curve =
          panel[0]->find_all([](const XmlElement& e) { return e.name == "polyline"; });
      ASSERT_EQ(curve.size(), 1u) << name;
      EXPECT_EQ(point_count(*curve[0]), 301u) << name;
    }
  }
  // A ratio s reflects (s - 1) / (s + 1): 2 gives 1/3, hence 9.5424 dB, and 1.2 gives 0.2 / 2.2,
  // hence 20.8279 dB.
  EXPECT_NEAR(vswr_return_loss(2), 9.5424, 1e-4);
  EXPECT_NEAR(vswr_return_loss(1.2), 20.8279, 1e-4);
}

TEST(PlotExport, SweepGivesTheCurvesPoints) {
  run_problem(example("transition-50-to-75"));
  TempDir dir;
  Options options;
  options.plot = dir.file("p.svg");
  options.sweep = SweepSpec{0, 3000, 301};
  ASSERT_EQ(run_exports(options).status, 0);
  const XmlElement root = parse_xml(read_file(dir.file("p.svg")));
  EXPECT_EQ(point_count(*with_class(root, "return-loss").at(0)), 301u);
}

TEST(PlotExport, NothingToDrawOverIsAnErrorWhileTheOtherExportIsWritten) {
  // No band and a single listed frequency: no range for the picture.
  run_problem("0 0 0\n0 0 0 0 0\n50 75 0 1 0\n100\n");
  TempDir dir;
  Options options;
  options.plot = dir.file("p.svg");
  options.touchstone = dir.file("x.s2p");
  const ExportRun run = run_exports(options);
  // One failed export is enough for status 1, although the Touchstone file, for which the single
  // frequency suffices, is written.
  EXPECT_EQ(run.status, 1);
  EXPECT_EQ(run.err.find("tran: --plot " + *options.plot + ": no band"), 0u) << run.err;
  EXPECT_NE(run.err.find("--sweep"), std::string::npos);
  // Exactly one line: the export that succeeded must say nothing.
  EXPECT_EQ(std::count(run.err.begin(), run.err.end(), '\n'), 1);
  EXPECT_EQ(listing(dir.path()), std::set<std::string>{"x.s2p"});
}

TEST(PlotExport, ToleranceAddsTheSpreadTheWorstSampleTheGoalAndTheCosts) {
  run_problem(example("optimise-50-to-25"));  // 3 sections, band 1500..2500 MHz
  ToleranceRequest request;
  // All three tolerances are equal, which lets the check of the outer diameter further down write
  // 0.02 without asking which of them applies.
  request.tolerance = {0.02, 0.02, 0.02};
  request.samples = 100;
  request.goal_db = 33;
  const ToleranceAnalysis a = analyse_tolerances(problem_structure(), ModelKind::classic,
                                                 band_sweep_frequencies(), request, 2, true);
  TempDir dir;
  Options options;
  options.plot = dir.file("p.svg");
  std::FILE* err = std::tmpfile();
  ASSERT_EQ(
      write_exports(export_request(options), *make_circuit_model(ModelKind::classic), err, &a), 0);
  EXPECT_EQ(rest_of(err), "");
  const XmlElement root = parse_xml(read_file(dir.file("p.svg")));

  // The band between the percentiles: the upper edge over the band, then the
  // lower one back, never crossing (px grow downwards).
  const auto spread = with_class(root, "tolerance-spread");
  ASSERT_EQ(spread.size(), 1u);
  std::istringstream in(spread[0]->attribute("points"));
  std::vector<double> y;
  for (std::string pair; in >> pair;) y.push_back(std::stod(pair.substr(pair.find(',') + 1)));
  ASSERT_EQ(y.size(), 2 * 1001u);
  // The outline runs along the upper edge and returns along the lower, so entries k and 2001 - k
  // lie at the same frequency: 0 pairs with 2001, 1000 with 1001. The upper edge must have the
  // smaller or equal y.
  for (std::size_t k = 0; k < 1001; ++k) EXPECT_LE(y[k], y[2 * 1001 - 1 - k]) << k;
  const auto worst = with_class(root, "tolerance-worst");
  ASSERT_EQ(worst.size(), 1u);
  EXPECT_EQ(point_count(*worst[0]), 1001u);
  const auto goal = with_class(root, "goal");
  ASSERT_EQ(goal.size(), 1u);
  // Equal heights at both ends: the goal is a level line.
  EXPECT_EQ(goal[0]->attribute("y1"), goal[0]->attribute("y2"));

  // Every section's two costs in the table, as the analysis has them.
  const auto table = with_class(root, "sections");
  ASSERT_EQ(table.size(), 1u);
  std::set<std::string> cells;
  for (const auto& child : table[0]->children) cells.insert(child.text);
  EXPECT_TRUE(cells.count("cost length (dB)"));
  // Two dimensions for each of the three sections and the one outer diameter make seven.
  ASSERT_EQ(a.sensitivities.size(), 7u);
  for (const Sensitivity& s : a.sensitivities) {
    // A cost is the return loss lost at the worst: a nominal 37.35 dB that falls to 36.00 dB costs
    // 1.35.
    const std::string cost = fixed("%.2f", a.nominal.return_loss - s.worst.return_loss);
    if (s.value.kind == DimensionKind::outer_diameter) {
      // The sign is printed in either direction, as +0.02 or -0.02, and the whole sentence has to
      // be one cell's text, because the set is searched for exact matches.
      EXPECT_TRUE(
          cells.count(fixed("outer diameter at %+g mm: costs ", s.sign * 0.02) + cost + " dB"));
    } else {
      EXPECT_TRUE(cells.count(cost)) << dimension_name(s.value) << " " << cost;
    }
  }
}

// The README's picture is the program's picture of its example as it draws
// it now (docs/make-plot-example.sh makes both files again).
TEST(PlotExport, TheReadmesPictureIsTheCurrentOne) {
  TempDir dir;
  write_file(dir.file("tran.dat"), example("optimise-50-to-25"));
  const RunResult run = run_tran(dir.path(), {"--plot", "plot.svg"});
  ASSERT_EQ(run.status, 0) << run.err;
  // Compared byte for byte. EXPECT_TRUE keeps a failure from printing both pictures in full, as
  // EXPECT_EQ would.
  EXPECT_TRUE(read_file(dir.file("plot.svg")) == read_file(source_dir() + "/docs/plot-example.svg"))
      << "docs/plot-example.svg is not what tran draws now: run bash docs/make-plot-example.sh";
}

TEST(PlotExport, RendersWithRsvgConvert) {
  // The shell's `command -v` fails when the program is not found; the test then counts as skipped,
  // not failed.
  if (std::system("command -v rsvg-convert >/dev/null 2>&1") != 0) {
    GTEST_SKIP() << "rsvg-convert not installed";
  }
  run_problem(example("optimise-50-to-25"));
  TempDir dir;
  Options options;
  options.plot = dir.file("p.svg");
  ASSERT_EQ(run_exports(options).status, 0);
  const std::string command =
      "rsvg-convert -o '" + dir.file("p.png") + "' '" + dir.file("p.svg") + "' 2>&1";
  ASSERT_EQ(std::system(command.c_str()), 0);
  // A PNG file begins with a byte that is not text, followed by the letters PNG, hence the start
  // at 1.
  EXPECT_EQ(read_file(dir.file("p.png")).substr(1, 3), "PNG");
}

}  // namespace
}  // namespace tran::testing
