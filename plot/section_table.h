// The table of the sections below the response picture's chart: length,
// impedance, inner diameter as the model relates them and, with a tolerance
// analysis, the cost of each dimension.
#pragma once

#include "plot/response_plot.h"
#include "plot/svg_writer.h"
#include "structure/circuit_model.h"

namespace tran::picture {

// The table (px): left edge, first row's baseline, row height.
inline constexpr double kTableX = 80, kTableTop = 622, kTableRow = 17;

// Draws the table of the sections of the problem state (IMAX rows; one line
// for a single junction), with `tolerance`'s costs when given.
void draw_section_table(SvgWriter& svg, const CircuitModel& model,
                        const ToleranceOverlay* tolerance);

}  // namespace tran::picture
