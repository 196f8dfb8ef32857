// The table of the sections below the response picture's chart: length,
// impedance, inner diameter as the model relates them and, with a tolerance
// analysis, the cost of each dimension.
#pragma once

#include <vector>

#include "plot/response_plot.h"
#include "plot/svg_writer.h"

namespace tran::picture {

// The table (px): left edge, first row's baseline, row height.
inline constexpr double kTableX = 80, kTableTop = 622, kTableRow = 17;

// Draws the table of the sections of the problem state (IMAX rows; one line
// for a single junction), each with its inner diameter of `inner_diameters`
// (per line, PlotViews::inner_diameters), with `tolerance`'s costs when
// given.
void draw_section_table(SvgWriter& svg, const std::vector<double>& inner_diameters,
                        const ToleranceOverlay* tolerance);

}  // namespace tran::picture
