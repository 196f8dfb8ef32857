#include "plot/smith_chart.h"

#include <algorithm>
#include <cmath>
#include <numbers>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "base/number_text.h"
#include "plot/plot_geometry.h"
#include "plot/plot_style.h"
#include "plot/response_points.h"
#include "structure/problem_state.h"

namespace tran {

namespace {

// The chart: centre and radius (px).
constexpr double kSmithX = 880, kSmithY = 290, kSmithR = 180;
// The magnified centre of the chart, drawn when the whole trace lies near
// the centre: centre and radius (px).
constexpr double kZoomX = 880, kZoomY = 620, kZoomR = 80;
static_assert(kZoomY + kZoomR == kSmithChartBottom);

class SmithChart {
 public:
  SmithChart(std::span<const ResponsePoint> sweep, double title_y)
      : sweep_(sweep), title_y_(title_y) {}

  void draw(SvgWriter& svg) const {
    svg.begin("defs", {});
    svg.begin("clipPath", {{"id", "smith-disc"}});
    svg.leaf("circle", {{"cx", kSmithX}, {"cy", kSmithY}, {"r", kSmithR}});
    svg.end();
    svg.end();
    // A little higher than the other plot's title, clear of the "+1j" above the rim.
    svg.text("text",
             {{"x", kSmithX - kSmithR},
              {"y", title_y_},
              {"font-family", kFont},
              {"font-size", "15"},
              {"font-weight", "bold"}},
             format_text("S11, normalised to R1 = %.6g %s", double{CLF.R1}, kOhm));
    draw_grid(svg);
    draw_trace(svg);
    draw_zoom(svg);
  }

 private:
  static double sx(double u) { return kSmithX + kSmithR * u; }
  static double sy(double v) { return kSmithY - kSmithR * v; }

  void draw_grid(SvgWriter& svg) const {
    static constexpr double kValues[] = {0.2, 0.5, 1, 2, 5};
    svg.begin("g", {{"class", "smith-grid"}, {"fill", "none"}, {"stroke", "#cccccc"}});
    svg.leaf("circle", {{"cx", kSmithX},
                        {"cy", kSmithY},
                        {"r", kSmithR},
                        {"fill", "white"},
                        {"stroke", "#333333"}});
    svg.begin("g", {{"clip-path", "url(#smith-disc)"}});
    for (const double r : kValues) {  // constant resistance
      svg.leaf("circle", {{"cx", sx(r / (1 + r))}, {"cy", kSmithY}, {"r", kSmithR / (1 + r)}});
    }
    for (const double x : kValues) {  // constant reactance, above and below
      for (const double sign : {1.0, -1.0}) {
        svg.leaf("circle", {{"cx", sx(1)}, {"cy", sy(sign / x)}, {"r", kSmithR / x}});
      }
    }
    svg.end();
    svg.leaf("line", {{"x1", sx(-1)}, {"y1", kSmithY}, {"x2", sx(1)}, {"y2", kSmithY}});
    svg.end();
    svg.begin("g", {{"class", "smith-labels"},
                    {"font-family", kFont},
                    {"font-size", "10"},
                    {"fill", "#666666"}});
    // Each resistance's label beside the point where its circle meets the
    // axis: above and to the right, or where the trace leaves room below or
    // to the left.
    std::vector<std::pair<double, double>> trace;
    for (const ResponsePoint& p : sweep_) trace.emplace_back(sx(p.s.S11.re), sy(p.s.S11.im));
    for (const double r : kValues) {
      const std::string label = format_text("%g", r);
      const double at = sx((r - 1) / (r + 1));
      const double width = text_width(label, 10) + 1;
      const std::pair<double, double> places[] = {{at + 2, kSmithY - 3},
                                                  {at + 2, kSmithY + 11},
                                                  {at - 2 - width, kSmithY - 3},
                                                  {at - 2 - width, kSmithY + 11}};
      std::pair<double, double> place = places[0];
      for (const auto& [x, y] : places) {
        if (segments_meeting(Rect{x, y - 9, x + width, y + 2}.grown(1), trace) == 0) {
          place = {x, y};
          break;
        }
      }
      svg.text("text", {{"x", place.first}, {"y", place.second}}, label);
    }
    for (const double x : kValues) {
      for (const double sign : {1.0, -1.0}) {
        // Where the reactance circle meets the rim, a little outside it.
        const double u = (x * x - 1) / (x * x + 1);
        const double v = sign * 2 * x / (x * x + 1);
        svg.text("text", {{"x", sx(1.08 * u)}, {"y", sy(1.08 * v) + 4}, {"text-anchor", "middle"}},
                 format_text("%s%gj", sign > 0 ? "+" : "-", x));
      }
    }
    svg.end();
  }

  // The trace of S11 by `to_px` (reflection plane to px), clipped to `clip`,
  // with the band's runs emphasised.
  template <typename ToPx>
  void draw_trace_by(SvgWriter& svg, ToPx to_px, const char* clip, const char* name) const {
    std::vector<std::pair<double, double>> all;
    std::vector<std::vector<std::pair<double, double>>> band_runs;
    bool in_run = false;
    for (const ResponsePoint& p : sweep_) {
      const std::pair<double, double> xy = to_px(p.s.S11.re, p.s.S11.im);
      all.push_back(xy);
      if (picture::in_band(p.F)) {
        if (!in_run) band_runs.emplace_back();
        band_runs.back().push_back(xy);
      }
      in_run = picture::in_band(p.F);
    }
    svg.begin("g", {{"class", name},
                    {"fill", "none"},
                    {"stroke-linejoin", "round"},
                    {"clip-path", std::string("url(#") + clip + ")"}});
    svg.leaf("polyline",
             {{"points", polyline_points(all)}, {"stroke", kCurve}, {"stroke-width", "1.2"}});
    for (const auto& run : band_runs) {
      svg.leaf("polyline", {{"class", "band"},
                            {"points", polyline_points(run)},
                            {"stroke", kBandColour},
                            {"stroke-width", "3"}});
    }
    // The ends of the sweep: a dot at the first frequency, a square at the last.
    const auto [x0, y0] = to_px(sweep_.front().s.S11.re, sweep_.front().s.S11.im);
    const auto [x1, y1] = to_px(sweep_.back().s.S11.re, sweep_.back().s.S11.im);
    svg.leaf("circle", {{"cx", x0}, {"cy", y0}, {"r", "3.5"}, {"fill", kCurve}});
    svg.leaf("rect",
             {{"x", x1 - 3.5}, {"y", y1 - 3.5}, {"width", "7"}, {"height", "7"}, {"fill", kCurve}});
    svg.end();
  }

  void draw_trace(SvgWriter& svg) const {
    draw_trace_by(
        svg,
        [](double u, double v) {
          return std::pair{sx(u), sy(v)};
        },
        "smith-disc", "smith-trace");
    const ResponsePoint& first = sweep_.front();
    const ResponsePoint& last = sweep_.back();
    svg.begin("g", {{"class", "smith-ends"}, {"font-family", kFont}, {"font-size", "11"}});
    const double y = kSmithY + kSmithR + 30;
    svg.text("text", {{"x", kSmithX - kSmithR}, {"y", y}},
             format_text("\xE2\x97\x8F %.6g MHz   \xE2\x96\xA0 %.6g MHz", double{first.F},
                         double{last.F}));
    if (std::any_of(sweep_.begin(), sweep_.end(),
                    [](const ResponsePoint& p) { return picture::in_band(p.F); })) {
      svg.leaf("line", {{"x1", kSmithX + 40},
                        {"y1", y - 4},
                        {"x2", kSmithX + 64},
                        {"y2", y - 4},
                        {"stroke", kBandColour},
                        {"stroke-width", "3"}});
      svg.text("text", {{"x", kSmithX + 70}, {"y", y}}, "in the band");
    }
    svg.end();
  }

  // The centre of the chart magnified, when the trace in the band (without a
  // band: the whole trace) lies within |S11| <= 0.2 and the chart shows it
  // as little more than a dot: the trace scaled to a round radius, with
  // circles of constant |S11|.
  void draw_zoom(SvgWriter& svg) const {
    // Sized to the band's part of the trace when the sweep reaches the band.
    const std::optional<std::size_t> worst = picture::worst_point(sweep_);
    if (!worst) return;  // the sweep does not reach the band
    const double largest = picture::magnitude(sweep_[*worst].s.S11);
    double radius = 0;
    for (const double r : {0.005, 0.01, 0.02, 0.05, 0.1, 0.2}) {
      if (largest <= r) {
        radius = r;
        break;
      }
    }
    // A perfect match is a dot at the centre, shown on the finest scale.
    if (largest == 0) radius = 0.005;
    if (radius == 0) return;
    const double scale = kZoomR / radius;
    svg.begin("defs", {});
    svg.begin("clipPath", {{"id", "smith-zoom-disc"}});
    svg.leaf("circle", {{"cx", kZoomX}, {"cy", kZoomY}, {"r", kZoomR}});
    svg.end();
    svg.end();
    svg.begin("g", {{"class", "smith-zoom"}, {"font-family", kFont}, {"font-size", "11"}});
    svg.text("text", {{"x", kSmithX - kSmithR}, {"y", kZoomY - kZoomR - 14}},
             format_text("Centre magnified %g times: |S11| up to %g (return loss %.1f dB)",
                         1 / radius, radius, -20 * std::log10(radius)));
    svg.leaf(
        "circle",
        {{"cx", kZoomX}, {"cy", kZoomY}, {"r", kZoomR}, {"fill", "white"}, {"stroke", "#333333"}});
    svg.leaf("circle", {{"cx", kZoomX},
                        {"cy", kZoomY},
                        {"r", kZoomR / 2},
                        {"fill", "none"},
                        {"stroke", "#cccccc"},
                        {"stroke-dasharray", "3 3"}});
    svg.leaf("line", {{"x1", kZoomX - kZoomR},
                      {"y1", kZoomY},
                      {"x2", kZoomX + kZoomR},
                      {"y2", kZoomY},
                      {"stroke", "#cccccc"}});
    svg.leaf("line", {{"x1", kZoomX},
                      {"y1", kZoomY - kZoomR},
                      {"x2", kZoomX},
                      {"y2", kZoomY + kZoomR},
                      {"stroke", "#cccccc"}});
    svg.text("text", {{"x", kZoomX + kZoomR + 6}, {"y", kZoomY + 4}, {"fill", "#666666"}},
             format_text("%g", radius));
    const std::string half = format_text("%g", radius / 2);
    const Rect at = half_label_place(scale, text_width(half, 11));
    svg.text("text", {{"x", at.x0}, {"y", at.y1 - 2}, {"fill", "#666666"}}, half);
    svg.end();
    draw_trace_by(
        svg,
        [scale](double u, double v) {
          return std::pair{kZoomX + scale * u, kZoomY - scale * v};
        },
        "smith-zoom-disc", "smith-zoom-trace");
  }

  // Where the label of the dashed circle (radius kZoomR / 2) goes: just
  // outside it at the first of eight directions where the magnified trace
  // does not run; returns the label's box.
  Rect half_label_place(double scale, double width) const {
    std::vector<std::pair<double, double>> trace;
    for (const ResponsePoint& p : sweep_) {
      trace.emplace_back(kZoomX + scale * p.s.S11.re, kZoomY - scale * p.s.S11.im);
    }
    Rect first{};
    for (int k = 0; k < 8; ++k) {
      const double angle = std::numbers::pi / 4 * (k + 0.5);  // 22.5 deg, 67.5 deg, ...
      const double cx = kZoomX + (kZoomR / 2 + 4 + width / 2) * std::cos(angle);
      const double cy = kZoomY - (kZoomR / 2 + 10) * std::sin(angle);
      const Rect r{cx - width / 2, cy - 7, cx + width / 2, cy + 4};
      if (k == 0) first = r;
      if (segments_meeting(r.grown(2), trace) == 0) return r;
    }
    return first;
  }

  std::span<const ResponsePoint> sweep_;
  double title_y_;
};

}  // namespace

void draw_smith_chart(SvgWriter& svg, std::span<const ResponsePoint> sweep, double title_y) {
  SmithChart(sweep, title_y).draw(svg);
}

}  // namespace tran
