// The temporary files an output is written into before it is renamed onto
// its name, in the output's folder. Each is named for the host and the
// process that made it, so that a later run can tell one left behind by a
// run that was killed while writing from one that a live run is writing.
#pragma once

#include <sys/types.h>

#include <filesystem>
#include <string>

namespace tran {

// ".tran-HOST-PID-N": this host's name (characters other than letters,
// digits and '.' as '_'), the process `pid` and the attempt `n`.
std::string temporary_file_name(pid_t pid, int n);

// Creates a new file in `folder` that did not exist, named for this process,
// with `mode` less the umask, and returns its descriptor, or -1 with errno
// set; `name` is its path. First removes the temporary files there that runs
// of this host left when they ended (remove_stale_temporaries).
int create_temporary(const std::filesystem::path& folder, mode_t mode, std::string& name);

// Removes the regular files of `folder` named as temporary files of this
// host whose process no longer exists; never one of a process that is alive
// (whoever owns it) or of another host, nor anything else. Silent: whatever
// cannot be read or removed stays.
void remove_stale_temporaries(const std::filesystem::path& folder);

}  // namespace tran
