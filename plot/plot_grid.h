// The grid of a plot: a light line and a label at every tick of the
// horizontal axis (labels below) and of the vertical one (labels at the
// left), and the frame around the area.
#pragma once

#include <functional>

#include "plot/plot_axis.h"
#include "plot/svg_writer.h"

namespace tran {

// A plot's area (px).
struct PlotArea {
  double left, right, top, bottom;
};

// Draws the grid of `x` and `y` in `area`; `px` and `py` give a value's
// position (px) on either axis.
void draw_plot_grid(SvgWriter& svg, const PlotArea& area, const Axis& x,
                    const std::function<double(double)>& px, const Axis& y,
                    const std::function<double(double)>& py);

}  // namespace tran
