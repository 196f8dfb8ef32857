/*
 * Counts the processors in the process's affinity mask and, independently, reads a thread count
 * from text.
 */
#include "optim/search_threads.h"

#include <sched.h>

#include <algorithm>
#include <cerrno>
#include <cstddef>

namespace tran {

namespace {
// The set grows until it can hold every processor of the machine.
int affinity_count() {
  for (int size = 1024; size <= (1 << 20); size *= 2) {
    cpu_set_t* set = CPU_ALLOC(size);
    if (set == nullptr) return 1;
    const std::size_t bytes = CPU_ALLOC_SIZE(size);
    CPU_ZERO_S(bytes, set);
    const int result = ::sched_getaffinity(0, bytes, set);
    const int count = CPU_COUNT_S(bytes, set);
    // EINVAL means the kernel's mask needs a larger set, so the size is doubled; other failures
    // give 1.
    const bool too_small = result != 0 && errno == EINVAL;
    CPU_FREE(set);
    if (result == 0) return std::max(count, 1);
    if (!too_small) return 1;
  }
  return 1;
}

}  // namespace

int processor_threads() { return affinity_count(); }

std::optional<int> parse_search_threads(std::string_view text) {
  if (text.empty()) return std::nullopt;
  int n = 0;
  for (const char c : text) {
    if (c < '0' || c > '9') return std::nullopt;
    // The clamp prevents overflow on long input: 99999 reaches 9999, becomes 4097, stays there and
    // is refused below.
    n = std::min(10 * n + (c - '0'), kMostSearchThreads + 1);
  }
  if (n < 1 || n > kMostSearchThreads) return std::nullopt;
  return n;
}

}  // namespace tran
