// Text for the standard output that must arrive whole.
#pragma once

#include <cstdio>
#include <string>

namespace tran {

// Writes `text` to `out` and flushes it; a failure (a full disk behind a
// redirection) is reported on `err` in one line. Returns 0, or 1 after a
// failure.
int write_whole(const std::string& text, std::FILE* out, std::FILE* err);

}  // namespace tran
