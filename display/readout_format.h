// The text of the VSWR read-out of the progress display.
#pragma once

#include <string>

#include "base/numeric.h"

namespace tran {

// Three decimals rounded half up (away from zero) from the exact value,
// right-aligned in five characters, or five asterisks when the text needs
// more (a value of 10 or more once rounded, or a negative one).
std::string format_readout(real v);

}  // namespace tran
