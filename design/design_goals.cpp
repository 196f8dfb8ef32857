#include "design/design_goals.h"

#include <algorithm>
#include <cmath>
#include <optional>
#include <stdexcept>

#include "base/number_text.h"
#include "design/circuit_physics.h"
#include "design/default_floors.h"
#include "design/design_outcome.h"
#include "design/design_run.h"
#include "design/fewest_run.h"
#include "design/section_values.h"
#include "design/shortest_search.h"
#include "design/transformer_synthesis.h"
#include "design/workshop_limits.h"
#include "io/input_rejected.h"
#include "io/problem_file_name.h"
#include "optim/search_threads.h"
#include "structure/problem_state.h"

namespace tran::design {

namespace {

// The part of the problem state a candidate changes, and its outcome.
struct Candidate {
  std::int32_t IMAX = 0;
  RealArray10 PAR, DPAR, MASKA, DMASKA, DIAM2;
  DesignOutcome outcome;
  double db = -HUGE_VAL;                 // the design's worst in band as return loss
  std::optional<PartGeometry> geometry;  // a part's lines, when they change

  static Candidate taken(const DesignOutcome& outcome) {
    Candidate c;
    c.IMAX = COMMQQ.IMAX;
    c.PAR = OPT1.PAR;
    c.DPAR = OPT1.DPAR;
    c.MASKA = OPT1.MASKA;
    c.DMASKA = OPT1.DMASKA;
    c.DIAM2 = CLF.DIAM2;
    c.outcome = outcome;
    if (c.outcome.final_worst) c.db = -20 * std::log10(c.outcome.final_worst->magnitude);
    return c;
  }
  void restore(CircuitModel& model) const {
    if (geometry) model.set_geometry(*geometry);
    COMMQQ.IMAX = IMAX;
    OPT1.PAR = PAR;
    OPT1.DPAR = DPAR;
    OPT1.MASKA = MASKA;
    OPT1.DMASKA = DMASKA;
    CLF.DIAM2 = DIAM2;
  }
};

double total_length_of(const RealArray10& PAR) {
  double total = 0;
  for (int i = 1; i <= COMMQQ.IMAX; ++i) total += PAR(i);
  return total;
}
double total_length() { return total_length_of(OPT1.PAR); }

// The minimax design from the values in the problem state under `limits`;
// the starts of every design of the goal counted together.
// `polished`: a part's design as --design designs it (polished on its walk),
// as each of a part's counts is.
Candidate designed(const DesignRequest& request, const WorkshopLimits& limits, CircuitModel& model,
                   TextScreen& screen, int& starts, bool polished = false) {
  DesignRequest r = request;
  r.start = StartKind::file;
  r.limits = limits;
  if ((polished || request.goal == DesignGoal::fewest) && !model.plain_geometry()) {
    r.goal = DesignGoal::minimax;
  }
  DesignOutcome outcome = prepare_run(r, model);
  run_design(r, model, screen, outcome);
  starts += outcome.starts;
  return Candidate::taken(outcome);
}

// The n-section Chebyshev transformer (binomial for a band from 0) with
// quarter-wave lengths, every value varied.
void put_transformer(int n, const CircuitModel& model) {
  const CircuitPhysics physics(model.smooth_physics(), CLF.R1, CLF.R2, CLF.DIAM1);
  Lines lines = CLF.FMIN > 0 ? chebyshev_transformer(n, CLF.R1, CLF.R2, CLF.FMIN, CLF.FMAX)
                             : binomial_transformer(n, CLF.R1, CLF.R2);
  quarter_wave_lengths(lines, physics, CLF.FMIN, CLF.FMAX);
  const int before = COMMQQ.IMAX;
  COMMQQ.IMAX = n;
  for (int i = 1; i <= n; ++i) {
    OPT1.PAR(i) = static_cast<real>(lines.length[i - 1]);
    OPT1.DPAR(i) = static_cast<real>(lines.impedance[i - 1]);
    OPT1.MASKA(i) = 1;
    OPT1.DMASKA(i) = 1;
    if (i > before) CLF.DIAM2(i) = 0;
  }
  OPT1.DPAR(n + 1) = CLF.R2;
}

// `first`: the run's outcome, prepare_run's on entry (the start), the goal's
// on return.
void finish(const Candidate& kept, CircuitModel& model, const DesignRequest& request,
            DesignOutcome& first, int starts, std::string line, std::optional<std::string> unmet) {
  kept.restore(model);
  DesignOutcome o = kept.outcome;
  o.start = request.start;
  o.start_worst = first.start_worst;
  o.start_notes = first.start_notes;
  o.starts = starts;
  o.start_kept = false;
  o.goal = request.goal;
  o.goal_line = std::move(line);
  o.goal_unmet = std::move(unmet);
  first = o;
}

void fewest(const DesignRequest& request, CircuitModel& model, TextScreen& screen,
            DesignOutcome& first) {
  int starts = 0;
  std::optional<Candidate> best, previous;
  for (int n = 1; n <= kMostSections; ++n) {
    put_transformer(n, model);
    const Candidate c = designed(request, request.limits, model, screen, starts);
    if (c.db >= request.goal_db) {
      const std::string before =
          previous ? format_text(" (%d: %.2f dB)", n - 1, previous->db) : std::string();
      finish(c, model, request, first, starts,
             format_text("goal: the fewest sections meeting %g dB: %d, %.2f dB%s", request.goal_db,
                         n, c.db, before.c_str()),
             std::nullopt);
      return;
    }
    if (!best || c.db > best->db) best = c;
    previous = c;
  }
  finish(*best, model, request, first, starts,
         format_text("goal: the fewest sections meeting %g dB: none up to %d", request.goal_db,
                     kMostSections),
         format_text("--design=fewest: no number of sections up to %d meets --goal %g dB; the "
                     "best, %d sections, reaches %.2f dB",
                     kMostSections, request.goal_db, best->IMAX, best->db));
}

// A part's run of free sections (design/fewest_run.h) as 1 to N sections,
// from the Chebyshev transformer between the lines beside it (binomial for
// a band from 0), each count designed as --design designs the part; the
// fixed pieces and their bores and fillings stay as drawn.
void fewest_of_part(const DesignRequest& request, CircuitModel& model, TextScreen& screen,
                    DesignOutcome& first) {
  const Problem drawn = problem_in_state();
  const PartGeometry drawn_lines = model.geometry();
  const FewestRunOrWhy found = fewest_run(drawn, drawn_lines);
  if (!found.run) {
    throw InputRejected(std::string(kProblemFileName) + ": --design=fewest: " + found.why);
  }
  const FewestRun& run = *found.run;
  const double left = run.first == 1 ? static_cast<double>(drawn.lines.R1)
                                     : static_cast<double>(drawn.values.DPAR(run.first - 1));
  const double right = drawn.values.DPAR(run.last + 1);
  const std::string place = run.first == run.last
                                ? format_text("section %d", run.first)
                                : format_text("sections %d-%d", run.first, run.last);
  int starts = 0;
  std::optional<Candidate> best, previous;
  const auto put = [&](int n) {
    Lines lines;
    if (left == right) {
      lines.sections = n;
      for (int k = 0; k < n; ++k) lines.impedance[static_cast<std::size_t>(k)] = left;
    } else {
      lines = CLF.FMIN > 0 ? chebyshev_transformer(n, left, right, CLF.FMIN, CLF.FMAX)
                           : binomial_transformer(n, left, right);
    }
    Problem p = drawn;
    PartGeometry g = drawn_lines;
    replace_run(run, n, lines.length.data(), lines.impedance.data(), p, g);
    load_problem_state(p);
    model.set_geometry(g);
    // Quarter waves in the run's filling, at the band's centre.
    const CircuitPhysics physics = physics_of(model);
    const double centre = (static_cast<double>(CLF.FMIN) + CLF.FMAX) / 2;
    for (int k = 0; k < n; ++k) {
      OPT1.PAR(run.first + k) = static_cast<real>(physics.quarter_wave(centre, run.first + k - 1));
    }
  };
  const auto count_line = [&](const Candidate& c) {
    return format_text("%d in place of %s (%d in the part), %.2f dB",
                       c.IMAX - (drawn.IMAX - (run.last - run.first + 1)), place.c_str(), c.IMAX,
                       c.db);
  };
  for (int n = 1; n <= run.most; ++n) {
    put(n);
    Candidate c = designed(request, request.limits, model, screen, starts);
    c.geometry = model.geometry();
    if (c.db >= request.goal_db) {
      const std::string before =
          previous ? format_text(" (%d: %.2f dB)", n - 1, previous->db) : std::string();
      finish(c, model, request, first, starts,
             format_text("goal: the fewest sections meeting %g dB: %s%s", request.goal_db,
                         count_line(c).c_str(), before.c_str()),
             std::nullopt);
      return;
    }
    if (!best || c.db > best->db) best = c;
    previous = c;
  }
  finish(*best, model, request, first, starts,
         format_text("goal: the fewest sections meeting %g dB: none up to %d in place of %s",
                     request.goal_db, run.most, place.c_str()),
         format_text("--design=fewest: no number of sections up to %d in place of %s meets --goal "
                     "%g dB; the best, %s",
                     run.most, place.c_str(), request.goal_db, count_line(*best).c_str()));
}

// The budget between the floors (or a length that misses the goal) and the
// length of `met` (which meets it), each budget's minimax design started
// from the shortest design so far: where the straight line through the two
// ends' return losses meets the goal once both are known, else halfway; kept
// a tenth of the interval inside it, so that the interval shrinks by a tenth
// at least. For a part, whose physics and walk differ where its junctions
// stand close, every budget is judged by the walk.
void bisect_budget(const DesignRequest& request, CircuitModel& model, TextScreen& screen,
                   Candidate& met, int& starts) {
  const WorkshopLimits floors = design_limits(request);
  met.restore(model);
  double fixed = 0;  // the least total the floors and the fixed lengths allow
  for (int i = 1; i <= COMMQQ.IMAX; ++i) {
    fixed += varies_length(i) ? floors.min_length.value_or(0) : static_cast<double>(OPT1.PAR(i));
  }
  double lo = fixed, hi = total_length();
  std::optional<double> lo_db;
  constexpr int kMostSteps = 16;
  for (int k = 0; k < kMostSteps && hi - lo > 1e-3 * hi && met.db - request.goal_db > 0.005; ++k) {
    double budget = (lo + hi) / 2;
    if (lo_db) {
      budget = lo + (hi - lo) * (request.goal_db - *lo_db) / (met.db - *lo_db);
      budget = std::clamp(budget, lo + 0.1 * (hi - lo), hi - 0.1 * (hi - lo));
    }
    met.restore(model);  // from the shortest design so far, shrunk into the budget
    WorkshopLimits limits = request.limits;
    limits.max_total_length = budget;
    std::optional<Candidate> c;
    try {
      c = designed(request, limits, model, screen, starts);
    } catch (const std::invalid_argument&) {
      // A budget whose design steers a part's pin as wide as the next bore
      // (a junction with no aperture, which the physics cannot take) is
      // one that the part cannot meet.
    }
    if (c && c->db >= request.goal_db) {
      met = *c;
      hi = std::min(budget, total_length());
    } else if (!c) {
      lo = budget;
      lo_db.reset();  // halving again: no return loss is known there
    } else {
      lo = budget;
      lo_db = c->db;
    }
  }
}

// The least length that meets the goal as one problem, from spread starts
// around `met`, the minimax design in the problem state; false when no
// length is varied or nothing shorter than `met` meets the goal.
bool searched_shortest(const DesignRequest& request, CircuitModel& model, Candidate& met,
                       int& starts) {
  const SectionBounds bounds =
      section_bounds(design_limits(request), model.kind(), model.geometry());
  const MinimaxProblem problem = design_problem(bounds);
  const bool lengths_varied =
      std::any_of(problem.variables.begin(), problem.variables.end(),
                  [](const Variable& v) { return v.kind == Variable::Kind::length; });
  if (!lengths_varied || !met.outcome.final_worst) return false;
  const StoredDesign longest{OPT1.PAR, OPT1.DPAR, *met.outcome.final_worst};
  const ShortestFound found =
      shortest_search(model, physics_of(model), bounds, problem, longest, request.goal_db,
                      request.threads > 0 ? request.threads : processor_threads());
  starts += found.starts;
  if (!(total_length_of(found.design.PAR) < total_length_of(OPT1.PAR))) return false;
  OPT1.PAR = found.design.PAR;
  OPT1.DPAR = found.design.DPAR;
  DesignOutcome o = met.outcome;
  o.final_worst = found.design.worst;
  o.floor_notes = values_at_default_floors(request.limits, OPT1.PAR, OPT1.DPAR);
  for (std::string& note : values_at_decay_floor(bounds, OPT1.PAR, OPT1.DPAR)) {
    o.floor_notes.push_back(std::move(note));
  }
  met = Candidate::taken(o);
  return true;
}

void shortest(const DesignRequest& request, CircuitModel& model, TextScreen& screen,
              DesignOutcome& first) {
  int starts = 0;
  // The minimax design within the limits given: the longest part worth
  // considering, and the one that shows whether the goal can be met (a
  // part's polished on its walk, as --design gives it).
  Candidate met = designed(request, request.limits, model, screen, starts, true);
  const double minimax_length = total_length();
  const double minimax_db = met.db;
  if (!(met.db >= request.goal_db)) {
    finish(met, model, request, first, starts,
           format_text("goal: the shortest part meeting %g dB: none within the limits",
                       request.goal_db),
           format_text("--design=shortest: no length within the limits meets --goal %g dB; the "
                       "best reaches %.2f dB at a total length of %.4f mm",
                       request.goal_db, met.db, minimax_length));
    return;
  }
  // A part's physics steers it where the walk may not follow (close
  // junctions): its budgets are each judged by the walk.
  if (!model.plain_geometry() || !searched_shortest(request, model, met, starts)) {
    bisect_budget(request, model, screen, met, starts);
  }
  met.restore(model);
  finish(met, model, request, first, starts,
         format_text("goal: the shortest part meeting %g dB: total length %.4f mm, %.2f dB (the "
                     "minimax design: %.4f mm, %.2f dB)",
                     request.goal_db, total_length(), met.db, minimax_length, minimax_db),
         std::nullopt);
}

}  // namespace

void run_design_goal(const DesignRequest& request, CircuitModel& model, TextScreen& screen,
                     DesignOutcome& outcome) {
  if (request.goal == DesignGoal::fewest && request.part) {
    fewest_of_part(request, model, screen, outcome);
  } else if (request.goal == DesignGoal::fewest) {
    fewest(request, model, screen, outcome);
  } else {
    shortest(request, model, screen, outcome);
  }
}

}  // namespace tran::design
