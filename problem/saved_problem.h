// A problem file of the structure in the problem state, as the reader of
// "tran.dat" reads it: --save-problem.
#pragma once

#include <string>

namespace tran {

// The records of a problem file with the problem state's controls, lines
// and frequencies, the final PAR/DPAR as the start values, and OPTREG 0:
// running it analyses the final structure. Every real is written with 9
// significant digits, which the reader rounds back to the very single value.
// `made` (one line, no line end) is the comment on the first record that says
// how the file was made; each record carries the names of its values.
// Lines end with CR LF, as the program's files do.
std::string saved_problem_text(const std::string& made);

}  // namespace tran
