#include "base/version.h"

// TRAN_VERSION is set by the build for this file alone.
#ifndef TRAN_VERSION
#error "TRAN_VERSION must be defined by the build"
#endif

namespace tran {

const char* program_version() { return TRAN_VERSION; }

}  // namespace tran
