// Which section values a run varies: those the random search varies
// (optim/search_state.h), one rule for both. OPTREG 1 the lengths, 2 the
// impedances, 3 what the masks allow, any other value all; with OPTREG 0,
// which the design refuses, all as well (what --start takes from its
// transformer).
#pragma once

#include "optim/search_state.h"

namespace tran::design {

inline bool varies_length(int i) { return search_varies_length(i); }

inline bool varies_impedance(int i) { return search_varies_impedance(i); }

}  // namespace tran::design
