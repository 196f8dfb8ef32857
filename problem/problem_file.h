// Reading "tran.dat" into the problem state.
#pragma once

#include <functional>
#include <string>
#include <string_view>

#include "io/problem_file_name.h"
#include "structure/problem_state.h"

namespace tran {

class FreeFormatReader;

// The problem of the records of a problem file: records 1 to 3, the NEF
// frequency records, three records per section; then F(1) defaults and
// DPAR(IMAX+1) = R2 as the driver sets them. Throws FileFault for a malformed
// or short file and InputRejected for IMAX or NEF beyond the arrays.
Problem read_problem_value(FreeFormatReader& reader);

// The same read into the problem state (which --check watches item by item).
void read_problem(FreeFormatReader& reader);

// read_problem() on the whole text of a problem file.
void read_problem_text(std::string_view text);

// The same, with the text handed to the reader `piece` bytes at a time, as
// the file is read part by part.
void read_problem_text(std::string_view text, std::size_t piece);

// Opens, reads and closes "tran.dat" in the current directory; a missing file
// is created empty first (and then reported as ending too early). Nothing
// after the last record is read.
Problem read_problem_file();

// Opens "tran.dat" as read_problem_file() does (a missing file created only
// when `create`) and hands `use` a reader of it that reads part by part, and
// whether it is a regular file. Returns false, having done nothing, when
// there is no such file and none is created. Throws the run's FileFault when
// it cannot be opened.
bool with_problem_file(bool create,
                       const std::function<void(FreeFormatReader&, bool regular)>& use);

// Opens "tran.dat" in the current directory as read_problem_file() does but
// never creates it, and hands `use` a reader of it that reads part by part,
// as the run does. Returns false, having done nothing, when there is no such
// file. Throws the run's FileFault when it cannot be opened.
bool with_existing_problem_file(const std::function<void(FreeFormatReader&)>& use);

}  // namespace tran
