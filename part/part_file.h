// Reading a part file (--part): a part described by its geometry, in TOML.
// Units mm, MHz, ohm. README.md gives the keys.
#pragma once

#include <string>
#include <string_view>

#include "part/part_problem.h"
#include "structure/circuit_model.h"

namespace tran {

// The part of the TOML text `text` (the file `name`, for messages) under the
// model `kind`: a line given by its inner diameter takes the impedance of
// that model's relation (the classic 60 ohm per neper; the field model's
// eta0 / (2 pi sqrt(er))). Throws PartError: a TOML syntax error, an unknown
// key (named with the nearest known one), a wrong type, an impossible part
// (inner >= outer, a length below 0, a permittivity below 1, an unknown
// material or connector, which then lists the known ones), too many sections
// or frequencies.
PartProblem read_part_text(std::string_view text, const std::string& name, ModelKind kind);

// The same on the file at `path`; a file that cannot be read, or holds more
// than a megabyte, is a PartError too.
PartProblem read_part_file(const std::string& path, ModelKind kind);

// Whether this tran reads part files (it needs toml++).
bool part_files_supported();

}  // namespace tran
