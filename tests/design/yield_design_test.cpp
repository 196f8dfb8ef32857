// --design=yield against an independent computation written here: each
// sample machined by its own arithmetic (the inner diameter D exp(-Z/60)
// off by its draw, the impedance 60 ln(D'/d'), the length off by its draw)
// and walked by the design's double-precision physics over the band's 1001
// points, the yield counted from that; and an independent search for a
// better yield (a compass search on that count, from the minimax design).
// The yield design must never be worse than the minimax design it starts
// from, report the yield the tolerance analysis then finds, give the same
// bytes on any number of threads, and come close to the reference search.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <nlohmann/json.hpp>
#include <regex>
#include <sstream>
#include <string>
#include <vector>

#include "design/circuit_physics.h"
#include "tests/support/test_support.h"
#include "tolerance/sample_draws.h"

namespace tran::testing {
namespace {

using design::CircuitPhysics;
using design::Lines;

// The problem: sections of `L` mm and `Z` ohm, every value free.
std::string problem_text(int optreg, double fmin, double fmax, double R1, double R2, double D,
                         const std::vector<double>& L, const std::vector<double>& Z) {
  std::ostringstream t;
  t.precision(9);
  t << optreg << ' ' << fmin << ' ' << fmax << "\n0.1 0.5 0.01 20 5\n"
    << R1 << ' ' << R2 << ' ' << L.size() << " 2 " << D << '\n'
    << fmin << '\n'
    << fmax << '\n';
  for (std::size_t i = 0; i < L.size(); ++i) t << L[i] << " 1\n" << Z[i] << " 1\n0\n";
  return t.str();
}

struct Design {
  double R1 = 0, R2 = 0, D = 0, fmin = 0, fmax = 0;
  std::vector<double> L, Z;
};

// The final sections of tran1.dat (the last `n` lines) with the problem's
// lines and band.
Design design_of(const std::string& report, const Design& problem, std::size_t n) {
  std::vector<std::string> lines;
  std::istringstream in(report);
  for (std::string line; std::getline(in, line);) lines.push_back(line);
  Design d = problem;
  d.L.clear();
  d.Z.clear();
  for (std::size_t k = lines.size() - n; k < lines.size(); ++k) {
    std::istringstream row(lines[k]);
    double L = 0, Z = 0;
    row >> L >> Z;
    d.L.push_back(L);
    d.Z.push_back(Z);
  }
  return d;
}

// The yield (passed samples) of `d`, by its own machining and the design's
// physics over 1001 points of the band, uniform draws of sample n's
// generator (lengths first, then the inner diameters).
int independent_passed(const Design& d, double tl, double td, double goal, int samples) {
  const std::size_t n = d.L.size();
  int passed = 0;
  for (int s = 0; s < samples; ++s) {
    SampleDraws draws(1, static_cast<std::uint64_t>(s));
    std::vector<double> dl(n), dd(n);
    for (std::size_t i = 0; i < n; ++i) dl[i] = tl > 0 ? tl * draws.next() : 0;
    for (std::size_t i = 0; i < n; ++i) dd[i] = td > 0 ? td * draws.next() : 0;
    Lines l;
    l.sections = static_cast<int>(n);
    for (std::size_t i = 0; i < n; ++i) {
      const double inner = d.D * std::exp(-static_cast<float>(d.Z[i]) / 60.0) + dd[i];
      l.length[i] = static_cast<float>(d.L[i] + dl[i]);
      l.impedance[i] = static_cast<float>(60 * std::log(d.D / inner));
    }
    CircuitPhysics physics(design::Physics::classic, d.R1, d.R2, d.D);
    physics.set(l);
    double worst = 0;
    for (int k = 0; k < 1001; ++k) {
      worst = std::max(worst, physics.reflection_power(d.fmin + (d.fmax - d.fmin) * k / 1000));
    }
    passed += -10 * std::log10(worst) >= goal ? 1 : 0;
  }
  return passed;
}

int reported_passed(const std::string& out, const std::string& label) {
  const std::regex row(label + R"( +[0-9.]+%  ([0-9]+) of)");
  std::smatch m;
  if (!std::regex_search(out, m, row)) {
    ADD_FAILURE() << "no row '" << label << "' in\n" << out;
    return -1;
  }
  return std::stoi(m[1]);
}

// The reference: a compass search on the independent count, each length
// and impedance a step up and down (0.4 mm and 0.4 ohm, halved down to
// 0.005), from `start`; the most samples it makes pass.
int compass_search(const Design& start, const std::vector<bool>& free, double tl, double td,
                   double goal, int samples) {
  Design best = start;
  int best_count = independent_passed(best, tl, td, goal, samples);
  const std::size_t n = start.L.size();
  for (double step = 0.4; step > 0.005; step /= 2) {
    for (bool moved = true; moved;) {
      moved = false;
      for (std::size_t v = 0; v < 2 * n; ++v) {
        if (!free[v]) continue;
        for (const double sign : {1.0, -1.0}) {
          Design t = best;
          (v < n ? t.L[v] : t.Z[v - n]) += sign * step;
          const int c = independent_passed(t, tl, td, goal, samples);
          if (c > best_count) {
            best = t, best_count = c, moved = true;
            break;
          }
        }
      }
    }
  }
  return best_count;
}

struct Case {
  const char* name;
  Design problem;
  int optreg;
  std::vector<bool> free;  // lengths, then impedances
  double goal;
};

// Two-section problems (the example's masks; every value free) whose
// minimax design keeps the goal in about a third to three quarters of the
// samples, where centring has room.
TEST(YieldDesign, NeverBelowTheMinimaxAndNearAnIndependentSearch) {
  const Case cases[] = {
      {"the example's masks, 50 to 100 ohm",
       {50, 100, 7, 1500, 2500, {37.5, 37.5}, {59.46, 84.09}},
       3,
       {true, true, false, true},
       30},
      {"every value, 50 to 100 ohm",
       {50, 100, 7, 1500, 2500, {37.5, 37.5}, {59.46, 84.09}},
       4,
       {true, true, true, true},
       30},
      {"every value, 50 to 25 ohm",
       {50, 25, 7, 1500, 2500, {37.5, 37.5}, {42, 30}},
       4,
       {true, true, true, true},
       29},
  };
  constexpr int kSamples = 300;
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    TempDir dir;
    std::string text = problem_text(c.optreg, c.problem.fmin, c.problem.fmax, c.problem.R1,
                                    c.problem.R2, c.problem.D, c.problem.L, c.problem.Z);
    if (c.optreg == 3) text = std::regex_replace(text, std::regex("59.46 1"), "59.46 0");
    write_file(dir.file("tran.dat"), text);
    const std::vector<std::string> tolerance = {"--tolerance", "0.02,0.02",
                                                "--goal",      std::to_string(c.goal),
                                                "--samples",   std::to_string(kSamples)};
    std::vector<std::string> args = {"--design"};
    args.insert(args.end(), tolerance.begin(), tolerance.end());
    const RunResult minimax = run_tran(dir.path(), args);
    ASSERT_EQ(minimax.status, 0) << minimax.err;
    args[0] = "--design=yield";
    args.insert(args.end(), {"--summary", "--json", "y.json"});
    const RunResult yield = run_tran(dir.path(), args);
    ASSERT_EQ(yield.status, 0) << yield.err;

    const Design minimax_design = design_of(*minimax.report, c.problem, 2);
    const Design yield_design = design_of(*yield.report, c.problem, 2);
    const int minimax_count = independent_passed(minimax_design, 0.02, 0.02, c.goal, kSamples);
    const int yield_count = independent_passed(yield_design, 0.02, 0.02, c.goal, kSamples);
    // What the program reports, the analysis after the run and the JSON
    // document agree with the count made here (to a sample or two that the
    // physics' double precision may judge apart at the goal).
    const std::string label = "yield at " + std::to_string(c.goal).substr(0, 2) + " dB";
    EXPECT_NEAR(reported_passed(minimax.out, label), minimax_count, 2);
    EXPECT_NEAR(reported_passed(yield.out, label), yield_count, 2);
    const nlohmann::json document = nlohmann::json::parse(read_file(dir.file("y.json")));
    const nlohmann::json& y = document["design"]["yield"];
    EXPECT_EQ(y["design"]["passed"], document["tolerance"]["passed"]);
    EXPECT_EQ(y["minimax"]["passed"], reported_passed(minimax.out, label));
    EXPECT_EQ(document["design"]["goal"], "yield");
    // Never worse than the minimax design it starts from.
    EXPECT_GE(y["design"]["passed"].get<int>(), y["minimax"]["passed"].get<int>());
    EXPECT_GE(yield_count, minimax_count - 2);
    // Within 2% of the samples of an independent search from the minimax
    // design.
    const int reference = compass_search(minimax_design, c.free, 0.02, 0.02, c.goal, kSamples);
    EXPECT_GE(yield_count, reference - kSamples / 50)
        << "minimax " << minimax_count << ", yield design " << yield_count;
    std::printf("%s: minimax %d, yield design %d, reference %d of %d\n", c.name, minimax_count,
                yield_count, reference, kSamples);
  }
}

// The same samples throughout: the same bytes on one thread and on four;
// and the usage errors of a yield design without what it needs.
TEST(YieldDesign, SameOnAnyNumberOfThreadsAndRefusedWithoutTolerance) {
  std::vector<double> L(3, 75000 / 5000.0), Z;
  for (int i = 1; i <= 3; ++i) Z.push_back(50 * std::pow(3.0, i / 4.0));
  TempDir dir;
  write_file(dir.file("tran.dat"), problem_text(4, 2000, 8000, 50, 150, 7, L, Z));
  const std::vector<std::string> args = {"--design=yield", "--tolerance", "0.03,0.03", "--goal",
                                         "16.3",           "--samples",   "100",       "--summary"};
  const RunResult one = run_tran(dir.path(), args, {{"TRAN_THREADS", "1"}});
  const RunResult four = run_tran(dir.path(), args, {{"TRAN_THREADS", "4"}});
  ASSERT_EQ(one.status, 0) << one.err;
  EXPECT_EQ(one.out, four.out);
  EXPECT_EQ(one.report, four.report);
  EXPECT_NE(one.out.find("goal: the highest yield at 16.3 dB under the tolerances"),
            std::string::npos)
      << one.out;

  for (const std::vector<std::string>& refused :
       {std::vector<std::string>{"--design=yield", "--goal", "20"},
        {"--design=yield", "--tolerance", "0.02,0.02"}}) {
    const RunResult r = run_tran(dir.path(), refused);
    EXPECT_EQ(r.status, 2) << refused[1];
    EXPECT_NE(r.err.find("--design=yield needs"), std::string::npos) << r.err;
  }
}

}  // namespace
}  // namespace tran::testing
