#include "optim/ffmk.h"

#include <cstdint>
#include <memory>

#include "display/gr.h"
#include "optim/batch_evaluator.h"
#include "optim/control_values.h"
#include "optim/search_state.h"
#include "structure/problem_state.h"

namespace tran {

namespace {

// The centre moves to the best point only at the end of a batch.
void end_batch(SearchState& st) {
  for (std::int32_t i = 1; i <= COMMQQ.IMAX; ++i) {
    st.XXD(i) = st.X0D(i);
    OPT1.DPAR(i) = st.X0D(i);
    st.XX(i) = st.X0(i);
    OPT1.PAR(i) = st.X0(i);
  }
}

}  // namespace

void FFMK(TextScreen& screen, const SearchObjective& objective, int threads) {
  const StagePlan plan = plan_stages(OPT.H1, OPT.RED, OPT.EPS);
  const std::int32_t LENN = plan.LENN;
  std::int16_t COL = 23;

  SearchState st = start_search();
  objective(st.F0, st.F);
  GR(kBarRow, COL, st.F0, screen);
  ++COL;

  const std::unique_ptr<BatchEvaluator> batches = make_batch_evaluator(st, objective, threads);
  // Batch counters run in 64 bits, so that a count of 2147483647 ends as it should.
  do {
    const std::int32_t batches_per_stage = OPT.LIM1;
    for (std::int64_t l = 1; l <= batches_per_stage; ++l) {
      batches->run_batch(st);
      end_batch(st);
    }
    st.HR = store(static_cast<xreal>(OPT.RED) * st.HR);
    for (std::int64_t n = 1; n <= LENN; ++n) {
      GR(kBarRow, COL, st.F0, screen);
      ++COL;
    }
  } while (OPT.EPS < st.HR);

  for (std::int32_t i = 1; i <= COMMQQ.IMAX; ++i) {
    OPT1.PAR(i) = st.X0(i);
    OPT1.DPAR(i) = st.X0D(i);
  }
  GR(kBarRow, COL, st.F0, screen);
}

}  // namespace tran
