// The name of the problem file the run reads, in the current directory (the
// folder of -C): the problem reader opens it, and whatever rejects a value
// of it names it.
#pragma once

namespace tran {

inline constexpr const char* kProblemFileName = "tran.dat";

}  // namespace tran
