/*
 * Draws impedance against round-trip time as a complete SVG document. The entry point writes the
 * title and background and, given at least two samples, hands over to a helper that first derives
 * the axes from the trace and then draws with them. One horizontal mapping, in ps, places the
 * curve, the distance ticks and the junctions, so positions in mm are divided by mm_per_ps before
 * use. Later elements paint over earlier ones, so the curve comes after the grid and the marker
 * lines.
 */
#include "plot/tdr_plot.h"

#include <algorithm>
#include <cmath>

#include "base/number_text.h"
#include "plot/plot_axis.h"
#include "plot/plot_grid.h"
#include "plot/plot_style.h"
#include "plot/svg_writer.h"

namespace tran {

namespace {

constexpr double kWidth = 900, kHeight = 560;
// The plot's area (px): left, right, top, bottom.
constexpr double kLeft = 90, kRight = 860, kTop = 130, kBottom = 470;
constexpr const char* kJunction = "#d9480f";
constexpr const char* kLine = "#2b8a3e";

// Keeps a reference to the trace, which must outlive the object. The trace needs at least one
// time, as the constructor reads the first and last, and an impedance for each time.
class TdrPicture {
 public:
  explicit TdrPicture(const TdrTrace& t) : t_(t) {
    double lo = std::min(t.R1, t.R2), hi = std::max(t.R1, t.R2);
    for (const double z : t.impedance) {
      // Infinite and NaN samples are left out, as they would spoil the scale; py() puts them on an
      // edge of the plot.
      if (std::isfinite(z)) lo = std::min(lo, z), hi = std::max(hi, z);
    }
    // The floor of 0.5 keeps the range open when all impedances are equal: 50 throughout gives
    // 49.5 to 50.5, while 50 to 100 gets a margin of 2.5.
    const double margin = std::max(0.05 * (hi - lo), 0.5);
    y_ = make_axis(lo - margin, hi + margin, 9, AxisEnds::round_outward);
    x_ = make_axis(t.time.front(), t.time.back(), 10, AxisEnds::data);
    // The same span as x_, in mm, so one horizontal mapping serves both scales.
    top_ = make_axis(t.time.front() * t.mm_per_ps, t.time.back() * t.mm_per_ps, 10, AxisEnds::data);
  }

  void draw(SvgWriter& svg) const {
    svg.text("text",
             {{"x", 40},
              {"y", 36},
              {"font-family", kFont},
              {"font-size", "20"},
              {"font-weight", "bold"}},
             t_.title);
    svg.text(
        "text",
        {{"x", 40}, {"y", 58}, {"font-family", kFont}, {"font-size", "12"}, {"fill", "#555555"}},
        t_.note);
    svg.text(
        "text",
        {{"x", 40}, {"y", 74}, {"font-family", kFont}, {"font-size", "12"}, {"fill", "#555555"}},
        t_.second_note);
    draw_axes(svg);
    draw_lines(svg);
    draw_junctions(svg);
    std::string points;
    for (std::size_t k = 0; k < t_.time.size(); ++k) {
      if (!points.empty()) points += ' ';
      points += svg_number(px(t_.time[k])) + ',' + svg_number(py(t_.impedance[k]));
    }
    svg.leaf("polyline", {{"class", "impedance"},
                          {"points", points},
                          {"fill", "none"},
                          {"stroke", kCurve},
                          {"stroke-width", "1.8"},
                          {"stroke-linejoin", "round"}});
  }

 private:
  double px(double ps) const { return x_.position(ps, kLeft, kRight); }
  double py(double z) const {
    // Positive infinity goes to the top of the scale; negative infinity goes to the bottom, and so
    // does NaN, for which z > 0 is false. The clamp alone would let NaN through.
    if (!std::isfinite(z)) z = z > 0 ? y_.hi : y_.lo;
    return y_.position(std::clamp(z, y_.lo, y_.hi), kBottom, kTop);
  }

  void draw_axes(SvgWriter& svg) const {
    svg.begin("g", {{"class", "axes"}, {"font-family", kFont}, {"font-size", "12"}});
    draw_plot_grid(
        svg, {kLeft, kRight, kTop, kBottom}, x_, [this](double ps) { return px(ps); }, y_,
        [this](double z) { return py(z); });
    for (const double mm : top_.ticks) {
      // With mm_per_ps at 0.15, the tick for 30 mm stands at 200 ps.
      const double x = px(mm / t_.mm_per_ps);
      svg.leaf("line",
               {{"x1", x}, {"y1", kTop - 5}, {"x2", x}, {"y2", kTop}, {"stroke", "#333333"}});
      svg.text("text", {{"x", x}, {"y", kTop - 9}, {"text-anchor", "middle"}}, top_.label(mm));
    }
    svg.text("text",
             {{"x", (kLeft + kRight) / 2},
              {"y", kBottom + 42},
              {"text-anchor", "middle"},
              {"font-size", "14"}},
             "Time of the round trip (ps)");
    svg.text("text",
             {{"x", (kLeft + kRight) / 2},
              {"y", kTop - 28},
              {"text-anchor", "middle"},
              {"font-size", "14"}},
             "Distance along the part (mm)");
    const double mid = (kTop + kBottom) / 2;
    svg.text("text",
             {{"x", 30},
              {"y", mid},
              {"text-anchor", "middle"},
              {"font-size", "14"},
              {"transform", "rotate(-90 30 " + svg_number(mid) + ")"}},
             std::string("Impedance seen at the input (") + kOhm + ")");
    svg.end();
  }

  // The input and output lines' impedances, thin and dashed.
  void draw_lines(SvgWriter& svg) const {
    svg.begin("g", {{"class", "line-impedances"},
                    {"font-family", kFont},
                    {"font-size", "11"},
                    {"fill", kLine}});
    const std::pair<const char*, double> lines[] = {{"R1", t_.R1}, {"R2", t_.R2}};
    for (const auto& [name, z] : lines) {
      // Written as a negated test so that a NaN impedance is skipped too.
      if (!(z >= y_.lo && z <= y_.hi)) continue;
      svg.leaf("line", {{"x1", kLeft},
                        {"y1", py(z)},
                        {"x2", kRight},
                        {"y2", py(z)},
                        {"stroke", kLine},
                        {"stroke-dasharray", "2 3"}});
      svg.text("text", {{"x", kRight + 4}, {"y", py(z) + 4}},
               std::string(name) + " " + format_text("%g", z));
    }
    svg.end();
  }

  void draw_junctions(SvgWriter& svg) const {
    svg.begin(
        "g",
        {{"class", "junctions"}, {"font-family", kFont}, {"font-size", "11"}, {"fill", kJunction}});
    for (std::size_t j = 0; j < t_.junction_mm.size(); ++j) {
      const double ps = t_.junction_mm[j] / t_.mm_per_ps;
      // A junction beyond the trace's time range is skipped, but the others keep their numbers, as
      // the label comes from j.
      if (ps < x_.lo || ps > x_.hi) continue;
      const double x = px(ps);
      svg.leaf("line", {{"x1", x},
                        {"y1", kTop},
                        {"x2", x},
                        {"y2", kBottom},
                        {"stroke", kJunction},
                        {"stroke-dasharray", "6 4"}});
      svg.text("text", {{"x", x + 3}, {"y", kBottom - 6}}, format_text("J%zu", j + 1));
    }
    svg.end();
  }

  const TdrTrace& t_;
  Axis x_, y_, top_;
};

}  // namespace

std::string tdr_plot_svg(const TdrTrace& trace) {
  SvgWriter svg(kWidth, kHeight);
  svg.text("title", {}, trace.title);
  svg.leaf("rect", {{"width", kWidth}, {"height", kHeight}, {"fill", "white"}});
  // This must precede TdrPicture, whose constructor reads the first and last time; a shorter trace
  // yields just the title and the white background.
  if (trace.time.size() < 2) return svg.finish();
  TdrPicture(trace).draw(svg);
  svg.text("text",
           {{"x", kLeft},
            {"y", kBottom + 70},
            {"font-family", kFont},
            {"font-size", "12"},
            {"fill", "#555555"}},
           "J1 ... : the junctions, at the round-trip time of their distance from the input");
  return svg.finish();
}

}  // namespace tran
