// The version of the program, from the build (CMake's project version).
#pragma once

namespace tran {

// "1.0.0" and the like.
const char* program_version();

}  // namespace tran
