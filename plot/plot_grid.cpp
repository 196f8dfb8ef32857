/*
 * Draws the grid in painting order: the vertical lines with their labels, the horizontal ones,
 * then the frame, which covers the line ends at the area's edges. Positions come from the caller's
 * px and py, so curves drawn with the same functions line up with the ticks. The labels set no
 * font and inherit the enclosing group's.
 */
#include "plot/plot_grid.h"

namespace tran {

void draw_plot_grid(SvgWriter& svg, const PlotArea& area, const Axis& x,
                    const std::function<double(double)>& px, const Axis& y,
                    const std::function<double(double)>& py) {
  for (const double t : x.ticks) {
    svg.leaf("line", {{"x1", px(t)},
                      {"y1", area.top},
                      {"x2", px(t)},
                      {"y2", area.bottom},
                      {"stroke", "#dddddd"}});
    svg.text("text", {{"x", px(t)}, {"y", area.bottom + 18}, {"text-anchor", "middle"}},
             x.label(t));
  }
  for (const double t : y.ticks) {
    svg.leaf("line", {{"x1", area.left},
                      {"y1", py(t)},
                      {"x2", area.right},
                      {"y2", py(t)},
                      {"stroke", "#dddddd"}});
    // y is the text's baseline; 4 px lower roughly centres the digits on the line.
    svg.text("text", {{"x", area.left - 8}, {"y", py(t) + 4}, {"text-anchor", "end"}}, y.label(t));
  }
  svg.leaf("rect", {{"x", area.left},
                    {"y", area.top},
                    {"width", area.right - area.left},
                    {"height", area.bottom - area.top},
                    {"fill", "none"},
                    {"stroke", "#333333"}});
}

}  // namespace tran
