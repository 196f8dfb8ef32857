#include "optim/generator_table.h"

#include <cmath>
#include <limits>

#include "optim/random_generator.h"

namespace tran {

namespace {

// No deviate is a NaN: it marks a position whose deviate is still to come.
const real kUnset = std::numeric_limits<real>::quiet_NaN();

static_assert(std::atomic_ref<real>::is_always_lock_free);

}  // namespace

// new real[] leaves the memory uninitialised, so a table costs memory only
// as far as it is filled.
GeneratorTable::GeneratorTable() : states_(new real[kPeriod]), deviates_(new real[kPeriod]) {}

void GeneratorTable::extend(std::int64_t end) {
  for (; ready_ < end; ++ready_) {
    last_ = next_generator_state(last_);
    states_[ready_] = last_;
    deviates_[ready_] = kUnset;
  }
}

real GeneratorTable::deviate(std::int64_t position) const {
  std::atomic_ref<real> kept(deviates_[position]);
  real N1 = kept.load(std::memory_order_relaxed);
  if (std::isnan(N1)) [[unlikely]] {
    N1 = generator_deviate(states_[position]);
    kept.store(N1, std::memory_order_relaxed);
  }
  return N1;
}

GeneratorTable& generator_table() {
  static GeneratorTable table;
  return table;
}

}  // namespace tran
