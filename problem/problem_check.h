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
// "tran.dat:LINE:COLUMN: warning: ..." without its line end, on the problem
// that `reader` reads as the run reads it, read into the problem state (the
// summary takes them, from the run's one reading of a regular file). Throws
// what the reading throws.
// `conductivity` (S/m): the run's model's (problem_warnings).
std::vector<std::string> read_problem_with_warnings(FreeFormatReader& reader,
                                                    SearchKind search = SearchKind::random,
                                                    double conductivity = 0);
// The same, with notes of the caller on the file that read (`notes` runs
// after the reading, on the problem state), each as "tran.dat: note: ...",
// before the closing line; `search` says what takes the random search's place.
int check_problem_file(const CircuitModel& model, std::FILE* out, std::FILE* err,
                       const std::function<std::vector<std::string>()>& notes,
                       SearchKind search = SearchKind::random);

}  // namespace tran
