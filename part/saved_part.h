// A part file of a problem as read (--save-part), from "tran.dat" or a part.
#pragma once

#include <string>

#include "structure/part_geometry.h"
#include "structure/problem_state.h"

namespace tran {

// The part file of `problem` with the lines' bores and fillings of
// `geometry`: [band], [input], one [[section]] per section, [output], all
// by impedance, and a [search] table with the search's controls and the
// masks, so that reading it back (--part) gives the very same problem under
// either model. Single values are written with 9 significant digits (they
// read back to the same single value), a geometry's own doubles with 17.
// `made` (one line) is the comment at its top.
std::string saved_part_text(const Problem& problem, const PartGeometry& geometry,
                            const std::string& made);

}  // namespace tran
