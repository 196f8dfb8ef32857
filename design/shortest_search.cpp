#include "design/shortest_search.h"

#include <algorithm>
#include <cmath>
#include <cstddef>
#include <vector>

#include "base/fault.h"
#include "design/exact_band.h"
#include "design/multi_start.h"
#include "structure/problem_state.h"

namespace tran::design {

namespace {

// The spread starts of the search, and the best of their first solves
// solved to the end.
constexpr int kSpreadStarts = 12;
constexpr std::size_t kMostPolished = 3;
// The first solves' rounds on located maxima: enough for a design to meet
// the goal on its own maxima, not only on its start's.
constexpr int kScreeningRounds = 3;
// The physics aims this far (dB) above the goal, so that the exact walk,
// in its own arithmetic, meets it; a design that still misses by a little
// is solved again aiming higher by the miss, at most this many times.
constexpr double kMargin = 0.001;
constexpr int kMostAims = 3;
// A first solve within this much (dB) of the goal is ranked by its length.
constexpr double kNearGoal = 0.3;

double total_length(const RealArray10& PAR) {
  double total = 0;
  for (int i = 1; i <= COMMQQ.IMAX; ++i) total += PAR(i);
  return total;
}

double total_length(const Lines& lines) {
  double total = 0;
  for (int i = 0; i < lines.sections; ++i) total += lines.length[i];
  return total;
}

// |S11|^2 of a return loss in dB, and back.
double power_of(double db) { return std::pow(10.0, -db / 10); }
double return_loss(double power) { return -10 * std::log10(std::max(power, 1e-30)); }

class Search {
 public:
  Search(CircuitModel& model, const CircuitPhysics& physics, const SectionBounds& bounds,
         const MinimaxProblem& problem, const StoredDesign& longest, double goal_db)
      : model_(model),
        physics_(physics),
        bounds_(bounds),
        problem_(problem),
        goal_db_(goal_db),
        apart_(bounds.keeps_apart(longest.PAR, longest.DPAR)) {
    found_.design = longest;
  }

  // The spread starts around `centre`, their first solves, the shortest of
  // them solved to the end.
  void around(const Lines& centre, int threads) {
    MinimaxProblem p = aiming(centre, goal_db_ + kMargin);
    std::vector<Lines> starts{centre};
    const double quarter = physics_.quarter_wave((problem_.fmin + problem_.fmax) / 2);
    for (const Lines& spread : spread_starts(p, kSpreadStarts, quarter)) starts.push_back(spread);
    const std::vector<MinimaxResult> screened =
        screen_starts(physics_, p, starts, threads, kScreeningRounds);
    found_.starts += static_cast<int>(starts.size());
    std::vector<std::size_t> order(screened.size());
    for (std::size_t k = 0; k < order.size(); ++k) order[k] = k;
    const double near = return_loss(*p.goal_power) - kNearGoal;
    const auto rank = [&](const MinimaxResult& r) {
      const double db = return_loss(r.worst_power);
      return db >= near ? total_length(r.lines) : HUGE_VAL;
    };
    std::stable_sort(order.begin(), order.end(), [&](std::size_t a, std::size_t b) {
      return rank(screened[a]) < rank(screened[b]);
    });
    for (std::size_t k = 0; k < std::min(kMostPolished, order.size()); ++k) {
      if (!std::isfinite(rank(screened[order[k]]))) break;
      polish(screened[order[k]].lines);
    }
  }

  const ShortestFound& found() const { return found_; }

 private:
  MinimaxProblem aiming(const Lines& start, double db) const {
    MinimaxProblem p = problem_;
    p.start = start;
    p.goal_power = power_of(db);
    return p;
  }

  // Solved to the end; judged by the exact walk, and solved again aiming
  // higher while it misses the goal by a little.
  void polish(const Lines& from) {
    double aim = goal_db_ + kMargin;
    Lines start = from;
    for (int k = 0; k < kMostAims; ++k) {
      const MinimaxResult r = minimax(physics_, aiming(start, aim));
      if (!(return_loss(r.worst_power) >= aim - 1e-6)) return;  // the physics met nothing
      const double db = judge(r.lines);
      if (db >= goal_db_ || !(db > goal_db_ - kNearGoal)) return;
      aim += goal_db_ - db + kMargin;
      start = r.lines;
    }
  }

  // The exact walk's worst in band of `lines` as stored (-inf where the walk
  // cannot go); taken when it meets the goal and is shorter than the best.
  double judge(const Lines& lines) {
    StoredDesign d;
    store_within_bounds(lines, bounds_, d.PAR, d.DPAR);
    try {
      d.worst = exact_band_worst(model_, d.PAR, d.DPAR);
    } catch (const Fault&) {
      return -HUGE_VAL;
    }
    const double db = d.db();
    const bool apart = !apart_ || bounds_.keeps_apart(d.PAR, d.DPAR);
    if (db >= goal_db_ && apart && total_length(d.PAR) < total_length(found_.design.PAR)) {
      found_.design = d;
    }
    return db;
  }

  CircuitModel& model_;
  CircuitPhysics physics_;  // the search's own copy, which each solve sets
  const SectionBounds& bounds_;
  const MinimaxProblem& problem_;
  double goal_db_;
  bool apart_;  // the longest design keeps its junctions apart: so must any other
  ShortestFound found_;
};

}  // namespace

ShortestFound shortest_search(CircuitModel& model, const CircuitPhysics& physics,
                              const SectionBounds& bounds, const MinimaxProblem& problem,
                              const StoredDesign& longest, double goal_db, int threads) {
  Search search(model, physics, bounds, problem, longest, goal_db);
  search.around(problem.start, threads);
  return search.found();
}

}  // namespace tran::design
