// How many threads the search may evaluate its trials on.
#pragma once

#include <optional>
#include <string_view>

namespace tran {

// The threads of the search with CELF: 0 (the default) as many as there are
// processors this process may run on, 1 one trial after another. The result
// is the same in every case, to the bit.
void set_search_threads(int threads);

// The count set, or for 0 the processors this process may run on (at least 1).
int search_threads();

// The largest count the TRAN_THREADS variable may ask for.
inline constexpr int kMostSearchThreads = 4096;

// A thread count as the TRAN_THREADS variable gives it: a whole number from 1
// to kMostSearchThreads in decimal digits, nothing else; empty for any other text.
std::optional<int> parse_search_threads(std::string_view text);

}  // namespace tran
