#include "optim/ffmk.h"

#include <cstdint>

#include "driver/problem_state.h"
#include "optim/control_values.h"
#include "optim/gr.h"
#include "optim/random_generator.h"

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

// A trial value around the centre: centre * (1 + HR * N1), limited to twice
// the starting value and then floored.
real trial_value(SearchState& st, real centre, real upper, real floor_value, bool floor_to_zero) {
  const real N1 = st.random.draw();
  real x = store((static_cast<xreal>(centre) * st.HR) * N1 + centre);
  if (x >= upper) x = upper;
  if (floor_to_zero ? x <= 0 : x <= floor_value) x = floor_value;
  return x;
}

void draw_trial(SearchState& st) {
  const std::int32_t imax = COMMQQ.IMAX;
  const std::int32_t mode = OPT.OPTREG;
  if (mode != 2) {
    for (std::int32_t i = 1; i <= imax; ++i) {
      if (mode == 3 && OPT1.MASKA(i) == 0) continue;
      OPT1.PAR(i) = trial_value(st, st.XX(i), st.SAX(i), kMinLength, true);
    }
  }
  if (mode != 1) {
    for (std::int32_t i = 1; i <= imax; ++i) {
      if (mode == 3 && OPT1.DMASKA(i) == 0) continue;
      OPT1.DPAR(i) = trial_value(st, st.XXD(i), st.SAXD(i), kMinImpedance, false);
    }
  }
}

void run_batch(SearchState& st, Objective objective) {
  const std::int32_t imax = COMMQQ.IMAX;
  const std::int32_t trials = OPT.LIM;
  for (std::int32_t k = 1; k <= trials; ++k) {
    draw_trial(st);
    objective(st.F, st.F0);
    if (st.F > kStopObjective) throw OptimiserStop();
    if (st.F <= st.F0) {
      st.F0 = st.F;
      for (std::int32_t i = 1; i <= imax; ++i) {
        st.X0D(i) = OPT1.DPAR(i);
        st.X0(i) = OPT1.PAR(i);
      }
    }
  }
  // The centre moves to the best point only at the end of the batch.
  for (std::int32_t i = 1; i <= imax; ++i) {
    st.XXD(i) = st.X0D(i);
    OPT1.DPAR(i) = st.X0D(i);
    st.XX(i) = st.X0(i);
    OPT1.PAR(i) = st.X0(i);
  }
}

}  // namespace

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
    for (std::int32_t l = 1; l <= batches; ++l) run_batch(st, objective);
    st.HR = store(static_cast<xreal>(OPT.RED) * st.HR);
    for (std::int32_t n = 1; n <= LENN; ++n) {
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
