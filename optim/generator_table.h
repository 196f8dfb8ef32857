// The generator's stream kept in a table of one period, so that the draws of
// a search can be taken from any thread in any order.
//
// The stream is the same in every search: from the start value 0.5, with the
// state 0 stepped over, the state comes back to 0.5 after kPeriod draws, and
// a deviate depends on the state alone. Draw n of a search (n = 0, 1, ...)
// therefore has the deviate of table position n mod kPeriod. The states of a
// period are stepped once, when the program is built (kGeneratorStates);
// the deviates, the expensive part, are computed by whichever thread first
// needs one, and kept for every later use.
#pragma once

#include <atomic>
#include <cstdint>

#include "base/numeric.h"

namespace tran {

class GeneratorTable {
 public:
  // Draws until the state is 0.5 again.
  static constexpr std::int64_t kPeriod = 262143;

  // The state after draw `position` + 1 (0 <= position < kPeriod).
  static real state(std::int64_t position);

  // The deviate of that state. Safe to ask for from several threads at
  // once: threads asking for one not yet kept compute it each, to the same
  // value, and none waits for another.
  real deviate(std::int64_t position);

  // Maps the memory of the states and deviates of positions [0, end) into
  // the process at once, so that the threads of a search do not each stop
  // at every new page. Not to be called while other threads use the table.
  void prepare(std::int64_t end);

 private:
  // All bits 0 until computed (a deviate of +0 is computed each time).
  alignas(4096) real deviates_[kPeriod] = {};  // accessed atomically: written by any thread
  std::int64_t prepared_ = 0;
};

// The states after draws 1 to kPeriod from the start value.
extern const real kGeneratorStates[GeneratorTable::kPeriod];

inline real GeneratorTable::state(std::int64_t position) { return kGeneratorStates[position]; }

// The process's table, computed as far as the searches so far have needed it.
GeneratorTable& generator_table();

// The draws of one search from a draw on, one after another.
class TableDraws {
 public:
  TableDraws(GeneratorTable& table, std::int64_t first_draw)
      : table_(&table), position_(first_draw % GeneratorTable::kPeriod) {}
  real operator()() {
    const real N1 = table_->deviate(position_);
    if (++position_ == GeneratorTable::kPeriod) position_ = 0;
    return N1;
  }

 private:
  GeneratorTable* table_;
  std::int64_t position_;
};

}  // namespace tran
