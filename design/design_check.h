// What --check says about a problem under --design, --start and the
// workshop limits.
#pragma once

#include <string>
#include <vector>

#include "design/design_request.h"
#include "structure/circuit_model.h"

namespace tran::design {

// Notes on the problem state as read: what --design ignores, what the run
// would refuse (OPTREG 0, a band or a limit it cannot work with), and the
// start's values (the file's, or the synthesised ones of --start) outside
// the limits, and with --design a listed frequency at which the start's
// walk faults (the report's sweep after the design would end there). Changes
// PAR/DPAR to the start as the run would.
std::vector<std::string> design_check_notes(const DesignRequest& request, CircuitModel& model);

}  // namespace tran::design
