/*
 * Converts a fixed list of VSWR values to return loss and places each with the caller's mapping,
 * thinning crowded ticks in list order.
 */
#include "plot/vswr_scale.h"

#include <cmath>

#include "base/number_text.h"

namespace tran {

// At v = 2 the ratio is 1/3, giving about 9.54 dB; v = 1 would give infinity.
double vswr_return_loss(double v) { return -20 * std::log10((v - 1) / (v + 1)); }

void draw_vswr_scale(SvgWriter& svg, const Axis& axis, const std::function<double(double)>& py,
                     double right, double top) {
  static constexpr double kValues[] = {1.01, 1.02, 1.05, 1.1, 1.2, 1.5, 2, 3, 5, 10};
  svg.begin("g", {{"class", "vswr-scale"},
                  {"font-family", "DejaVu Sans, Helvetica, Arial, sans-serif"},
                  {"font-size", "11"},
                  {"fill", "#555555"}});
  // Far off any plot, so the first value in range passes the spacing test.
  double last_y = -1e9;
  for (const double v : kValues) {
    const double rl = vswr_return_loss(v);
    if (rl < axis.lo || rl > axis.hi) continue;
    const double y = py(rl);
    // Measured from the last tick drawn, not the last value tried.
    if (std::fabs(y - last_y) < 13) continue;  // no labels on top of each other
    last_y = y;
    svg.leaf("line",
             {{"x1", right}, {"y1", y}, {"x2", right + 5}, {"y2", y}, {"stroke", "#333333"}});
    svg.text("text", {{"x", right + 8}, {"y", y + 4}}, format_text("%g", v));
  }
  svg.text("text", {{"x", right + 4}, {"y", top - 2}, {"font-size", "12"}}, "VSWR");
  svg.end();
}

}  // namespace tran
