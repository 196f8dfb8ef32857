// The generator's stream kept in a table of one period, so that the draws of
// a search can be taken from any thread in any order.
//
// The stream is the same in every search: from the start value 0.5, with the
// state 0 stepped over, the state comes back to 0.5 after kPeriod draws, and
// a deviate depends on the state alone. Draw n of a search (n = 0, 1, ...)
// therefore has the deviate of table position n mod kPeriod. The states have
// to be stepped one after another; the deviates, the expensive part, are
// computed by whichever thread first needs one and kept for later periods.
#pragma once

#include <atomic>
#include <cstdint>
#include <memory>

#include "model/numeric.h"

namespace tran {

class GeneratorTable {
 public:
  // Draws until the state is 0.5 again.
  static constexpr std::int64_t kPeriod = 262143;

  GeneratorTable();

  // Steps the states of positions [ready(), end) into the table (end is at
  // most kPeriod). One thread only may call it; another thread may read the
  // positions it adds only after a hand-over that orders it after the call.
  void extend(std::int64_t end);

  // The positions whose states are in the table: [0, ready()).
  std::int64_t ready() const { return ready_; }

  // The state and the deviate of a position below ready(). The deviate is
  // safe to ask for from several threads at once.
  real state(std::int64_t position) const { return states_[position]; }
  real deviate(std::int64_t position) const;

 private:
  std::unique_ptr<real[]> states_;    // uninitialised beyond ready_
  std::unique_ptr<real[]> deviates_;  // kUnset until computed; accessed atomically
  std::int64_t ready_ = 0;
  real last_ = 0.5f;  // the state before position ready_
};

// The process's table, filled as far as the searches so far have needed it.
GeneratorTable& generator_table();

// The draws of one search from a table position on, one after another.
class TableDraws {
 public:
  TableDraws(const GeneratorTable& table, std::int64_t first_draw)
      : table_(&table), position_(first_draw % GeneratorTable::kPeriod) {}
  real operator()() {
    const real N1 = table_->deviate(position_);
    if (++position_ == GeneratorTable::kPeriod) position_ = 0;
    return N1;
  }

 private:
  const GeneratorTable* table_;
  std::int64_t position_;
};

}  // namespace tran
