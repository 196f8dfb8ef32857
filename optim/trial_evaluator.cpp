/*
 * Shares a block of trials among the caller and its workers. A call publishes the block under the
 * mutex and raises the generation; the threads then take indices from one atomic counter, each
 * using its own walk. The call returns only when every worker has finished that generation, so the
 * block's fields can be rewritten next time. Calls must therefore not overlap.
 */
#include "optim/trial_evaluator.h"

#include <sched.h>

#include <algorithm>

namespace tran {

namespace {

void evaluate_trial(JunctionWalk& walk, Trial& trial, real threshold) {
  trial.evaluated = 0;
  trial.fault = nullptr;
  try {
    for (int M = 1; M <= kBandPoints; ++M) {
      const real RM = band_point_reflection(walk, M, trial.PAR, trial.DPAR);
      trial.RM[trial.evaluated++] = RM;
      // The negated test also stops on a NaN reflection; the point that ends the trial is still
      // recorded and counted.
      if (!(threshold > RM)) return;
    }
  } catch (...) {
    // An exception leaving a worker thread would end the process, so the trial carries it instead.
    trial.fault = std::current_exception();
  }
}

}  // namespace

int search_threads() {
  cpu_set_t set;
  CPU_ZERO(&set);
  if (::sched_getaffinity(0, sizeof set, &set) != 0) return 1;
  return std::clamp(CPU_COUNT(&set), 1, 8);
}

TrialEvaluator::TrialEvaluator(int threads)
    : walks_(static_cast<std::size_t>(std::max(threads, 1))) {
  try {
    for (int t = 1; t < this->threads(); ++t) workers_.emplace_back([this, t] { work(t); });
  } catch (...) {
    // A throwing constructor never reaches the destructor, and destroying a joinable thread would
    // terminate the process.
    stop_workers();  // the threads made so far
    throw;
  }
}

TrialEvaluator::~TrialEvaluator() { stop_workers(); }

void TrialEvaluator::stop_workers() {
  {
    std::lock_guard lock(mutex_);
    quit_ = true;
  }
  start_.notify_all();
  for (auto& worker : workers_) worker.join();
}

// Each thread takes the next trial not yet taken; which thread evaluates a
// trial makes no difference to its result.
void TrialEvaluator::evaluate_share(int thread) {
  for (int k = next_.fetch_add(1); k < count_; k = next_.fetch_add(1)) {
    evaluate_trial(walks_[thread], trials_[k], threshold_);
  }
}

namespace {
// About 50 microseconds of watching before a worker sleeps.
constexpr int kWatchRounds = 20000;

inline void pause() { __builtin_ia32_pause(); }
}  // namespace

void TrialEvaluator::work(int thread) {
  unsigned long seen = 0;
  for (;;) {
    for (int round = 0; round < kWatchRounds && generation_.load() == seen; ++round) pause();
    {
      std::unique_lock lock(mutex_);
      start_.wait(lock, [&] { return quit_ || generation_.load() != seen; });
      if (quit_) return;
      seen = generation_.load();
    }
    evaluate_share(thread);
    if (busy_.fetch_sub(1) == 1) {
      // Holding the mutex keeps the notification from falling between the caller's test of busy_
      // and its sleep.
      std::lock_guard lock(mutex_);
      done_.notify_one();
    }
  }
}

void TrialEvaluator::evaluate(Trial* trials, int count, real threshold) {
  {
    std::lock_guard lock(mutex_);
    trials_ = trials;
    count_ = count;
    threshold_ = threshold;
    next_ = 0;
    busy_ = static_cast<int>(workers_.size());
    ++generation_;
  }
  start_.notify_all();
  evaluate_share(0);
  for (int round = 0; round < kWatchRounds && busy_.load() != 0; ++round) pause();
  std::unique_lock lock(mutex_);
  done_.wait(lock, [&] { return busy_.load() == 0; });
}

}  // namespace tran
