// Writing an output file whole or not at all.
#pragma once

#include <filesystem>
#include <optional>
#include <string>
#include <string_view>

namespace tran {

// Writes `content` as the file `path`. "-", and any name of the file open
// as standard output or standard error (/dev/stdout, /dev/stderr, or the file
// a stream is redirected to), is written to that stream at its current place,
// after what it already holds, never truncated or replaced. A regular file (new or replacing an
// existing one) is written to a temporary file in the same folder and renamed
// onto `path` only once all of it is written and flushed, so `path` holds
// either its earlier content or all of `content`; a replaced file keeps its
// permissions, a new one gets 0666 less the umask. A symbolic link to a
// regular file replaces the file it points to; a link to a file that does not
// exist yet creates that file (the link is kept). A device or pipe (/dev/stdout,
// /dev/null) is written directly. An existing file that nobody may write is
// not replaced, also for a user the system would let write it. Returns the
// reason of a failure (the system's error text), nothing on success.
std::optional<std::string> write_whole_file(const std::string& path, std::string_view content);

// True when `path` is "-" or names the file open as standard output or
// standard error, which write_whole_file appends to.
bool names_standard_stream(const std::string& path);

// The standard stream that write_whole_file appends to for `path`: 1 for "-"
// and every name of the file open as standard output, 2 for the other names
// of the file open as standard error, -1 for anything else.
int standard_stream(const std::string& path);

// The name a write to `path` ends at: `path` with its symbolic links followed
// (also to a target that does not exist yet), as far as they go.
std::filesystem::path write_target(const std::string& path);

}  // namespace tran
