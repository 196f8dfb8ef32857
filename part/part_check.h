// What --check, --summary and the run say of a part: the listing of what
// was read, the warnings a problem file would get, the connectors' figures.
#pragma once

#include <cstdio>
#include <string>
#include <vector>

#include "part/part_problem.h"
#include "problem/problem_warnings.h"
#include "structure/circuit_model.h"

namespace tran {

// The warnings of problem_warnings() on the part's problem, each a line
// "FILE:LINE:COLUMN: warning: ..." at the table that gave the value. Leaves
// the part's problem in the problem state. `conductivity` (S/m): the run's
// model's.
std::vector<std::string> part_warnings(const PartProblem& part,
                                       SearchKind search = SearchKind::random,
                                       double conductivity = 0);

// One line per connector preset of the part: its diameters, its impedance
// and its TE11 cut-off ("input: connector 3.5mm (3.5 mm / 1.52 mm), 50.13
// ohm, TE11 cut-off 38.81 GHz").
std::vector<std::string> part_notes(const PartProblem& part);

// The part as read, a line for the band, each line and the search.
std::string part_listing(const PartProblem& part);

// --check --part: the listing, the warnings, the caller's `notes` (each as
// "FILE: note: ...") and a closing line naming `model`; status 0 (1 when
// the standard output cannot be written).
int check_part(const PartProblem& part, const CircuitModel& model, std::FILE* out, std::FILE* err,
               const std::vector<std::string>& notes = {}, SearchKind search = SearchKind::random);

}  // namespace tran
