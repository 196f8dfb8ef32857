#include "driver/exports.h"

namespace tran {

// The call site of the exports; the writers themselves are not part of this
// build yet, so nothing is written.
int write_exports(const Options&, std::FILE*) { return 0; }

}  // namespace tran
