// The design mode run by the built program: its worst in band against the
// equal-ripple bound (closed form) and against a dense sweep of the exact
// walk, the guarantees (never worse than the start, masks and limits kept,
// the same bytes on every run and any number of threads), the saved problem
// that reproduces the report, and the refusals.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdio>
#include <numbers>
#include <regex>
#include <sstream>
#include <string>
#include <vector>

#include "tests/support/test_support.h"

namespace tran::testing {
namespace {

struct Problem {
  int optreg = 4;
  double fmin = 0, fmax = 0;
  double R1 = 50, R2 = 50;
  int sections = 0;
  double diameter = 0;
  std::vector<double> lengths, impedances;
  std::vector<int> length_masks, impedance_masks;  // empty: all 1
};

std::string text_of(const Problem& p) {
  std::ostringstream t;
  t.precision(9);
  t << p.optreg << ' ' << p.fmin << ' ' << p.fmax << "\n0.1 0.5 0.01 20 5\n"
    << p.R1 << ' ' << p.R2 << ' ' << p.sections << " 2 " << p.diameter << '\n'
    << p.fmin << '\n'
    << p.fmax << '\n';
  for (int i = 0; i < p.sections; ++i) {
    const int lm = p.length_masks.empty() ? 1 : p.length_masks[i];
    const int zm = p.impedance_masks.empty() ? 1 : p.impedance_masks[i];
    t << p.lengths[i] << ' ' << lm << '\n' << p.impedances[i] << ' ' << zm << "\n0\n";
  }
  return t.str();
}

// Quarter-wave sections at the band's centre (wave speed 3e8 m/s) with
// impedances stepping evenly in their logarithm: a plain engineer's start.
Problem problem(int n, double R1, double R2, double fmin, double fmax, double diameter) {
  Problem p;
  p.fmin = fmin;
  p.fmax = fmax;
  p.R1 = R1;
  p.R2 = R2;
  p.sections = n;
  p.diameter = diameter;
  for (int i = 1; i <= n; ++i) {
    p.lengths.push_back(75000 / ((fmin + fmax) / 2));
    p.impedances.push_back(R1 * std::pow(R2 / R1, i / (n + 1.0)));
  }
  return p;
}

// The equal-ripple bound of n commensurate sections, in dB of return loss,
// from the Chebyshev polynomial written out here again.
double bound_db(int n, double R1, double R2, double fmin, double fmax) {
  const double R = R2 / R1;
  const double theta_m = std::numbers::pi / 2 * fmin / ((fmin + fmax) / 2);
  const double x = 1 / std::cos(theta_m);
  const double T = std::cosh(n * std::acosh(x));
  const double k2 = (R - 1) * (R - 1) / (4 * R) / (T * T);
  return -10 * std::log10(k2 / (1 + k2));
}

// The return loss (dB) of a row of the summary's band table.
double row_db(const std::string& summary, const std::string& label) {
  const std::regex row(label + R"( +([0-9.]+) +([0-9.]+|inf) )");
  std::smatch m;
  if (!std::regex_search(summary, m, row)) {
    ADD_FAILURE() << "no row '" << label << "' in\n" << summary;
    return NAN;
  }
  return m[2] == "inf" ? INFINITY : std::stod(m[2]);
}

// The largest |S11| of a Touchstone 2.0 file (S11 as the first two numbers
// after the frequency).
double touchstone_worst(const std::string& text) {
  std::istringstream in(text.substr(text.find("[Network Data]") + 14));
  std::string line;
  double worst = 0;
  while (std::getline(in, line) && line.rfind("[End]", 0) != 0) {
    std::istringstream values(line);
    double f = 0, re = 0, im = 0;
    if (values >> f >> re >> im) worst = std::max(worst, std::hypot(re, im));
  }
  return worst;
}

struct Designed {
  RunResult run;
  std::string summary;
  double design_db = NAN, start_db = NAN, dense_db = NAN;
};

// --design --summary, with a dense sweep of 5,001 points of the band by the
// report's walk through the Touchstone export.
Designed design(const TempDir& dir, const Problem& p, std::vector<std::string> extra = {},
                const Environment& environment = {}) {
  write_file(dir.file("tran.dat"), text_of(p));
  std::vector<std::string> args = {"--design", "--summary", "--touchstone", "band.s2p", "--sweep"};
  std::ostringstream sweep;
  sweep.precision(9);
  sweep << p.fmin << ':' << p.fmax << ":5001";
  args.push_back(sweep.str());
  args.insert(args.end(), extra.begin(), extra.end());
  Designed d;
  d.run = run_tran(dir.path(), args, environment);
  d.summary = d.run.out;
  if (d.run.status != 0) {
    ADD_FAILURE() << d.run.err;
    return d;
  }
  d.design_db = row_db(d.summary, "worst in band of the design");
  d.start_db = row_db(d.summary, "worst in band at the start");
  d.dense_db = -20 * std::log10(touchstone_worst(read_file(dir.file("band.s2p"))));
  return d;
}

struct BoundCase {
  const char* name;
  int n;
  double R1, R2, fmin, fmax;
};

TEST(DesignMode, ReachesTheEqualRippleBoundWithoutStepCapacitances) {
  const BoundCase cases[] = {
      {"1 section, ratio 1.2, 10% band", 1, 50, 60, 950, 1050},
      {"3 sections, 50 to 25 ohm, 1.5-2.5 GHz", 3, 50, 25, 1500, 2500},
      {"4 sections, 50 to 10 ohm, 1-3 GHz", 4, 50, 10, 1000, 3000},
      {"2 sections, ratio 15, 4:1 band", 2, 50, 750, 1000, 4000},
      {"9 sections, 50 to 150 ohm, 2-18 GHz", 9, 50, 150, 2000, 18000},
  };
  for (const BoundCase& c : cases) {
    SCOPED_TRACE(c.name);
    TempDir dir;
    const Designed d = design(dir, problem(c.n, c.R1, c.R2, c.fmin, c.fmax, 0));
    // Lengths free to differ from a quarter wave may even do better.
    EXPECT_GE(d.design_db, bound_db(c.n, c.R1, c.R2, c.fmin, c.fmax) - 0.05);
    // The continuous maximum: never better than a dense sampling of the band
    // by the same walk, and within 0.01 dB of it.
    EXPECT_LE(d.design_db, d.dense_db + 0.005);
    EXPECT_NEAR(d.design_db, d.dense_db, 0.01);
    EXPECT_GE(d.design_db, d.start_db);
  }
}

TEST(DesignMode, WithStepCapacitancesAndTheFieldModelNeverWorseThanTheStart) {
  struct Case {
    const char* name;
    Problem p;
    std::vector<std::string> options;
  };
  const Case cases[] = {
      {"bundled 50 to 25 ohm, 7 mm, classic", problem(3, 50, 25, 1500, 2500, 7), {}},
      {"50 to 10 ohm, 7 mm, field", problem(4, 50, 10, 1000, 3000, 7), {"--model", "field"}},
      {"50 to 150 ohm, 9 sections, 7 mm, field",
       problem(9, 50, 150, 2000, 18000, 7),
       {"--model", "field"}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    TempDir dir;
    const Designed d = design(dir, c.p, c.options);
    EXPECT_GE(d.design_db, d.start_db);
    EXPECT_NEAR(d.design_db, d.dense_db, 0.01);
    // The step capacitances cost little: the bound of the ideal lines less
    // half a decibel.
    EXPECT_GT(d.design_db, bound_db(c.p.sections, c.p.R1, c.p.R2, c.p.fmin, c.p.fmax) - 0.5);
  }
}

TEST(DesignMode, ALongRandomSearchFindsNothingBetter) {
  // The program's own search, 14,000 trials, as the independent search: its
  // worst of 1001 band points (which can only flatter it) is no better than
  // the design's continuous worst.
  for (const int n : {3, 4}) {
    SCOPED_TRACE(n);
    Problem p = problem(n, 50, n == 3 ? 25 : 10, 1000, 3000, 7);
    std::string text = text_of(p);
    text.replace(text.find("0.1 0.5 0.01 20 5"), 17, "0.2 0.5 0.002 200 10");
    TempDir searched;
    write_file(searched.file("tran.dat"), text);
    const RunResult search = run_tran(searched.path(), {"--summary"});
    ASSERT_EQ(search.status, 0) << search.err;
    TempDir designed;
    const Designed d = design(designed, p);
    EXPECT_GE(d.design_db, row_db(search.out, "worst of 1001 points"));
  }
}

TEST(DesignMode, AnOptimumStaysWhereItIs) {
  // The design of a design starts at its optimum: nothing better is found,
  // and nothing worse is taken.
  TempDir first;
  const Designed d = design(first, problem(3, 50, 25, 1500, 2500, 7), {"--save-problem", "s.dat"});
  std::string again = read_file(first.file("s.dat"));
  again[0] = '4';  // OPTREG 0 -> 4
  TempDir second;
  write_file(second.file("tran.dat"), again);
  const RunResult run = run_tran(second.path(), {"--design", "--summary"});
  ASSERT_EQ(run.status, 0) << run.err;
  EXPECT_EQ(row_db(run.out, "worst in band at the start"), d.design_db);
  EXPECT_GE(row_db(run.out, "worst in band of the design"), d.design_db);
}

// A problem (found by random problems) one of whose solves NLopt's SLSQP ends
// limited by rounding, with a useful point: an end of the solve, judged like
// the others, not a failure.
TEST(DesignMode, ASolveLimitedByRoundingIsAnEndNotAFailure) {
  Problem p;
  p.optreg = 2;
  p.fmin = 1272.743;
  p.fmax = 1549.246;
  p.R1 = 96.848;
  p.R2 = 84.555;
  p.sections = 4;
  p.diameter = 7;
  p.lengths = {2.621, 29.926, 27.433, 4.016};
  p.impedances = {95.215, 127.822, 14.597, 15.479};
  TempDir dir;
  const Designed d = design(dir, p);
  EXPECT_EQ(d.run.err, "");
  EXPECT_GT(d.design_db, d.start_db + 30);
}

// The section values of a saved problem, as written (9 digits).
std::vector<float> saved_values(const std::string& saved, const std::string& name) {
  std::vector<float> values;
  std::istringstream in(saved);
  std::string line;
  while (std::getline(in, line)) {
    if (line.find(" " + name + "(") == std::string::npos) continue;
    values.push_back(std::stof(line));
  }
  return values;
}

TEST(DesignMode, KeepsTheMasksAndTheLimits) {
  // The bundled masked problem: lengths 2 and the first impedance stay.
  TempDir masked;
  write_file(masked.file("tran.dat"),
             read_file(source_dir() + "/examples/optimise-masked/tran.dat"));
  RunResult run = run_tran(masked.path(), {"--design", "--save-problem", "s.dat"});
  ASSERT_EQ(run.status, 0) << run.err;
  const std::string saved = read_file(masked.file("s.dat"));
  EXPECT_EQ(saved_values(saved, "PAR")[1], 25.0f);
  EXPECT_EQ(saved_values(saved, "DPAR")[0], 59.46f);
  EXPECT_NE(saved_values(saved, "DPAR")[2], 84.09f);

  // Every limit at once, in 7 mm line.
  TempDir limited;
  Problem p = problem(4, 50, 10, 1000, 3000, 7);
  const Designed d = design(limited, p,
                            {"--min-inner-diameter", "2.5", "--min-gap", "0.6", "--min-length",
                             "12", "--max-total-length", "100", "--save-problem", "s.dat"});
  const std::string values = read_file(limited.file("s.dat"));
  double total = 0;
  for (const float L : saved_values(values, "PAR")) {
    EXPECT_GE(L, 12.0);
    total += L;
  }
  EXPECT_LE(total, 100.0);
  for (const float Z : saved_values(values, "DPAR")) {
    const double inner = 7 * std::exp(-Z / 60.0);
    EXPECT_GE(inner, 2.5 * (1 - 1e-7));
    EXPECT_GE((7 - inner) / 2, 0.6 * (1 - 1e-7));
  }
  EXPECT_EQ(d.summary.find("outside the limits:"), std::string::npos) << d.summary;
  EXPECT_NE(d.summary.find("outside the limits at the start: total length"), std::string::npos);
}

TEST(DesignMode, SameBytesOnEveryRunAndAnyNumberOfThreads) {
  std::vector<std::string> reports, summaries;
  for (const char* threads : {"1", "4", "1"}) {
    TempDir dir;
    write_file(dir.file("tran.dat"), text_of(problem(4, 50, 10, 1000, 5000, 7)));
    const RunResult run =
        run_tran(dir.path(), {"--design", "--summary"}, {{"TRAN_THREADS", threads}});
    reports.push_back(run.report.value_or(""));
    summaries.push_back(run.out);
  }
  EXPECT_EQ(reports[0], reports[1]);
  EXPECT_EQ(reports[0], reports[2]);
  EXPECT_EQ(summaries[0], summaries[1]);
  EXPECT_FALSE(reports[0].empty());
}

TEST(DesignMode, TheSavedProblemReproducesTheReport) {
  for (const std::string model : {"classic", "field"}) {
    SCOPED_TRACE(model);
    TempDir dir;
    write_file(dir.file("tran.dat"), text_of(problem(5, 50, 120, 2000, 6000, 7)));
    const RunResult run =
        run_tran(dir.path(), {"--design", "--model", model, "--save-problem", "saved.dat"});
    ASSERT_EQ(run.status, 0) << run.err;
    const std::string saved = read_file(dir.file("saved.dat"));
    EXPECT_EQ(saved.rfind("0 ", 0), 0u);  // OPTREG 0
    EXPECT_NE(saved.find("written by tran --design --model " + model), std::string::npos);
    TempDir again;
    write_file(again.file("tran.dat"), saved);
    const RunResult replay =
        model == "classic" ? run_tran(again.path()) : run_tran(again.path(), {"--model", "field"});
    ASSERT_EQ(replay.status, 0) << replay.err;
    EXPECT_EQ(replay.report, run.report);
  }
}

TEST(DesignMode, StartsFromTheSynthesisedTransformer) {
  // The random search from the Chebyshev transformer: the summary shows the
  // start, which is the equal-ripple design itself.
  TempDir dir;
  write_file(dir.file("tran.dat"), text_of(problem(3, 50, 100, 1000, 3000, 0)));
  const RunResult run = run_tran(dir.path(), {"--start", "chebyshev", "--summary"});
  ASSERT_EQ(run.status, 0) << run.err;
  EXPECT_NE(run.out.find("start: the chebyshev transformer"), std::string::npos);
  EXPECT_NEAR(row_db(run.out, "worst in band at the start"), bound_db(3, 50, 100, 1000, 3000),
              0.01);
  // Binomial: the maximally flat response matches at the band's centre.
  TempDir flat;
  Problem p = problem(3, 50, 100, 1000, 3000, 0);
  p.optreg = 0;
  write_file(flat.file("tran.dat"), text_of(p));
  const RunResult analysed =
      run_tran(flat.path(), {"--start", "binomial", "--summary", "--sweep", "2000:2000.5:2"});
  ASSERT_EQ(analysed.status, 0) << analysed.err;
  EXPECT_NE(analysed.out.find("section 2          37.5000          70.7107"), std::string::npos)
      << analysed.out;
}

TEST(DesignMode, RefusesWhatItCannotDoBeforeWritingAnything) {
  struct Case {
    const char* name;
    Problem p;
    std::vector<std::string> args;
    int status;
    std::string err;
  };
  Problem analysis = problem(2, 50, 100, 1000, 3000, 7);
  analysis.optreg = 0;
  Problem no_band = problem(2, 50, 100, 3000, 1000, 7);
  Problem zero_impedance = problem(2, 50, 100, 1000, 3000, 7);
  zero_impedance.optreg = 3;
  zero_impedance.impedances[0] = 0;
  zero_impedance.impedance_masks = {0, 1};
  const Case cases[] = {
      {"OPTREG 0", analysis, {"--design"}, 1, "tran.dat: OPTREG = 0 leaves nothing to design"},
      {"a fault of the model at the start",
       zero_impedance,
       {"--design"},
       131,
       "\r\nrun-time error M6103: MATH\r\n- floating-point error: divide by 0\r\n"},
      {"no band", no_band, {"--design"}, 1, "tran.dat: --design needs a band 0 <= FMIN < FMAX"},
      {"a limit that needs DIAM1",
       problem(2, 50, 100, 1000, 3000, 0),
       {"--min-gap", "1"},
       1,
       "tran.dat: --min-gap needs the outer diameter DIAM1"},
      {"limits without an impedance",
       problem(2, 50, 100, 1000, 3000, 7),
       {"--design", "--min-inner-diameter", "3", "--min-gap", "2.5"},
       1,
       "tran.dat: the limits leave no impedance"},
      {"saved over the report",
       problem(2, 50, 100, 1000, 3000, 7),
       {"--design", "--save-problem", "tran1.dat"},
       2,
       "tran: --save-problem would overwrite tran1.dat\nTry 'tran --help'.\n"},
      {"unknown start",
       problem(2, 50, 100, 1000, 3000, 7),
       {"--start", "taper"},
       2,
       "tran: invalid --start 'taper': expected chebyshev or binomial\n"},
      {"negative limit",
       problem(2, 50, 100, 1000, 3000, 7),
       {"--min-length", "-1"},
       2,
       "tran: invalid --min-length '-1'"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    TempDir dir;
    write_file(dir.file("tran.dat"), text_of(c.p));
    const RunResult run = run_tran(dir.path(), c.args);
    EXPECT_EQ(run.status, c.status);
    EXPECT_EQ(run.err.rfind(c.err, 0), 0u) << run.err;
    EXPECT_FALSE(run.report.has_value());
  }
}

TEST(DesignMode, TheSummaryNamesValuesOutsideTheLimitsAfterTheRandomSearch) {
  // The limits bound only the design; after the random search the summary
  // names what lies outside them.
  TempDir dir;
  write_file(dir.file("tran.dat"), text_of(problem(3, 50, 25, 1500, 2500, 7)));
  const RunResult run = run_tran(dir.path(), {"--summary", "--min-length", "40"});
  ASSERT_EQ(run.status, 0) << run.err;
  EXPECT_NE(run.out.find("outside the limits at the start: section 1: length 37.5000 mm is below "
                         "--min-length 40 mm"),
            std::string::npos)
      << run.out;
  EXPECT_NE(run.out.find("outside the limits: section 1: length"), std::string::npos);
}

TEST(DesignMode, CheckSaysWhatTheDesignIgnoresAndWouldRefuse) {
  TempDir dir;
  Problem p = problem(2, 50, 100, 1000, 3000, 7);
  write_file(dir.file("tran.dat"), text_of(p));
  RunResult run = run_tran(dir.path(), {"--check", "--design", "--min-gap", "2.7"});
  EXPECT_EQ(run.status, 0);
  EXPECT_NE(run.out.find("tran.dat: note: --design ignores H1, RED, EPS, LIM and LIM1\n"),
            std::string::npos);
  EXPECT_NE(run.out.find("tran.dat: note: the start lies outside the limits: section 1: gap"),
            std::string::npos)
      << run.out;
  // The design uses no control value of the search: nothing says the run
  // stops for one.
  write_file(dir.file("tran.dat"), std::regex_replace(text_of(p), std::regex("\n0\\.1 "), "\n0 "));
  run = run_tran(dir.path(), {"--check", "--design"});
  EXPECT_EQ(run.out.find("stops"), std::string::npos) << run.out;
  const RunResult searched = run_tran(dir.path(), {"--check"});
  EXPECT_NE(searched.out.find("H1 = 0, RED = 0.5"), std::string::npos) << searched.out;
  EXPECT_NE(searched.out.find("the run stops"), std::string::npos);
  p.optreg = 0;
  write_file(dir.file("tran.dat"), text_of(p));
  run = run_tran(dir.path(), {"--check", "--design"});
  EXPECT_NE(run.out.find("tran.dat: note: the run would stop: OPTREG = 0 leaves nothing"),
            std::string::npos);
  EXPECT_FALSE(run.report.has_value());
}

}  // namespace
}  // namespace tran::testing
