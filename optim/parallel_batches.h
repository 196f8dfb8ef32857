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

#include <atomic>
#include <cstdint>
#include <exception>
#include <memory>
#include <optional>
#include <thread>
#include <utility>
#include <vector>

#include "optim/batch_evaluator.h"
#include "optim/generator_table.h"
#include "structure/junction_walk.h"

namespace tran {

// The threads and the blocks of one search. The workers share its
// ownership, so that a search can end without waiting for them.
class BatchPool {
 public:
  static constexpr int kMostTrials = 1024;

  BatchPool(const SearchState& st, int threads);
  BatchPool(const BatchPool&) = delete;
  BatchPool& operator=(const BatchPool&) = delete;

  // Starts the workers (threads - 1 beside the caller, as many as can be had).
  void start_workers(const std::shared_ptr<BatchPool>& self, int threads);
  // Tells the workers to end and waits until none evaluates a trial any
  // more; leaves the rest of their ending to them.
  void stop_workers();

  void run_batch(SearchState& st);
  int threads() const { return static_cast<int>(threads_.size()); }

 private:
  // What a thread found for one trial.
  struct Outcome {
    real RM[kBandPoints] = {};  // |S11| of the points evaluated
    int evaluated = 0;          // band points evaluated
    bool draw_fault = false;    // the fault met while drawing the point
    std::exception_ptr fault;   // met while drawing, or at point evaluated + 1
  };

  // What the trials of one block are drawn and evaluated from.
  struct Block {
    std::uint64_t generation = 0;
    RealArray10 XX, XXD;  // the centre
    real HR = 0;
    real threshold = 0;  // the best value at the block's start, or above it
    std::int64_t first_draw = 0;
    int count = 0;
  };

  // A published block: block g lives in slot g % 2, so that the block at
  // hand and the one ahead of it are out at once. Each field is read under
  // the sequence number, which holds the block's generation when complete
  // and 0 while the caller writes them.
  struct Slot {
    alignas(64) std::atomic<std::uint64_t> sequence{0};
    std::atomic<real> XX[10], XXD[10];
    std::atomic<real> HR{0}, threshold{0};
    std::atomic<std::int64_t> first_draw{0};
    std::atomic<int> count{0};
    alignas(64) std::atomic<std::uint64_t> ticket{0};    // generation (low 32 bits) and next trial
    std::unique_ptr<std::atomic<std::uint64_t>[]> tags;  // per trial: generation and thread
  };

  // One thread's own things; only that thread writes them.
  struct alignas(64) Thread {
    JunctionWalk walk;
    std::vector<Outcome> outcomes[2];  // by slot, then by trial of the block
    SearchState frame;                 // the draw plan, limits, and the block's centre and HR
    RealArray10 base_X, base_DX;       // the starting point: what a trial does not vary
    RealArray10 X, DX;                 // the point of the trial at hand
    real threshold = 0;
    std::int64_t first_draw = 0;
    int count = 0;
    std::thread thread;  // none for the caller
  };

  void run_block(SearchState& st, int count, int next_count);
  std::uint64_t publish(Block& block);
  void withdraw(const Block& block);
  void wake_workers();
  bool read_block(std::uint64_t generation, Thread& t) const;
  bool take_ticket(std::uint64_t generation, int count, int& k);
  void hand_in(int k, std::uint64_t generation, int id);
  const Outcome* handed_in(int k, std::uint64_t generation) const;
  template <class GiveUp>
  bool evaluate_trial(Thread& t, std::uint64_t generation, int k, GiveUp&& give_up);
  const Outcome& outcome_of(std::uint64_t generation, int k);
  void judge(SearchState& st, int k, const Outcome& o);
  bool work_on_blocks(Thread& t, int id);
  void work(Thread& t, int id);
  void wait_for_block(std::uint32_t seen);

  GeneratorTable& table_;
  std::vector<std::unique_ptr<Thread>> threads_;  // [0] is the caller
  Slot slots_[2];
  std::optional<Block> ahead_;    // published ahead of its turn
  std::int64_t next_draw_ = 0;    // the search's draws so far
  std::uint64_t generation_ = 0;  // blocks published; the caller's count
  int draws_per_trial_ = 0;

  alignas(64) std::atomic<std::uint32_t> wake_{0};  // changes at every block; workers sleep on it
  std::atomic<bool> quit_{false};
  std::atomic<int> evaluating_{0};  // workers at a block
};

class ParallelBatches final : public BatchEvaluator {
 public:
  // The most trials evaluated together; a larger batch runs in blocks of
  // this many, each against the best value at its start (or a value above).
  static constexpr int kMostTrials = BatchPool::kMostTrials;

  // The evaluator of a search from `st` on `threads` threads, the caller
  // included, using the process's generator table; none (nullptr) when not
  // one further thread can be started.
  static std::unique_ptr<ParallelBatches> start(const SearchState& st, int threads);

  // Ends the workers without waiting for their threads to end.
  ~ParallelBatches() override { pool_->stop_workers(); }
  ParallelBatches(const ParallelBatches&) = delete;
  ParallelBatches& operator=(const ParallelBatches&) = delete;

  void run_batch(SearchState& st) override { pool_->run_batch(st); }

  // The threads that evaluate trials, the caller included.
  int threads() const { return pool_->threads(); }

 private:
  explicit ParallelBatches(std::shared_ptr<BatchPool> pool) : pool_(std::move(pool)) {}

  std::shared_ptr<BatchPool> pool_;
};

}  // namespace tran
