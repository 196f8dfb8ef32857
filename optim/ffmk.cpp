#include "optim/ffmk.h"

#include <cstdint>
#include <exception>
#include <memory>

#include "driver/problem_state.h"
#include "optim/control_values.h"
#include "optim/gr.h"
#include "optim/random_generator.h"
#include "optim/trial_evaluator.h"

namespace tran {

namespace {

// The optimiser's working values; X is PAR and DX is DPAR.
struct SearchState {
  RealArray10 X0, X0D;    // best point so far
  RealArray10 XX, XXD;    // centre of the current batch
  RealArray10 SAX, SAXD;  // upper limits: twice the starting values
  real F0 = 0;            // best objective so far
  real F = 0;             // objective of the latest trial
  real HR = 0;            // current relative step size
  RandomGenerator random;
};

constexpr real kMinLength = 1e-06f;   // mm
constexpr real kMinImpedance = 5;     // ohm
constexpr real kStopObjective = 100;  // above this the run ends

int g_threads = 0;  // 0: as many as there are processors

// A trial value around the centre: centre * (1 + HR * N1), limited to twice
// the starting value and then floored.
real trial_value(SearchState& st, real centre, real upper, real floor_value, bool floor_to_zero) {
  const real N1 = st.random.draw();
  real x = store((static_cast<xreal>(centre) * st.HR) * N1 + centre);
  if (x >= upper) x = upper;
  if (floor_to_zero ? x <= 0 : x <= floor_value) x = floor_value;
  return x;
}

// Draws the varied parameters of one trial into X (lengths) and DX
// (impedances): the lengths first, then the impedances.
void draw_trial(SearchState& st, RealArray10& X, RealArray10& DX) {
  const std::int32_t imax = COMMQQ.IMAX;
  const std::int32_t mode = OPT.OPTREG;
  if (mode != 2) {
    for (std::int32_t i = 1; i <= imax; ++i) {
      if (mode == 3 && OPT1.MASKA(i) == 0) continue;
      X(i) = trial_value(st, st.XX(i), st.SAX(i), kMinLength, true);
    }
  }
  if (mode != 1) {
    for (std::int32_t i = 1; i <= imax; ++i) {
      if (mode == 3 && OPT1.DMASKA(i) == 0) continue;
      DX(i) = trial_value(st, st.XXD(i), st.SAXD(i), kMinImpedance, false);
    }
  }
}

// The verdict on a trial whose objective is in st.F and whose point is in PAR/DPAR.
void judge_trial(SearchState& st) {
  if (st.F > kStopObjective) throw OptimiserStop();
  if (st.F <= st.F0) {
    st.F0 = st.F;
    for (std::int32_t i = 1; i <= COMMQQ.IMAX; ++i) {
      st.X0D(i) = OPT1.DPAR(i);
      st.X0(i) = OPT1.PAR(i);
    }
  }
}

// Trial, batch and block counters run in 64 bits, so that a count of
// 2147483647 ends as it should.
void run_trials_one_by_one(SearchState& st, Objective objective) {
  const std::int32_t trials = OPT.LIM;
  for (std::int64_t k = 1; k <= trials; ++k) {
    draw_trial(st, OPT1.PAR, OPT1.DPAR);
    objective(st.F, st.F0);
    judge_trial(st);
  }
}

// The objective of a trial evaluated ahead, as CELF would have given it
// against the best value of this moment.
void take_trial(SearchState& st, const Trial& trial) {
  OPT1.PAR = trial.PAR;
  OPT1.DPAR = trial.DPAR;
  BandMaximum band;
  bool stopped = false;
  for (int m = 0; m < trial.evaluated && !stopped; ++m) stopped = band.stops_at(trial.RM[m], st.F0);
  // Not stopped before the points evaluated ran out: the evaluation met its
  // fault at the next point, and so does the search.
  if (!stopped && trial.fault) std::rethrow_exception(trial.fault);
  st.F = band.F;
  judge_trial(st);
}

void run_trials_ahead(SearchState& st, TrialEvaluator& evaluator) {
  static Trial block[TrialEvaluator::kBlock];
  const std::int32_t trials = OPT.LIM;
  for (std::int64_t first = 1; first <= trials; first += TrialEvaluator::kBlock) {
    const int count =
        static_cast<int>(std::min<std::int64_t>(TrialEvaluator::kBlock, trials - first + 1));
    // A fault while drawing comes after the trials drawn before it.
    int drawn = 0;
    std::exception_ptr draw_fault;
    for (; drawn < count; ++drawn) {
      Trial& trial = block[drawn];
      trial.PAR = OPT1.PAR;
      trial.DPAR = OPT1.DPAR;
      try {
        draw_trial(st, trial.PAR, trial.DPAR);
      } catch (...) {
        draw_fault = std::current_exception();
        break;
      }
    }
    evaluator.evaluate(block, drawn, st.F0);
    for (int k = 0; k < drawn; ++k) take_trial(st, block[k]);
    if (draw_fault) std::rethrow_exception(draw_fault);
  }
}

// Blocks of fewer trials than this are evaluated one by one: handing them to
// other threads would cost more than it saves.
constexpr std::int32_t kFewestTrialsAhead = 32;

TrialEvaluator* evaluator_for(Objective objective) {
  static std::unique_ptr<TrialEvaluator> evaluator;
  static bool unavailable = false;  // no threads to be had: one by one from then on
  if (objective != CELF || OPT.LIM < kFewestTrialsAhead || unavailable) return nullptr;
  const int threads = g_threads > 0 ? g_threads : search_threads();
  if (threads < 2) return nullptr;
  if (!evaluator || evaluator->threads() != threads) {
    evaluator.reset();
    try {
      evaluator = std::make_unique<TrialEvaluator>(threads);
    } catch (const std::exception&) {
      unavailable = true;
      return nullptr;
    }
  }
  return evaluator.get();
}

void run_batch(SearchState& st, Objective objective) {
  if (TrialEvaluator* evaluator = evaluator_for(objective)) {
    run_trials_ahead(st, *evaluator);
  } else {
    run_trials_one_by_one(st, objective);
  }
  // The centre moves to the best point only at the end of the batch.
  for (std::int32_t i = 1; i <= COMMQQ.IMAX; ++i) {
    st.XXD(i) = st.X0D(i);
    OPT1.DPAR(i) = st.X0D(i);
    st.XX(i) = st.X0(i);
    OPT1.PAR(i) = st.X0(i);
  }
}

}  // namespace

void set_search_threads(int threads) { g_threads = threads; }

void FFMK(TextScreen& screen, Objective objective) {
  static SearchState st;
  const StagePlan plan = plan_stages(OPT.H1, OPT.RED, OPT.EPS);
  const std::int32_t LENN = plan.LENN;
  const std::int16_t ROW = 11;
  std::int16_t COL = 23;

  const std::int32_t imax = COMMQQ.IMAX;
  for (std::int32_t i = 1; i <= imax; ++i) {
    st.SAX(i) = store(2 * static_cast<xreal>(OPT1.PAR(i)));
    st.XX(i) = OPT1.PAR(i);
    st.X0(i) = OPT1.PAR(i);
    st.SAXD(i) = store(2 * static_cast<xreal>(OPT1.DPAR(i)));
    st.XXD(i) = OPT1.DPAR(i);
    st.X0D(i) = OPT1.DPAR(i);
  }
  st.F = kStopObjective;
  st.HR = OPT.H1;
  st.random.restart();

  objective(st.F0, st.F);
  GR(ROW, COL, st.F0, screen);
  ++COL;

  do {
    const std::int32_t batches = OPT.LIM1;
    for (std::int64_t l = 1; l <= batches; ++l) run_batch(st, objective);
    st.HR = store(static_cast<xreal>(OPT.RED) * st.HR);
    for (std::int64_t n = 1; n <= LENN; ++n) {
      GR(ROW, COL, st.F0, screen);
      ++COL;
    }
  } while (OPT.EPS < st.HR);

  for (std::int32_t i = 1; i <= imax; ++i) {
    OPT1.PAR(i) = st.X0(i);
    OPT1.DPAR(i) = st.X0D(i);
  }
  GR(ROW, COL, st.F0, screen);
}

}  // namespace tran
