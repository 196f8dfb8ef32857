#include "optim/generator_table.h"

#include <sys/mman.h>
#include <unistd.h>

#include <algorithm>
#include <bit>
#include <cstddef>

#include "optim/random_generator.h"

namespace tran {

static_assert(std::atomic_ref<real>::is_always_lock_free);

real GeneratorTable::deviate(std::int64_t position) {
  std::atomic_ref<real> kept(deviates_[position]);
  real N1 = kept.load(std::memory_order_relaxed);
  if (std::bit_cast<std::uint32_t>(N1) == 0) [[unlikely]] {
    N1 = generator_deviate(state(position));
    kept.store(N1, std::memory_order_relaxed);
  }
  return N1;
}

namespace {

// Asks the system to map [begin, end) now; false when it cannot.
bool populate(const void* begin, const void* end, int advice) {
  const auto page = static_cast<std::uintptr_t>(::sysconf(_SC_PAGESIZE));
  const std::uintptr_t first = reinterpret_cast<std::uintptr_t>(begin) / page * page;
  const std::uintptr_t last = reinterpret_cast<std::uintptr_t>(end);
  // madvise takes a page-aligned address, which only rounding the address as
  // an integer gives (stepping a pointer back out of its object would be
  // undefined): the start of the page that holds `begin`.
  // NOLINTNEXTLINE(performance-no-int-to-ptr)
  return ::madvise(reinterpret_cast<void*>(first), last - first, advice) == 0;
}

}  // namespace

void GeneratorTable::prepare(std::int64_t end) {
  end = std::min(end, kPeriod);
  if (end <= prepared_) return;
  const bool states =
      populate(&kGeneratorStates[prepared_], &kGeneratorStates[end], MADV_POPULATE_READ);
  const bool deviates = populate(&deviates_[prepared_], &deviates_[end], MADV_POPULATE_WRITE);
  if (!states || !deviates) {
    // One read and one write of every page instead; the write leaves a
    // deviate as it is.
    for (std::int64_t p = prepared_; p < end; p += 512) {
      const volatile real* read = &kGeneratorStates[p];
      (void)*read;
      real unchanged = std::atomic_ref<real>(deviates_[p]).load(std::memory_order_relaxed);
      std::atomic_ref<real>(deviates_[p]).compare_exchange_strong(unchanged, unchanged);
    }
  }
  prepared_ = end;
}

// Zero-initialised static storage: the table costs memory only as far as it
// is filled.
GeneratorTable& generator_table() {
  static GeneratorTable table;
  return table;
}

}  // namespace tran
