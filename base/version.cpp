#include "base/version.h"

// TRAN_VERSION is set by the build for this file alone.
#ifndef TRAN_VERSION
#error "TRAN_VERSION must be defined by the build"
#endif

namespace tran {

const char* program_version() { return TRAN_VERSION; }

std::string program_title() { return std::string("tran ") + program_version(); }

}  // namespace tran
