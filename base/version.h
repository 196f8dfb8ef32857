// The version of the program, from the build (CMake's project version).
#pragma once

#include <string>

namespace tran {

// "1.0.0" and the like.
const char* program_version();

// The program's name and version as the outputs beyond the report state it:
// "tran 1.0.0".
std::string program_title();

}  // namespace tran
