#include "design/design_goals.h"

#include <algorithm>
#include <cmath>
#include <optional>

#include "base/number_text.h"
#include "design/circuit_physics.h"
#include "design/default_floors.h"
#include "design/design_outcome.h"
#include "design/design_run.h"
#include "design/section_values.h"
#include "design/transformer_synthesis.h"
#include "design/workshop_limits.h"
#include "structure/problem_state.h"

namespace tran::design {

namespace {

// The part of the problem state a candidate changes, and its outcome.
struct Candidate {
  std::int32_t IMAX = 0;
  RealArray10 PAR, DPAR, MASKA, DMASKA, DIAM2;
  DesignOutcome outcome;
  double db = -HUGE_VAL;  // the design's worst in band as return loss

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
  void restore() const {
    COMMQQ.IMAX = IMAX;
    OPT1.PAR = PAR;
    OPT1.DPAR = DPAR;
    OPT1.MASKA = MASKA;
    OPT1.DMASKA = DMASKA;
    CLF.DIAM2 = DIAM2;
  }
};

double total_length() {
  double total = 0;
  for (int i = 1; i <= COMMQQ.IMAX; ++i) total += OPT1.PAR(i);
  return total;
}

// The minimax design from the values in the problem state under `limits`;
// the starts of every design of the goal counted together.
Candidate designed(const DesignRequest& request, const WorkshopLimits& limits, CircuitModel& model,
                   TextScreen& screen, int& starts) {
  DesignRequest r = request;
  r.start = StartKind::file;
  r.limits = limits;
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
void finish(const Candidate& kept, const DesignRequest& request, DesignOutcome& first, int starts,
            std::string line, std::optional<std::string> unmet) {
  kept.restore();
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
      finish(c, request, first, starts,
             format_text("goal: the fewest sections meeting %g dB: %d, %.2f dB%s", request.goal_db,
                         n, c.db, before.c_str()),
             std::nullopt);
      return;
    }
    if (!best || c.db > best->db) best = c;
    previous = c;
  }
  finish(*best, request, first, starts,
         format_text("goal: the fewest sections meeting %g dB: none up to %d", request.goal_db,
                     kMostSections),
         format_text("--design=fewest: no number of sections up to %d meets --goal %g dB; the "
                     "best, %d sections, reaches %.2f dB",
                     kMostSections, request.goal_db, best->IMAX, best->db));
}

void shortest(const DesignRequest& request, CircuitModel& model, TextScreen& screen,
              DesignOutcome& first) {
  int starts = 0;
  const WorkshopLimits floors = design_limits(request);
  // The minimax design within the limits given: the longest part worth
  // considering, and the one that shows whether the goal can be met.
  Candidate met = designed(request, request.limits, model, screen, starts);
  const double minimax_length = total_length();
  const double minimax_db = met.db;
  if (!(met.db >= request.goal_db)) {
    finish(met, request, first, starts,
           format_text("goal: the shortest part meeting %g dB: none within the limits",
                       request.goal_db),
           format_text("--design=shortest: no length within the limits meets --goal %g dB; the "
                       "best reaches %.2f dB at a total length of %.4f mm",
                       request.goal_db, met.db, minimax_length));
    return;
  }
  double fixed = 0;  // the least total the floors and the fixed lengths allow
  for (int i = 1; i <= COMMQQ.IMAX; ++i) {
    fixed += varies_length(i) ? floors.min_length.value_or(0) : static_cast<double>(OPT1.PAR(i));
  }
  // The budget between lo (misses the goal, or the floors) and hi (meets
  // it): where the straight line through the two designs' return losses
  // meets the goal once both are known, else halfway; kept a tenth of the
  // interval inside it, so that the interval shrinks by a tenth at least.
  double lo = fixed, hi = minimax_length;
  std::optional<double> lo_db;
  constexpr int kMostSteps = 16;
  for (int k = 0; k < kMostSteps && hi - lo > 1e-3 * hi && met.db - request.goal_db > 0.005; ++k) {
    double budget = (lo + hi) / 2;
    if (lo_db) {
      budget = lo + (hi - lo) * (request.goal_db - *lo_db) / (met.db - *lo_db);
      budget = std::clamp(budget, lo + 0.1 * (hi - lo), hi - 0.1 * (hi - lo));
    }
    met.restore();  // from the shortest design so far, shrunk into the budget
    WorkshopLimits limits = request.limits;
    limits.max_total_length = budget;
    const Candidate c = designed(request, limits, model, screen, starts);
    if (c.db >= request.goal_db) {
      met = c;
      hi = std::min(budget, total_length());
    } else {
      lo = budget;
      lo_db = c.db;
    }
  }
  met.restore();
  finish(met, request, first, starts,
         format_text("goal: the shortest part meeting %g dB: total length %.4f mm, %.2f dB (the "
                     "minimax design: %.4f mm, %.2f dB)",
                     request.goal_db, total_length(), met.db, minimax_length, minimax_db),
         std::nullopt);
}

}  // namespace

void run_design_goal(const DesignRequest& request, CircuitModel& model, TextScreen& screen,
                     DesignOutcome& outcome) {
  if (request.goal == DesignGoal::fewest) {
    fewest(request, model, screen, outcome);
  } else {
    shortest(request, model, screen, outcome);
  }
}

}  // namespace tran::design
