#include "optim/batch_evaluator.h"

#include <cstdint>

#include "optim/parallel_batches.h"

namespace tran {

// Trial, batch and block counters run in 64 bits, so that a count of
// 2147483647 ends as it should.
void OneByOneBatches::run_batch(SearchState& st) {
  const std::int32_t trials = OPT.LIM;
  for (std::int64_t k = 1; k <= trials; ++k) {
    draw_trial(
        st, [this] { return random_.draw(); }, OPT1.PAR, OPT1.DPAR);
    objective_(st.F, st.F0);
    judge_trial(st, OPT1.PAR, OPT1.DPAR);
  }
}

namespace {
// Batches of fewer trials than this are evaluated one by one: handing them
// to other threads would cost more than it saves.
constexpr std::int32_t kFewestTrialsInParallel = 32;
}  // namespace

std::unique_ptr<BatchEvaluator> make_batch_evaluator(const SearchState& st,
                                                     const SearchObjective& objective,
                                                     int threads) {
  if (objective.celf_on_threads() && OPT.LIM >= kFewestTrialsInParallel && OPT.LIM1 >= 1) {
    if (threads > 1) {
      auto parallel = ParallelBatches::start(st, threads);
      if (parallel) return parallel;
    }
  }
  return std::make_unique<OneByOneBatches>(objective);
}

}  // namespace tran
