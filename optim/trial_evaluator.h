// Evaluation of the trial points of a batch on several threads.
//
// The trials of one batch are all drawn around the same centre, so their
// points do not depend on which of them are accepted. A block of them can be
// drawn first and evaluated in any order; the search then takes the results
// in trial order exactly as if it had evaluated them one after another. Each
// trial is evaluated against the best value at the start of its block, which
// is never below the best value at its own turn, so every band point that the
// one-after-another evaluation would reach has been evaluated.
#pragma once

#include <atomic>
#include <condition_variable>
#include <exception>
#include <mutex>
#include <thread>
#include <vector>

#include "driver/junction_walk.h"
#include "optim/celf.h"

namespace tran {

struct Trial {
  RealArray10 PAR;
  RealArray10 DPAR;
  real RM[kBandPoints] = {};  // |S11| of the points evaluated
  int evaluated = 0;          // band points evaluated
  std::exception_ptr fault;   // the fault met at point evaluated + 1, if any
};

class TrialEvaluator {
 public:
  // The trials evaluated together.
  static constexpr int kBlock = 64;

  // `threads` counts the caller too; 1 evaluates everything on the caller.
  explicit TrialEvaluator(int threads);
  ~TrialEvaluator();
  TrialEvaluator(const TrialEvaluator&) = delete;
  TrialEvaluator& operator=(const TrialEvaluator&) = delete;

  int threads() const { return static_cast<int>(walks_.size()); }

  // Evaluates trials[0..count) against the threshold, each point until the
  // first whose |S11| reaches it.
  void evaluate(Trial* trials, int count, real threshold);

 private:
  void work(int thread);
  void stop_workers();
  void evaluate_share(int thread);

  std::vector<JunctionWalk> walks_;  // one per thread: each keeps its own values
  std::vector<std::thread> workers_;
  std::mutex mutex_;
  std::condition_variable start_;
  std::condition_variable done_;
  Trial* trials_ = nullptr;
  int count_ = 0;
  std::atomic<int> next_{0};  // the next trial to take
  real threshold_ = 0;
  // One per evaluate(); workers watch it for a moment before they sleep,
  // since the next block usually follows within microseconds.
  std::atomic<unsigned long> generation_{0};
  std::atomic<int> busy_{0};  // workers still on the current generation
  bool quit_ = false;
};

// The threads a search may use: the processors this process may run on.
int search_threads();

}  // namespace tran
