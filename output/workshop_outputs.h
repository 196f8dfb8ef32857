// What goes to the workshop: the part's figures as the summary tabulates
// them, what --round did to the worst in band, and the drawing (--drawing).
#pragma once

#include <cstdio>
#include <optional>
#include <string>

#include "plot/part_drawing.h"
#include "structure/circuit_model.h"
#include "structure/machining_grid.h"
#include "structure/part_dimensions.h"
#include "tolerance/tolerance_spec.h"

namespace tran {

// The decimals the figures are given with: those of the machining grid
// (0.01 and 0.05 mm: 2), else 4, as the summary gives diameters.
int figure_decimals(const std::optional<double>& grid);

// The summary's table of the part: per section the positions of its ends
// from the input face, its length and its inner diameter, the lines at
// either end, the bore and the total length.
std::string part_table_text(const PartDimensions& part, int decimals);

// The summary's rows of --round: the worst in band (the dense sweep) before
// and after rounding; with --design also the design rounded at once and
// which of the two was kept.
std::string rounding_text(const RoundingOutcome& rounding);

// Whether `path` names a drawing tran can write: it ends in .svg or .dxf
// (any case).
bool drawing_format_known(const std::string& path);

// Writes the drawing of `part` (the final structure, DIAM1 > 0, as the run's
// RunResults::part gives it) to `path`, SVG or DXF by its ending, whole. A
// failure is one line on `err`; returns 0 when written, else 1.
int write_drawing(const std::string& path, const PartDimensions& part, const DrawingTitle& title,
                  int decimals, std::FILE* err);

}  // namespace tran
