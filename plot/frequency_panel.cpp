/*
 * Draws one curve against frequency as a single SVG group. The finite values set the range of the
 * value axis, and two mappings from data to pixels are built from the axes and shared by the band,
 * the grid and the curve, so these line up. What is drawn later lies on top: first the band, then
 * the grid and labels, last the curve. The panel needs at least one frequency, since the first and
 * last set the ends of the frequency axis.
 */
#include "plot/frequency_panel.h"

#include <algorithm>
#include <cmath>
#include <limits>

#include "plot/plot_axis.h"
#include "plot/plot_grid.h"
#include "plot/plot_style.h"

namespace tran {

namespace {

constexpr double kTitleGap = 30, kPlotHeight = 160;  // px

}  // namespace

void draw_frequency_panel(SvgWriter& svg, const FrequencyPanel& panel, double top, double left,
                          double right, double inset) {
  const double plot_top = top + kTitleGap, bottom = plot_top + kPlotHeight;
  // The range starts inverted, so the first finite value sets both ends. If there is none it stays
  // inverted and becomes 0 to 1 below.
  double lo = std::numeric_limits<double>::infinity(), hi = -lo;
  for (const double v : panel.y) {
    if (std::isfinite(v)) lo = std::min(lo, v), hi = std::max(hi, v);
  }
  if (!(lo <= hi)) lo = 0, hi = 1;
  // A flat curve still gets an axis of a little width around it.
  const double least_width = std::max(1e-3 * std::fabs(hi), 1e-9);
  // A curve flat at 0.2 gets a width of 0.0002, so 0.1999 to 0.2001; one flat at 0 gets 1e-9.
  if (hi - lo < least_width) lo -= least_width / 2, hi += least_width / 2;
  const Axis y = make_axis(lo, hi, 5, AxisEnds::round_outward);
  const Axis x = make_axis(panel.F.front(), panel.F.back(), 9, AxisEnds::data);
  const auto px = [&](double F) { return x.position(F, left + inset, right - inset); };
  // The bottom comes first because pixel y grows downward: larger values have to land higher up.
  const auto py = [&](double v) { return y.position(v, bottom - inset, plot_top + inset); };
  svg.begin("g", {{"class", panel.name}, {"font-family", kFont}, {"font-size", "12"}});
  svg.text("text", {{"x", left}, {"y", top + 18}, {"font-size", "15"}, {"font-weight", "bold"}},
           panel.title);
  if (panel.band_lo < panel.band_hi) {
    // The band is clipped to the axis: 900 to 1100 on an axis from 1000 to 1500 shades 1000 to
    // 1100. One wholly outside leaves a >= b and draws nothing.
    const double a = std::max(panel.band_lo, x.lo), b = std::min(panel.band_hi, x.hi);
    if (a < b) {
      svg.leaf("rect", {{"class", "band"},
                        {"x", px(a)},
                        {"y", plot_top},
                        {"width", px(b) - px(a)},
                        {"height", kPlotHeight},
                        {"fill", "#ffe8cc"}});
    }
  }
  draw_plot_grid(svg, {left, right, plot_top, bottom}, x, px, y, py);
  const double mid = (plot_top + bottom) / 2;
  svg.text("text",
           {{"x", 28},
            {"y", mid},
            {"text-anchor", "middle"},
            {"font-size", "13"},
            {"transform", "rotate(-90 28 " + svg_number(mid) + ")"}},
           panel.axis_label);
  svg.text("text",
           {{"x", (left + right) / 2},
            {"y", bottom + 38},
            {"text-anchor", "middle"},
            {"font-size", "14"}},
           "Frequency (MHz)");
  // One polyline per run of finite values.
  std::string points;
  // Ends the current run. Doing nothing when it is empty lets several non-finite values in a row
  // pass without empty polylines.
  const auto flush = [&] {
    if (points.empty()) return;
    svg.leaf("polyline", {{"points", points},
                          {"fill", "none"},
                          {"stroke", kCurve},
                          {"stroke-width", "1.8"},
                          {"stroke-linejoin", "round"}});
    points.clear();
  };
  for (std::size_t k = 0; k < panel.F.size() && k < panel.y.size(); ++k) {
    if (!std::isfinite(panel.y[k])) {
      flush();
      continue;
    }
    if (!points.empty()) points += ' ';
    points += svg_number(px(panel.F[k])) + ',' + svg_number(py(panel.y[k]));
  }
  // The last run has no gap after it to end it.
  flush();
  svg.end();
}

}  // namespace tran
