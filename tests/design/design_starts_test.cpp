// The design's global element where the textbook starts fall short (only
// the lengths, only the impedances or the masks' values free; binding
// workshop limits; a very wide band under the field model) against an
// independent multi-start written here: quasi-Newton descents (NLopt's
// L-BFGS, under an augmented Lagrangian for a length budget; not the
// design's SLSQP) of an ever sharper smoothed maximum over a fixed grid of
// the band, from 10 random starts (4 under the field model) in the box of the bounds, judged at the
// end on a grid of 20,001 points. The design must come within 0.1 dB of it, never be worse
// than the random search on the same file, and give the same bytes on any
// number of threads. The default floors bound it where nothing else does.
// The goals: the fewest sections against the closed-form Chebyshev bound,
// the shortest part against a dense sweep and the same independent
// multi-start under a slightly smaller budget, and a goal not met.
#include <gtest/gtest.h>
#include <nlopt.h>

#include <algorithm>
#include <cctype>
#include <cmath>
#include <nlohmann/json.hpp>
#include <numbers>
#include <random>
#include <regex>
#include <sstream>
#include <string>
#include <vector>

#include "design/circuit_physics.h"
#include "tests/support/equal_ripple_bound.h"
#include "tests/support/test_support.h"

namespace tran::testing {
namespace {

using design::CircuitPhysics;
using design::Lines;

struct Problem {
  int optreg = 4;
  int n = 0;
  double R1 = 50, R2 = 50, fmin = 0, fmax = 0, D = 0;
  std::vector<double> L, Z;
  std::vector<int> length_masks, impedance_masks;  // empty: all 1
  // The limits (mm; 0: none) as the command line gives them.
  double min_inner = 0, min_gap = 0, min_length = 0, max_total = 0;
  bool field = false;
};

Problem stepped(int n, double R1, double R2, double fmin, double fmax, double D) {
  Problem p;
  p.n = n;
  p.R1 = R1;
  p.R2 = R2;
  p.fmin = fmin;
  p.fmax = fmax;
  p.D = D;
  for (int i = 1; i <= n; ++i) {
    p.L.push_back(75000 / ((fmin + fmax) / 2));
    p.Z.push_back(R1 * std::pow(R2 / R1, i / (n + 1.0)));
  }
  return p;
}

bool length_free(const Problem& p, int i) {
  return p.optreg == 1 || p.optreg == 4 || (p.optreg == 3 && p.length_masks[i] != 0);
}
bool impedance_free(const Problem& p, int i) {
  return p.optreg == 2 || p.optreg == 4 || (p.optreg == 3 && p.impedance_masks[i] != 0);
}

std::string text_of(const Problem& p) {
  std::ostringstream t;
  t.precision(9);
  t << p.optreg << ' ' << p.fmin << ' ' << p.fmax << "\n0.1 0.5 0.01 20 5\n"
    << p.R1 << ' ' << p.R2 << ' ' << p.n << " 2 " << p.D << '\n'
    << p.fmin << '\n'
    << p.fmax << '\n';
  for (int i = 0; i < p.n; ++i) {
    t << p.L[i] << ' ' << (p.length_masks.empty() ? 1 : p.length_masks[i]) << '\n'
      << p.Z[i] << ' ' << (p.impedance_masks.empty() ? 1 : p.impedance_masks[i]) << "\n0\n";
  }
  return t.str();
}

std::vector<std::string> limit_args(const Problem& p) {
  std::vector<std::string> args;
  const auto add = [&args](const char* option, double v) {
    if (v > 0) {
      args.push_back(option);
      std::ostringstream t;
      t << v;
      args.push_back(t.str());
    }
  };
  add("--min-inner-diameter", p.min_inner);
  add("--min-gap", p.min_gap);
  add("--min-length", p.min_length);
  add("--max-total-length", p.max_total);
  if (p.field) args.insert(args.end(), {"--model", "field"});
  return args;
}

double row_db(const std::string& summary, const std::string& label) {
  const std::regex row(label + R"( +([0-9.]+) +([0-9.]+|inf) )");
  std::smatch m;
  if (!std::regex_search(summary, m, row)) {
    ADD_FAILURE() << "no row '" << label << "' in\n" << summary;
    return NAN;
  }
  return m[2] == "inf" ? INFINITY : std::stod(m[2]);
}

// The independent multi-start. Variables: the free lengths (mm) and the
// logarithms of the free impedances.
struct Reference {
  const Problem& p;
  mutable CircuitPhysics physics;
  std::vector<double> grid;
  std::vector<std::pair<bool, int>> vars;  // (is length, section)

  explicit Reference(const Problem& problem)
      : p(problem),
        physics(problem.field ? design::Physics::field : design::Physics::classic, problem.R1,
                problem.R2, problem.D) {
    for (int i = 0; i < p.n; ++i) {
      if (length_free(p, i)) vars.emplace_back(true, i);
      if (impedance_free(p, i)) vars.emplace_back(false, i);
    }
  }
  Lines lines(const double* x) const {
    Lines l;
    l.sections = p.n;
    for (int i = 0; i < p.n; ++i) {
      l.length[i] = p.L[i];
      l.impedance[i] = p.Z[i];
    }
    for (std::size_t v = 0; v < vars.size(); ++v) {
      if (vars[v].first) {
        l.length[vars[v].second] = x[v];
      } else {
        l.impedance[vars[v].second] = std::exp(x[v]);
      }
    }
    return l;
  }
  double worst_db(const Lines& l, int points) const {
    physics.set(l);
    double worst = 0;
    for (int k = 0; k < points; ++k) {
      worst =
          std::max(worst, physics.reflection_power(p.fmin + (p.fmax - p.fmin) * k / (points - 1)));
    }
    return -10 * std::log10(worst);
  }
};

// The largest |S11| over the grid smoothed: the log-sum-exp of the grid's
// dB at a sharpness beta (1/dB), within ln(points) / beta of the maximum.
struct Smoothed {
  const Reference* r;
  double beta;
};

double smoothed_max(unsigned n, const double* x, double* grad, void* data) {
  const Smoothed& s = *static_cast<const Smoothed*>(data);
  const Reference& r = *s.r;
  r.physics.set(r.lines(x));
  std::array<double, design::kMostSections> dL{}, dZ{};
  std::vector<double> db(r.grid.size());
  std::vector<std::vector<double>> d(r.grid.size(), std::vector<double>(n));
  double top = -HUGE_VAL;
  for (std::size_t k = 0; k < r.grid.size(); ++k) {
    const double q = std::max(r.physics.reflection_power(r.grid[k], dL, dZ), 1e-30);
    db[k] = 10 * std::log10(q);
    top = std::max(top, db[k]);
    for (unsigned v = 0; v < n; ++v) {
      const int i = r.vars[v].second;
      d[k][v] = 10 / std::log(10.0) * (r.vars[v].first ? dL[i] : dZ[i] * std::exp(x[v])) / q;
    }
  }
  double sum = 0;
  for (const double e : db) sum += std::exp(s.beta * (e - top));
  for (unsigned v = 0; grad != nullptr && v < n; ++v) {
    grad[v] = 0;
    for (std::size_t k = 0; k < db.size(); ++k) {
      grad[v] += std::exp(s.beta * (db[k] - top)) / sum * d[k][v];
    }
  }
  return top + std::log(sum) / s.beta;
}

double total_constraint(unsigned n, const double* x, double* grad, void* data) {
  const Reference& r = *static_cast<const Reference*>(data);
  double total = 0;
  for (int i = 0; i < r.p.n; ++i) total += r.lines(x).length[i];
  for (unsigned v = 0; grad != nullptr && v < n; ++v) grad[v] = r.vars[v].first ? 1 : 0;
  return total - r.p.max_total;
}

// The best return loss (dB) the multi-start finds within the limits and the
// default floors of the design (pin 0.3 mm, gap 0.2 mm, length 0.2 mm).
double reference_db(const Problem& p, int starts = 12) {
  Reference r(p);
  for (int k = 0; k < 240; ++k) r.grid.push_back(p.fmin + (p.fmax - p.fmin) * k / 239);
  const double pin = p.min_inner > 0 ? p.min_inner : (p.D > 0.7 ? 0.3 : 0);
  const double gap = p.min_gap > 0 ? p.min_gap : (p.D > 0.7 ? 0.2 : 0);
  const double z_high = pin > 0 ? 60 * std::log(p.D / pin) : 1000;
  const double z_low = std::max(5.0, gap > 0 ? 60 * std::log(p.D / (p.D - 2 * gap)) : 5.0);
  const double l_low = p.min_length > 0 ? p.min_length : 0.2;
  const double quarter = 75000 / ((p.fmin + p.fmax) / 2);
  const std::size_t nv = r.vars.size();
  std::vector<double> lower(nv), upper(nv);
  for (std::size_t v = 0; v < nv; ++v) {
    lower[v] = r.vars[v].first ? l_low : std::log(z_low);
    upper[v] = r.vars[v].first ? std::max(3 * quarter, 2 * l_low) : std::log(z_high);
  }
  std::mt19937_64 random(7);
  double best = -HUGE_VAL;
  for (int s = 0; s < starts; ++s) {
    std::vector<double> x(nv);
    for (std::size_t v = 0; v < nv; ++v) {
      const double hi = r.vars[v].first ? std::max(1.5 * quarter, 1.5 * l_low) : upper[v];
      x[v] = std::uniform_real_distribution<double>(lower[v], hi)(random);
    }
    if (p.max_total > 0) {
      double total = 0;
      for (int i = 0; i < p.n; ++i) total += r.lines(x.data()).length[i];
      for (std::size_t v = 0; v < nv && total > p.max_total; ++v) {
        if (r.vars[v].first) x[v] = std::max(l_low, x[v] * p.max_total / total * 0.99);
      }
    }
    // Ever sharper: the last within 0.1 dB of the grid's maximum.
    for (const double beta : {1.0, 4.0, 16.0, 64.0}) {
      Smoothed smoothed{&r, beta};
      nlopt_opt opt =
          nlopt_create(p.max_total > 0 ? NLOPT_AUGLAG : NLOPT_LD_LBFGS, static_cast<unsigned>(nv));
      if (p.max_total > 0) {
        nlopt_opt local = nlopt_create(NLOPT_LD_LBFGS, static_cast<unsigned>(nv));
        nlopt_set_xtol_rel(local, 1e-8);
        nlopt_set_maxeval(local, 400);
        nlopt_set_local_optimizer(opt, local);
        nlopt_destroy(local);
        nlopt_add_inequality_constraint(opt, total_constraint, &r, 1e-8);
      }
      nlopt_set_min_objective(opt, smoothed_max, &smoothed);
      nlopt_set_lower_bounds(opt, lower.data());
      nlopt_set_upper_bounds(opt, upper.data());
      nlopt_set_xtol_rel(opt, 1e-8);
      nlopt_set_maxeval(opt, 1000);
      double value = 0;
      nlopt_optimize(opt, x.data(), &value);
      nlopt_destroy(opt);
    }
    double total = 0;
    for (int i = 0; i < p.n; ++i) total += r.lines(x.data()).length[i];
    if (p.max_total > 0 && total > p.max_total * (1 + 1e-9)) continue;
    best = std::max(best, r.worst_db(r.lines(x.data()), 20001));
  }
  return best;
}

struct Case {
  const char* name;
  Problem p;
};

std::vector<Case> cases() {
  std::vector<Case> list;
  // The bundled masked problem in each restricted mode.
  Problem masked;
  masked.n = 3;
  masked.R1 = 50;
  masked.R2 = 100;
  masked.fmin = 2000;
  masked.fmax = 4000;
  masked.L = {25, 25, 25};
  masked.Z = {59.46, 70.71, 84.09};
  masked.length_masks = {1, 0, 1};
  masked.impedance_masks = {0, 1, 1};
  for (const int mode : {1, 2, 3}) {
    masked.optreg = mode;
    list.push_back({mode == 1   ? "masked file, lengths only"
                    : mode == 2 ? "masked file, impedances only"
                                : "masked file, the masks",
                    masked});
  }
  Problem lengths = stepped(4, 50, 10, 1000, 3000, 7);
  lengths.optreg = 1;
  list.push_back({"4 sections 50 to 10 ohm, lengths only", lengths});
  Problem limited = stepped(4, 50, 150, 1000, 4000, 7);
  limited.min_length = 30;
  list.push_back({"4 sections 50 to 150 ohm, --min-length 30", limited});
  limited.min_length = 0;
  limited.min_inner = 1.5;
  list.push_back({"4 sections 50 to 150 ohm, --min-inner-diameter 1.5", limited});
  // Nine sections held above their quarter waves: every start touches the
  // bound.
  Problem long_sections = stepped(9, 50, 150, 2000, 18000, 7);
  long_sections.min_length = 9;
  list.push_back({"9 sections 50 to 150 ohm, 2-18 GHz, --min-length 9", long_sections});
  Problem gap = stepped(3, 50, 10, 1000, 3000, 7);
  gap.min_gap = 0.7;
  list.push_back({"3 sections 50 to 10 ohm, --min-gap 0.7", gap});
  Problem budget = stepped(3, 50, 150, 1000, 3000, 7);
  budget.max_total = 60;
  list.push_back({"3 sections 50 to 150 ohm, --max-total-length 60", budget});
  Problem wide = stepped(4, 50, 10, 1000, 18000, 7);
  wide.field = true;
  list.push_back({"4 sections 50 to 10 ohm, 1-18 GHz, field model", wide});
  return list;
}

TEST(DesignStarts, WithinATenthOfADecibelOfAnIndependentMultiStart) {
  for (const Case& c : cases()) {
    SCOPED_TRACE(c.name);
    TempDir dir;
    write_file(dir.file("tran.dat"), text_of(c.p));
    std::vector<std::string> args = {"--design", "--summary"};
    const std::vector<std::string> limits = limit_args(c.p);
    args.insert(args.end(), limits.begin(), limits.end());
    const RunResult run = run_tran(dir.path(), args);
    ASSERT_EQ(run.status, 0) << run.err;
    const double designed = row_db(run.out, "worst in band of the design");
    const double reference = reference_db(c.p, c.p.field ? 4 : 10);
    EXPECT_GE(designed, reference - 0.1) << run.out;
    // The random search on the same file, where it keeps the same limits
    // (none): its worst of 1001 points, which flatters it.
    if (limits.empty() || (c.p.field && limits.size() == 2)) {
      std::vector<std::string> search_args = {"--summary"};
      if (c.p.field) search_args.insert(search_args.end(), {"--model", "field"});
      const RunResult search = run_tran(dir.path(), search_args);
      ASSERT_EQ(search.status, 0) << search.err;
      EXPECT_GE(designed, row_db(search.out, "worst of 1001 points"));
    }
  }
}

TEST(DesignStarts, SameBytesOnAnyNumberOfThreads) {
  Problem p = stepped(5, 50, 150, 2000, 8000, 7);
  p.min_length = 9;
  std::vector<std::string> reports, summaries;
  for (const char* threads : {"1", "3", "8"}) {
    TempDir dir;
    write_file(dir.file("tran.dat"), text_of(p));
    const RunResult run = run_tran(dir.path(), {"--design", "--summary", "--min-length", "9"},
                                   {{"TRAN_THREADS", threads}});
    ASSERT_EQ(run.status, 0) << run.err;
    reports.push_back(run.report.value_or(""));
    summaries.push_back(run.out);
  }
  EXPECT_EQ(reports[0], reports[1]);
  EXPECT_EQ(reports[0], reports[2]);
  EXPECT_EQ(summaries[0], summaries[2]);
}

TEST(DesignStarts, TheDefaultFloorsKeepThePartTurnable) {
  // A budget far below the quarter waves: without the floors the design
  // wants sections of no length and pins of a micrometre. The floors hold,
  // the summary says which value sits on one, and the option moves it. (The
  // junctions' decay floor, which would hold these sections longer than the
  // lathe's, is left out here: junction_decay_test.cpp.)
  Problem p = stepped(9, 50, 150, 2000, 18000, 7);
  TempDir dir;
  write_file(dir.file("tran.dat"), text_of(p));
  RunResult run = run_tran(dir.path(), {"--design", "--summary", "--max-total-length", "20",
                                        "--junction-decay", "0", "--save-problem", "s.dat"});
  ASSERT_EQ(run.status, 0) << run.err;
  EXPECT_NE(run.out.find("at the default floor (--min-"), std::string::npos) << run.out;
  std::istringstream saved(read_file(dir.file("s.dat")));
  std::string line;
  while (std::getline(saved, line)) {
    if (line.find(" PAR(") != std::string::npos) {
      EXPECT_GE(std::stod(line), 0.2f);
    }
    if (line.find(" DPAR(") != std::string::npos) {
      const double d = 7 * std::exp(-std::stod(line) / 60);
      EXPECT_GE(d, 0.3 * (1 - 1e-6));
      EXPECT_GE((7 - d) / 2, 0.2 * (1 - 1e-6));
    }
  }
  // Floors of 0 are no floors: nothing sits on one.
  run = run_tran(dir.path(), {"--design", "--summary", "--max-total-length", "20", "--min-length",
                              "0", "--min-inner-diameter", "0", "--min-gap", "0"});
  ASSERT_EQ(run.status, 0) << run.err;
  EXPECT_EQ(run.out.find("default floor"), std::string::npos) << run.out;
  // Without --design nothing of them shows.
  run = run_tran(dir.path(), {"--summary", "--max-total-length", "20"});
  EXPECT_EQ(run.out.find("floor"), std::string::npos) << run.out;
}

TEST(DesignGoals, TheFewestSectionsAsTheChebyshevBoundHasThem) {
  struct Goal {
    double R1, R2, fmin, fmax, db;
  };
  const Goal goals[] = {{50, 100, 1000, 3000, 22}, {50, 100, 1000, 3000, 30},
                        {50, 25, 1500, 2500, 40},  {50, 150, 2000, 6000, 25},
                        {50, 10, 1000, 3000, 21},  {50, 60, 950, 1050, 30}};
  for (const Goal& g : goals) {
    int expected = 1;
    while (bound_db(expected, g.R1, g.R2, g.fmin, g.fmax) < g.db) ++expected;
    SCOPED_TRACE(::testing::Message() << g.R1 << " to " << g.R2 << " ohm, " << g.fmin << "-"
                                      << g.fmax << " MHz, " << g.db << " dB: " << expected);
    // Away from the bounds, so that lengths free to differ from a quarter
    // wave cannot change the count.
    ASSERT_GT(bound_db(expected, g.R1, g.R2, g.fmin, g.fmax), g.db + 0.3);
    if (expected > 1) {
      ASSERT_LT(bound_db(expected - 1, g.R1, g.R2, g.fmin, g.fmax), g.db - 0.3);
    }
    TempDir dir;
    write_file(dir.file("tran.dat"), text_of(stepped(2, g.R1, g.R2, g.fmin, g.fmax, 0)));
    std::ostringstream goal;
    goal << g.db;
    const RunResult run = run_tran(dir.path(), {"--design=fewest", "--goal", goal.str(),
                                                "--summary", "--save-problem", "s.dat"});
    ASSERT_EQ(run.status, 0) << run.err;
    std::string sections = ", ";
    sections += std::to_string(expected);
    sections += expected == 1 ? " section\n" : " sections\n";
    EXPECT_NE(run.out.find(sections), std::string::npos) << run.out;
    EXPECT_GE(row_db(run.out, "worst in band of the design"), g.db);
    const std::string saved = read_file(dir.file("s.dat"));
    // Built piece by piece: GCC 12 at -O3 gives a false -Wrestrict for " " + text.
    std::string counts = " ";
    counts += std::to_string(expected);
    counts += " 2 0 ";
    EXPECT_NE(saved.find(counts), std::string::npos) << saved;
    EXPECT_NE(saved.find("--design=fewest --goal"), std::string::npos);
  }
}

TEST(DesignGoals, TheShortestPartMeetsTheGoalAndNoShorterOneDoes) {
  struct Case {
    const char* name;
    Problem p;
    double db;
  };
  const Case cases[] = {
      {"3 sections 50 to 100 ohm, 1-3 GHz", stepped(3, 50, 100, 1000, 3000, 0), 20},
      {"2 sections 50 to 25 ohm, 1.5-2.5 GHz, 7 mm", stepped(2, 50, 25, 1500, 2500, 7), 25}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    TempDir dir;
    write_file(dir.file("tran.dat"), text_of(c.p));
    std::ostringstream goal;
    goal << c.db;
    const RunResult run =
        run_tran(dir.path(),
                 {"--design=shortest", "--goal", goal.str(), "--summary", "--touchstone", "b.s2p",
                  "--sweep", std::to_string(c.p.fmin) + ":" + std::to_string(c.p.fmax) + ":20001"});
    ASSERT_EQ(run.status, 0) << run.err;
    const std::regex total(R"(total length +([0-9.]+)\n)");
    std::smatch m;
    ASSERT_TRUE(std::regex_search(run.out, m, total)) << run.out;
    const double length = std::stod(m[1]);
    // At every point of the band, by a dense sweep of the report's walk.
    std::istringstream in(read_file(dir.file("b.s2p")));
    std::string line;
    double worst = 0;
    while (std::getline(in, line)) {
      std::istringstream values(line);
      double f = 0, re = 0, im = 0;
      if (std::isdigit(static_cast<unsigned char>(line[0])) && (values >> f >> re >> im)) {
        worst = std::max(worst, std::hypot(re, im));
      }
    }
    EXPECT_GE(-20 * std::log10(worst), c.db - 0.005);
    EXPECT_LT(length, c.p.n * 75000 / ((c.p.fmin + c.p.fmax) / 2));
    // Two percent shorter, the independent multi-start misses the goal.
    Problem shorter = c.p;
    shorter.max_total = 0.98 * length;
    EXPECT_LT(reference_db(shorter, 12), c.db);
  }
}

TEST(DesignGoals, AGoalNotMetIsOneLineAndTheBestDesignIsWritten) {
  TempDir dir;
  write_file(dir.file("tran.dat"), text_of(stepped(2, 50, 100, 1000, 3000, 0)));
  RunResult run =
      run_tran(dir.path(), {"--design=shortest", "--goal", "40", "--save-problem", "s.dat"});
  EXPECT_EQ(run.status, 1);
  EXPECT_EQ(run.err.rfind("tran: --design=shortest: no length within the limits meets --goal 40 "
                          "dB; the best reaches 18.63 dB",
                          0),
            0u)
      << run.err;
  EXPECT_EQ(std::count(run.err.begin(), run.err.end(), '\n'), 1);
  EXPECT_TRUE(run.report.has_value());
  EXPECT_NE(read_file(dir.file("s.dat")).find("worst in band 18.63 dB"), std::string::npos);

  run = run_tran(dir.path(), {"--design=fewest", "--goal", "100", "--save-problem", "s.dat",
                              "--json", "j.json"});
  EXPECT_EQ(run.status, 1);
  EXPECT_EQ(run.err.rfind("tran: --design=fewest: no number of sections up to 9 meets --goal 100 "
                          "dB; the best, 9 sections, reaches",
                          0),
            0u)
      << run.err;
  EXPECT_NE(read_file(dir.file("s.dat")).find("50 100 9 2 0 "), std::string::npos);
  const nlohmann::json design = nlohmann::json::parse(read_file(dir.file("j.json")))["design"];
  EXPECT_EQ(design["goal"], "fewest");
  EXPECT_EQ(design["goal_unmet"], run.err.substr(6, run.err.size() - 7));

  for (const std::vector<std::string>& args : {std::vector<std::string>{"--design=fewest"},
                                               {"--design=yield", "--goal", "20"},
                                               {"--design=", "--goal", "20"}}) {
    EXPECT_EQ(run_tran(dir.path(), args).status, 2) << args[0];
  }
}

}  // namespace
}  // namespace tran::testing
