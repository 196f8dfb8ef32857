// How many threads the search may evaluate its trials on.
#pragma once

#include <optional>
#include <string_view>

namespace tran {

// The processors this process may run on (at least 1): the threads a run
// uses unless TRAN_THREADS says otherwise. A run hands its count on as a
// value (the search, the design's starts, the tolerance analysis); the
// result is the same for every count, to the bit.
int processor_threads();

// The largest count the TRAN_THREADS variable may ask for.
inline constexpr int kMostSearchThreads = 4096;

// A thread count as the TRAN_THREADS variable gives it: a whole number from 1
// to kMostSearchThreads in decimal digits, nothing else; empty for any other text.
std::optional<int> parse_search_threads(std::string_view text);

}  // namespace tran
