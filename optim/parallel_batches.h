// The trials of a batch evaluated on several threads, exactly as one by one.
//
// All trials of a batch are drawn around the same centre, and draw n of a
// search has the deviate of a fixed table position (GeneratorTable), so the
// point of every trial is known before any of them is judged: trial k of a
// block draws from position first_draw + k * (draws per trial). The threads
// take trials by an atomic ticket, each draws its trial's point and
// evaluates it against the best value at the start of the block (or a value
// above it). That value is never below the best value at the trial's own turn, so every band point
// that the one-by-one evaluation would reach is evaluated. The calling
// thread then judges the trials in trial order, replaying each one's band
// points against the best value of its turn with the one early-stop rule
// (BandMaximum): the same objective values, accepted points and first fault
// as one by one.
//
// The next block is published ahead, drawn as if no trial of the block at
// hand were accepted, so that the workers go on to it while the caller
// judges; it serves only when its centre, step size and draws turn out to be
// those of the next block and its threshold is not below the best value by
// then, and is withdrawn otherwise (in heavy9, 53 of 70 blocks serve).
//
// The caller never waits for another thread: a trial not yet handed in when
// its turn comes, it evaluates itself, and gives that up as soon as another
// thread hands the trial in. So a worker that the system has put aside for a
// while (a busy machine) delays nothing. Idle workers watch for the next
// block for a few microseconds and then sleep until it comes.
#pragma once

#include <memory>

#include "optim/batch_evaluator.h"

namespace tran {

// The threads and the blocks of one search (parallel_batches.cpp).
class BatchPool;

class ParallelBatches final : public BatchEvaluator {
 public:
  // The most trials evaluated together; a larger batch runs in blocks of
  // this many, each against the best value at its start (or a value above).
  static constexpr int kMostTrials = 1024;

  // The evaluator of a search from `st` on `threads` threads, the caller
  // included, using the process's generator table; none (nullptr) when not
  // one further thread can be started.
  static std::unique_ptr<ParallelBatches> start(const SearchState& st, int threads);

  // Ends the workers without waiting for their threads to end.
  ~ParallelBatches() override;
  ParallelBatches(const ParallelBatches&) = delete;
  ParallelBatches& operator=(const ParallelBatches&) = delete;

  void run_batch(SearchState& st) override;

  // The threads that evaluate trials, the caller included.
  int threads() const;

 private:
  explicit ParallelBatches(std::shared_ptr<BatchPool> pool);

  std::shared_ptr<BatchPool> pool_;
};

}  // namespace tran
