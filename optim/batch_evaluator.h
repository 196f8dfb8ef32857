// The trials of one batch, evaluated one after another or on several threads.
//
// Both ways give the same search to the bit: the same trial points, the same
// objective values, the same accepted points, and the same first fault at
// the same trial.
#pragma once

#include <memory>

#include "optim/celf.h"
#include "optim/random_generator.h"
#include "optim/search_state.h"

namespace tran {

class BatchEvaluator {
 public:
  virtual ~BatchEvaluator() = default;

  // Draws and evaluates the LIM trials of one batch around the centre
  // st.XX/st.XXD and judges them in trial order (judge_trial): st.F, st.F0
  // and the best point end as after the last trial. Throws what the first
  // trial to meet something meets: a fault while drawing or evaluating, or
  // the stop on an objective above 100.
  virtual void run_batch(SearchState& st) = 0;
};

// Each trial drawn into PAR/DPAR with the generator and evaluated by the
// given objective, in order.
class OneByOneBatches final : public BatchEvaluator {
 public:
  explicit OneByOneBatches(SearchObjective objective) : objective_(std::move(objective)) {}
  void run_batch(SearchState& st) override;

 private:
  SearchObjective objective_;
  RandomGenerator random_;  // starts at 0.5
};

// The evaluator for a search from `st` with `objective`: on several threads
// when the objective may run there (SearchObjective::celf()), the batches are
// large enough and `threads` is more than 1, otherwise one by one.
std::unique_ptr<BatchEvaluator> make_batch_evaluator(const SearchState& st,
                                                     const SearchObjective& objective, int threads);

}  // namespace tran
