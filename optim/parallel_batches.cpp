#include "optim/parallel_batches.h"

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cstdint>
#include <exception>
#include <optional>
#include <thread>
#include <utility>
#include <vector>

#include "base/same_bits.h"
#include "optim/generator_table.h"
#include "structure/junction_walk.h"

namespace tran {

namespace {

// A tag holds the generation of the block above the thread that handed the
// trial in.
constexpr int kThreadBits = 20;
constexpr std::uint64_t kThreadMask = (std::uint64_t{1} << kThreadBits) - 1;

// How long an idle worker watches for the next block before it sleeps: about
// the time the last trials of a block take to come in.
constexpr std::chrono::nanoseconds kWatch{5000};

inline void pause() { __builtin_ia32_pause(); }

}  // namespace

// The threads and the blocks of one search. The workers share its
// ownership, so that a search can end without waiting for them.
class BatchPool {
 public:
  static constexpr int kMostTrials = ParallelBatches::kMostTrials;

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

std::unique_ptr<ParallelBatches> ParallelBatches::start(const SearchState& st, int threads) {
  auto pool = std::make_shared<BatchPool>(st, threads);
  pool->start_workers(pool, threads);
  if (pool->threads() < 2) return nullptr;
  return std::unique_ptr<ParallelBatches>(new ParallelBatches(std::move(pool)));
}

ParallelBatches::ParallelBatches(std::shared_ptr<BatchPool> pool) : pool_(std::move(pool)) {}

ParallelBatches::~ParallelBatches() { pool_->stop_workers(); }

void ParallelBatches::run_batch(SearchState& st) { pool_->run_batch(st); }

int ParallelBatches::threads() const { return pool_->threads(); }

BatchPool::BatchPool(const SearchState& st, int threads)
    : table_(generator_table()), draws_per_trial_(st.draws.count) {
  table_.prepare(draws_of_search(st, GeneratorTable::kPeriod));
  const int capacity = static_cast<int>(std::min<std::int64_t>(OPT.LIM, kMostTrials));
  for (Slot& slot : slots_) {
    slot.tags.reset(new std::atomic<std::uint64_t>[static_cast<std::size_t>(capacity)]);
    for (int k = 0; k < capacity; ++k) slot.tags[k].store(0, std::memory_order_relaxed);
  }
  // More threads than trials in a block would find nothing to do.
  threads = std::min(threads, capacity);
  threads_.reserve(static_cast<std::size_t>(threads));
  for (int id = 0; id < threads && id <= static_cast<int>(kThreadMask); ++id) {
    auto t = std::make_unique<Thread>();
    for (auto& outcomes : t->outcomes) outcomes.resize(static_cast<std::size_t>(capacity));
    t->frame = st;
    t->base_X = OPT1.PAR;
    t->base_DX = OPT1.DPAR;
    threads_.push_back(std::move(t));
  }
}

// Each worker holds the pool until it ends.
void BatchPool::start_workers(const std::shared_ptr<BatchPool>& self, int threads) {
  std::size_t started = 1;
  try {
    for (; started < threads_.size() && static_cast<int>(started) < threads; ++started) {
      Thread& t = *threads_[started];
      const int id = static_cast<int>(started);
      t.thread = std::thread([self, &t, id] { self->work(t, id); });
    }
  } catch (const std::exception&) {
    // As many threads as could be had.
  }
  threads_.resize(started);
}

// Once no worker evaluates a trial any more (at most the one it is on), the
// problem state is the caller's again; the workers end on their own.
void BatchPool::stop_workers() {
  quit_.store(true);
  wake_.fetch_add(1, std::memory_order_release);
  wake_.notify_all();
  while (evaluating_.load() != 0) std::this_thread::yield();
  for (auto& t : threads_) {
    // The faults kept are let go here, by the caller that may have thrown
    // them, not by whichever worker ends last.
    for (auto& outcomes : t->outcomes) outcomes.clear();
    if (t->thread.joinable()) t->thread.detach();
  }
}

void BatchPool::run_batch(SearchState& st) {
  const std::int64_t trials = OPT.LIM;
  for (std::int64_t first = 0; first < trials; first += kMostTrials) {
    const std::int64_t count = std::min<std::int64_t>(kMostTrials, trials - first);
    // The next block: the rest of this batch, or the first of the next.
    const std::int64_t rest = trials - first - count;
    const std::int64_t next = std::min<std::int64_t>(kMostTrials, rest > 0 ? rest : trials);
    run_block(st, static_cast<int>(count), static_cast<int>(next));
  }
}

// The block published ahead serves when it has this block's centre, HR and
// draws, and a threshold not below the best value of this moment: it then
// evaluates every band point that this block would. Otherwise it is
// withdrawn. The block after this one is published ahead at once, drawn as
// if no trial of this one were accepted (the common case), so that the
// workers go on to it while the caller judges this one.
void BatchPool::run_block(SearchState& st, int count, int next_count) {
  Block block;
  block.XX = st.XX;
  block.XXD = st.XXD;
  block.HR = st.HR;
  block.threshold = st.F0;
  block.first_draw = next_draw_;
  block.count = count;
  if (ahead_ && same_bits(ahead_->XX.v, block.XX.v) && same_bits(ahead_->XXD.v, block.XXD.v) &&
      same_bits(ahead_->HR, block.HR) && ahead_->first_draw == block.first_draw &&
      ahead_->count == block.count && ahead_->threshold >= block.threshold) {
    block = *ahead_;
  } else {
    if (ahead_) withdraw(*ahead_);
    publish(block);
  }
  Block next = block;
  next.threshold = st.F0;
  next.first_draw += std::int64_t{count} * draws_per_trial_;
  next.count = next_count;
  publish(next);
  ahead_ = next;
  wake_workers();

  Thread& own = *threads_[0];
  own.frame.XX = block.XX;
  own.frame.XXD = block.XXD;
  own.frame.HR = block.HR;
  own.threshold = block.threshold;
  own.first_draw = block.first_draw;
  own.count = count;
  const std::uint64_t g = block.generation;
  for (int k; take_ticket(g, count, k);) {
    evaluate_trial(own, g, k, [] { return false; });
    hand_in(k, g, 0);
  }
  for (int k = 0; k < count; ++k) judge(st, k, outcome_of(g, k));
  next_draw_ += std::int64_t{count} * draws_per_trial_;
}

// The block's fields under the sequence number, then the ticket of its first
// trial. Each field is stored with release and loaded with acquire: a reader
// that sees one new field sees the sequence number 0 that came before it,
// and knows its copy is mixed.
std::uint64_t BatchPool::publish(Block& block) {
  const std::uint64_t g = ++generation_;
  block.generation = g;
  Slot& slot = slots_[g % 2];
  constexpr auto kField = std::memory_order_release;
  slot.sequence.store(0, std::memory_order_relaxed);
  for (int i = 1; i <= COMMQQ.IMAX; ++i) {
    slot.XX[i - 1].store(block.XX(i), kField);
    slot.XXD[i - 1].store(block.XXD(i), kField);
  }
  slot.HR.store(block.HR, kField);
  slot.threshold.store(block.threshold, kField);
  slot.first_draw.store(block.first_draw, kField);
  slot.count.store(block.count, kField);
  slot.sequence.store(g, std::memory_order_release);
  slot.ticket.store(g << 32, std::memory_order_release);
  return g;
}

// No trial of the block is handed out any more.
void BatchPool::withdraw(const Block& block) {
  slots_[block.generation % 2].ticket.store((block.generation << 32) | 0xffffffffu,
                                            std::memory_order_release);
}

void BatchPool::wake_workers() {
  wake_.fetch_add(1, std::memory_order_release);
  // One sleeping worker, which wakes the others: waking them all costs tens
  // of microseconds that the caller would lose at every block.
  wake_.notify_one();
}

// A copy of block `generation` into the thread's frame; false when the caller
// has moved on to another block meanwhile.
bool BatchPool::read_block(std::uint64_t generation, Thread& t) const {
  const Slot& slot = slots_[generation % 2];
  constexpr auto kField = std::memory_order_acquire;
  if (slot.sequence.load(std::memory_order_acquire) != generation) return false;
  for (int i = 1; i <= COMMQQ.IMAX; ++i) {
    t.frame.XX(i) = slot.XX[i - 1].load(kField);
    t.frame.XXD(i) = slot.XXD[i - 1].load(kField);
  }
  t.frame.HR = slot.HR.load(kField);
  t.threshold = slot.threshold.load(kField);
  t.first_draw = slot.first_draw.load(kField);
  t.count = slot.count.load(kField);
  return slot.sequence.load(std::memory_order_relaxed) == generation;
}

bool BatchPool::take_ticket(std::uint64_t generation, int count, int& k) {
  std::atomic<std::uint64_t>& ticket_ = slots_[generation % 2].ticket;
  std::uint64_t ticket = ticket_.load(std::memory_order_relaxed);
  for (;;) {
    if ((ticket >> 32) != (generation & 0xffffffffu)) return false;
    const std::uint64_t next = ticket & 0xffffffffu;
    if (next >= static_cast<std::uint64_t>(count) || quit_.load(std::memory_order_relaxed)) {
      return false;
    }
    if (ticket_.compare_exchange_weak(ticket, ticket + 1, std::memory_order_acquire,
                                      std::memory_order_relaxed)) {
      k = static_cast<int>(next);
      return true;
    }
  }
}

// A tag only ever moves to a later generation: a worker that comes back late
// from an old block overwrites nothing of the block at hand.
void BatchPool::hand_in(int k, std::uint64_t generation, int id) {
  std::atomic<std::uint64_t>& tag = slots_[generation % 2].tags[k];
  const std::uint64_t mine = (generation << kThreadBits) | static_cast<std::uint64_t>(id);
  std::uint64_t seen = tag.load(std::memory_order_relaxed);
  while ((seen >> kThreadBits) < generation &&
         !tag.compare_exchange_weak(seen, mine, std::memory_order_release,
                                    std::memory_order_relaxed)) {
  }
}

const BatchPool::Outcome* BatchPool::handed_in(int k, std::uint64_t generation) const {
  const std::uint64_t tag = slots_[generation % 2].tags[k].load(std::memory_order_acquire);
  if ((tag >> kThreadBits) != generation) return nullptr;
  return &threads_[tag & kThreadMask]->outcomes[generation % 2][static_cast<std::size_t>(k)];
}

// Draws trial k of the thread's block and evaluates it against the block's
// threshold into the thread's outcome for k. `give_up()` is asked after each
// band point; false is returned when it said yes.
template <class GiveUp>
bool BatchPool::evaluate_trial(Thread& t, std::uint64_t generation, int k, GiveUp&& give_up) {
  Outcome& o = t.outcomes[generation % 2][static_cast<std::size_t>(k)];
  o.evaluated = 0;
  o.draw_fault = false;
  o.fault = nullptr;
  t.X = t.base_X;
  t.DX = t.base_DX;
  try {
    draw_trial(t.frame, TableDraws(table_, t.first_draw + std::int64_t{k} * draws_per_trial_), t.X,
               t.DX);
  } catch (...) {
    o.draw_fault = true;
    o.fault = std::current_exception();
    return true;
  }
  try {
    BandMaximum band;
    return evaluate_band(t.walk, t.X, t.DX, t.threshold, band, [&](real RM) {
      o.RM[o.evaluated++] = RM;
      return !give_up();
    });
  } catch (...) {
    o.fault = std::current_exception();
  }
  return true;
}

// The outcome of trial k of the block at hand: as handed in, or evaluated
// here until another thread hands it in.
const BatchPool::Outcome& BatchPool::outcome_of(std::uint64_t g, int k) {
  if (const Outcome* o = handed_in(k, g)) return *o;
  Thread& own = *threads_[0];
  if (evaluate_trial(own, g, k, [&] { return handed_in(k, g) != nullptr; })) {
    return own.outcomes[g % 2][static_cast<std::size_t>(k)];
  }
  return *handed_in(k, g);
}

// Trial k as one by one meets it: its draw, its band points against the best
// value of this moment, its verdict. The point is put into PAR/DPAR where one
// by one would leave it for good: when the trial is accepted or ends the run.
void BatchPool::judge(SearchState& st, int k, const Outcome& o) {
  const auto draw_point = [&] {
    draw_trial(st, TableDraws(table_, next_draw_ + std::int64_t{k} * draws_per_trial_), OPT1.PAR,
               OPT1.DPAR);
  };
  if (o.draw_fault) {
    draw_point();  // meets the same fault
    std::rethrow_exception(o.fault);
  }
  BandMaximum band;
  bool stopped = false;
  for (int m = 0; m < o.evaluated && !stopped; ++m) stopped = band.stops_at(o.RM[m], st.F0);
  st.F = band.F;
  // Not stopped before the points evaluated ran out: the evaluation met its
  // fault at the next point, and so does the search.
  const bool faulted = !stopped && o.fault;
  if (faulted || st.F > kStopObjective || st.F <= st.F0) {
    draw_point();
    if (faulted) std::rethrow_exception(o.fault);
    judge_trial(st, OPT1.PAR, OPT1.DPAR);
  }
}

void BatchPool::wait_for_block(std::uint32_t seen) {
  const auto start = std::chrono::steady_clock::now();
  do {
    for (int round = 0; round < 64; ++round) {
      if (wake_.load(std::memory_order_acquire) != seen) return;
      pause();
    }
  } while (std::chrono::steady_clock::now() - start < kWatch);
  while (wake_.load(std::memory_order_acquire) == seen) wake_.wait(seen, std::memory_order_acquire);
  wake_.notify_all();  // the others still asleep
}

// One pass over the blocks out, the older first; true when a trial was
// evaluated.
bool BatchPool::work_on_blocks(Thread& t, int id) {
  // Either the caller sees this worker evaluating, or the worker sees the
  // caller's stop (both in one order of all threads).
  evaluating_.fetch_add(1);
  struct Done {
    std::atomic<int>& evaluating;
    ~Done() { evaluating.fetch_sub(1); }
  } done{evaluating_};
  if (quit_.load()) return false;
  std::uint64_t out[2] = {slots_[0].sequence.load(std::memory_order_acquire),
                          slots_[1].sequence.load(std::memory_order_acquire)};
  if (out[1] < out[0]) std::swap(out[0], out[1]);
  bool worked = false;
  for (const std::uint64_t g : out) {
    if (g == 0 || !read_block(g, t)) continue;
    for (int k; take_ticket(g, t.count, k);) {
      evaluate_trial(t, g, k, [] { return false; });
      hand_in(k, g, id);
      worked = true;
    }
  }
  return worked;
}

void BatchPool::work(Thread& t, int id) {
  std::uint32_t seen = 0;
  for (;;) {
    wait_for_block(seen);
    seen = wake_.load(std::memory_order_acquire);
    if (quit_.load(std::memory_order_acquire)) return;
    while (work_on_blocks(t, id)) {
    }
  }
}

}  // namespace tran
