// --check: reads "tran.dat" and nothing else (no optimisation, no report),
// and tells the engineer what was read, where a read fails, and what is
// probably not what was meant.
#pragma once

#include <cstdio>
#include <functional>
#include <string>
#include <vector>

#include "problem/problem_warnings.h"
#include "structure/circuit_model.h"

namespace tran {

// Reads "tran.dat" in the current directory, never creating it.
// - A missing file: "tran.dat: no such file" on `err`, status 1.
// - A file that reads: every record on `out`, each value with its name and
//   unit ("record 3, line 3: R1 = 50 ohm, ..."), then the warnings, each as
//   "tran.dat:LINE:COLUMN: warning: ...", and a closing line naming `model`;
//   status 0.
// - A read error: the run's own report on `err`, then the place of the
//   error as "tran.dat:LINE:COLUMN: record N (ITEMS): ..."; its status. A
//   count beyond the arrays (IMAX, NEF) is that placed line alone, status 1.
int check_problem_file(const CircuitModel& model, std::FILE* out, std::FILE* err);

// The warnings check_problem_file() gives on "tran.dat", each a line
// "tran.dat:LINE:COLUMN: warning: ..." without its line end, for a regular
// file that reads; none for a file that fails to read (the run reports that),
// is missing, or can be read only once (a pipe). Leaves the problem state as
// the file gives it.
// `conductivity` (S/m): the run's model's (problem_warnings).
std::vector<std::string> problem_file_warnings(SearchKind search = SearchKind::random,
                                               double conductivity = 0);
// The same, with notes of the caller on the file that read (`notes` runs
// after the reading, on the problem state), each as "tran.dat: note: ...",
// before the closing line; `search` says what takes the random search's place.
int check_problem_file(const CircuitModel& model, std::FILE* out, std::FILE* err,
                       const std::function<std::vector<std::string>()>& notes,
                       SearchKind search = SearchKind::random);

}  // namespace tran
