#include "plot/response_plot.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <limits>
#include <numbers>
#include <optional>
#include <vector>

#include "base/number_text.h"
#include "base/reflection_measures.h"
#include "base/version.h"
#include "design/design_outcome.h"
#include "plot/plot_axis.h"
#include "plot/svg_writer.h"
#include "structure/line_cutoff.h"
#include "structure/problem_state.h"

namespace tran {

namespace {

constexpr double kWidth = 1100;
// The section table (px): left edge, first row's baseline, row height.
constexpr double kTableX = 80, kTableTop = 622, kTableRow = 17;
// The return-loss plot's area (px): left, right, top, bottom.
constexpr double kLeft = 80, kRight = 640, kTop = 100, kBottom = 470;
// The Smith chart: centre and radius (px).
constexpr double kSmithX = 880, kSmithY = 290, kSmithR = 180;
// The magnified centre of the chart, drawn when the whole trace lies near
// the centre: centre and radius (px).
constexpr double kZoomX = 880, kZoomY = 620, kZoomR = 80;
// Return losses above this (dB) are drawn at it, so a near-perfect match does
// not squash the rest of the curve.
constexpr double kReturnLossCap = 100;
// The data keep this far (px) inside the frame, so that a marker at an end
// of the sweep or of the scale is drawn whole.
constexpr double kInset = 9;

constexpr const char* kFont = "DejaVu Sans, Helvetica, Arial, sans-serif";
constexpr const char* kOhm = "\xCE\xA9";
constexpr const char* kDash = "\xE2\x80\x93";
constexpr const char* kCurve = "#1f4e9c";
constexpr const char* kBandColour = "#d9480f";
constexpr const char* kMarker = "#c92a2a";
constexpr const char* kSpread = "#74a9e0";       // the samples' 10th to 90th percentile
constexpr const char* kWorstSample = "#5c5f66";  // the worst sample
constexpr const char* kGoal = "#2b8a3e";         // the return-loss goal
constexpr const char* kCutoffColour = "#7b2cbf";

// A rectangle (px), for placing labels clear of what is drawn.
struct Rect {
  double x0, y0, x1, y1;
  bool overlaps(const Rect& o) const { return x0 < o.x1 && o.x0 < x1 && y0 < o.y1 && o.y0 < y1; }
  bool contains(double x, double y) const { return x >= x0 && x <= x1 && y >= y0 && y <= y1; }
  Rect grown(double d) const { return {x0 - d, y0 - d, x1 + d, y1 + d}; }
};

// Whether the segment from a to b meets the rectangle (Liang-Barsky).
bool segment_meets(const Rect& r, std::pair<double, double> a, std::pair<double, double> b) {
  double t0 = 0, t1 = 1;
  const double dx = b.first - a.first, dy = b.second - a.second;
  const double p[] = {-dx, dx, -dy, dy};
  const double q[] = {a.first - r.x0, r.x1 - a.first, a.second - r.y0, r.y1 - a.second};
  for (int k = 0; k < 4; ++k) {
    if (p[k] == 0) {
      if (q[k] < 0) return false;
      continue;
    }
    const double t = q[k] / p[k];
    if (p[k] < 0) {
      t0 = std::max(t0, t);
    } else {
      t1 = std::min(t1, t);
    }
    if (t0 > t1) return false;
  }
  return true;
}

// How many segments of the polyline `xy` meet the rectangle.
std::size_t segments_meeting(const Rect& r, const std::vector<std::pair<double, double>>& xy) {
  std::size_t n = 0;
  for (std::size_t k = 0; k + 1 < xy.size(); ++k) n += segment_meets(r, xy[k], xy[k + 1]);
  if (xy.size() == 1) n += r.contains(xy[0].first, xy[0].second);
  return n;
}

// About how wide a text is drawn (px) in a sans-serif font of `size` px.
double text_width(const std::string& text, double size) {
  std::size_t characters = 0;
  for (const char c : text) characters += (static_cast<unsigned char>(c) & 0xC0) != 0x80;
  return 0.55 * size * static_cast<double>(characters);
}

bool has_band() { return CLF.FMIN < CLF.FMAX; }
bool in_band(real F) { return has_band() && CLF.FMIN <= F && F <= CLF.FMAX; }

// |S11| as the report writes it: computed from the stored parts, then stored.
real magnitude(const Complex& z) { return store(xabs(z)); }

std::string vswr_text(double magnitude) {
  const double v = vswr(magnitude);
  return std::isfinite(v) ? format_text("%.3f", v) : std::string("infinite");
}

std::string return_loss_text(double magnitude) {
  const double rl = return_loss_db(magnitude);
  return std::isfinite(rl) ? format_text("%.2f dB", rl) : std::string("infinite");
}

std::string structure_title() {
  const std::int32_t n = COMMQQ.IMAX;
  std::string s = "Coaxial transition: ";
  s +=
      n == 0 ? std::string("a single junction") : format_text("%d section%s", n, n == 1 ? "" : "s");
  s += format_text(", %.6g %s to %.6g %s", double{CLF.R1}, kOhm, double{CLF.R2}, kOhm);
  s += CLF.DIAM1 == 0 ? std::string(", DIAM1 = 0 (no step capacitances)")
                      : format_text(", DIAM1 = %.6g mm", double{CLF.DIAM1});
  return s;
}

std::string polyline_points(const std::vector<std::pair<double, double>>& xy) {
  std::string s;
  for (const auto& [x, y] : xy) {
    if (!s.empty()) s += ' ';
    s += svg_number(x) + ',' + svg_number(y);
  }
  return s;
}

// The worst point of the sweep in the band (without a band: of the whole
// sweep), or none when the sweep does not reach the band.
std::optional<std::size_t> worst_point(std::span<const ResponsePoint> sweep) {
  std::optional<std::size_t> worst;
  real worst_m = -1;
  for (std::size_t k = 0; k < sweep.size(); ++k) {
    if (has_band() && !in_band(sweep[k].F)) continue;
    const real m = magnitude(sweep[k].s.S11);
    if (m > worst_m) {
      worst_m = m;
      worst = k;
    }
  }
  return worst;
}

// A point of the band with its |S11|, for the worst's label.
struct BandPoint {
  double F = 0;  // MHz
  real m = -1;   // |S11|
};

// The worst of `band_points`, then of the objective's points, then of the
// sweep's own points in the band (without a band: of the sweep), each only
// within the sweep's range; the first of equal values.
std::optional<BandPoint> worst_of_band(std::span<const ResponsePoint> sweep,
                                       std::span<const ObjectivePoint> objective,
                                       std::span<const ResponsePoint> band_points) {
  const double lo = sweep.front().F, hi = sweep.back().F;
  std::optional<BandPoint> worst;
  const auto take = [&](double F, real m) {
    if (F < lo || F > hi || (has_band() && !(CLF.FMIN <= F && F <= CLF.FMAX))) return;
    if (!worst || m > worst->m) worst = BandPoint{F, m};
  };
  for (const ResponsePoint& p : band_points) take(p.F, magnitude(p.s.S11));
  for (const ObjectivePoint& p : objective) take(p.F, p.RM);
  if (const std::optional<std::size_t> k = worst_point(sweep)) {
    take(sweep[*k].F, magnitude(sweep[*k].s.S11));
  }
  return worst;
}

class ReturnLossPlot {
 public:
  ReturnLossPlot(std::span<const ResponsePoint> sweep, std::span<const ObjectivePoint> objective,
                 std::span<const ResponsePoint> band_points, const ToleranceOverlay* tolerance)
      : sweep_(sweep),
        objective_(objective),
        worst_(worst_of_band(sweep, objective, band_points)),
        tolerance_(tolerance) {
    if (const std::optional<Cutoff> c = lowest_cutoff();
        c && c->frequency <= sweep.back().F && c->frequency >= sweep.front().F) {
      cutoff_ = c;
    }
    double lo = 0, hi = 0;
    if (tolerance_) {
      // The axis reaches the samples' spread, the worst sample and the goal.
      for (const auto* curve : {&tolerance_->low, &tolerance_->worst}) {
        for (const double rl : *curve) {
          if (std::isfinite(rl)) lo = std::min(lo, rl);
        }
      }
      hi = std::min(std::max(hi, tolerance_->goal), kReturnLossCap);
    }
    for (const ResponsePoint& p : sweep) {
      const double rl = return_loss_db(magnitude(p.s.S11));
      if (std::isnan(rl)) continue;
      if (rl > kReturnLossCap) {
        // Off scale (also an infinite return loss): drawn at the cap.
        ++off_scale_;
        hi = kReturnLossCap;
        continue;
      }
      lo = std::min(lo, rl);
      hi = std::max(hi, rl);
    }
    if (hi - lo < 1) hi = lo + 1;
    y_ = make_axis(lo, hi, 9, AxisEnds::round_outward);
    x_ = make_axis(sweep.front().F, sweep.back().F, 9, AxisEnds::data);
    for (const ResponsePoint& p : sweep_) {
      curve_.emplace_back(px(p.F), py(return_loss_db(magnitude(p.s.S11))));
    }
    // What the tolerance analysis adds, which the worst's label keeps clear of
    // as of the curve: the spread's edges, the worst sample, the goal's line
    // and its label.
    if (tolerance_) {
      for (const auto* values : {&tolerance_->low, &tolerance_->high, &tolerance_->worst}) {
        std::vector<std::pair<double, double>> xy;
        for (std::size_t k = 0; k < values->size() && k < tolerance_->F.size(); ++k) {
          xy.emplace_back(px(tolerance_->F[k]), py((*values)[k]));
        }
        other_lines_.push_back(std::move(xy));
      }
      const double y = py(tolerance_->goal);
      other_lines_.push_back({{kLeft, y}, {kRight, y}});
      other_lines_.push_back({{kLeft + 6, y - 14}, {kLeft + 80, y - 14}});
    }
    // The objective's points are the random search's: drawn only after one
    // (the design mode sees the whole band instead).
    const auto& outcome = design::design_outcome();
    const bool searched = OPT.OPTREG != 0 && !(outcome && outcome->designed);
    for (const ObjectivePoint& p : objective_) {
      if (searched && p.F >= x_.lo && p.F <= x_.hi) shown_objective_.push_back(p);
    }
  }

  void draw(SvgWriter& svg) const {
    svg.begin("defs", {});
    svg.begin("clipPath", {{"id", "plot-area"}});
    svg.leaf("rect",
             {{"x", kLeft}, {"y", kTop}, {"width", kRight - kLeft}, {"height", kBottom - kTop}});
    svg.end();
    svg.end();
    draw_band(svg);
    draw_grid(svg);
    draw_cutoff(svg);
    draw_spread(svg);
    draw_curve(svg);
    draw_goal(svg);
    draw_objective_points(svg);
    draw_worst(svg);
    draw_off_scale(svg);
    draw_legend(svg);
  }

 private:
  double px(double F) const { return x_.position(F, kLeft + kInset, kRight - kInset); }
  double py(double rl) const {
    if (std::isnan(rl)) rl = y_.lo;
    return y_.position(std::clamp(rl, y_.lo, y_.hi), kBottom - kInset, kTop + kInset);
  }

  // The part of the band the sweep shows, when there is one.
  bool band_shown() const {
    return has_band() && std::max<double>(CLF.FMIN, x_.lo) < std::min<double>(CLF.FMAX, x_.hi);
  }

  void draw_band(SvgWriter& svg) const {
    if (!band_shown()) return;
    const double a = std::max<double>(CLF.FMIN, x_.lo);
    const double b = std::min<double>(CLF.FMAX, x_.hi);
    svg.leaf("rect", {{"class", "band"},
                      {"x", px(a)},
                      {"y", kTop},
                      {"width", px(b) - px(a)},
                      {"height", kBottom - kTop},
                      {"fill", "#ffe8cc"}});
  }

  void draw_grid(SvgWriter& svg) const {
    svg.begin("g", {{"class", "axes"}, {"font-family", kFont}, {"font-size", "12"}});
    for (const double t : x_.ticks) {
      svg.leaf(
          "line",
          {{"x1", px(t)}, {"y1", kTop}, {"x2", px(t)}, {"y2", kBottom}, {"stroke", "#dddddd"}});
      svg.text("text", {{"x", px(t)}, {"y", kBottom + 18}, {"text-anchor", "middle"}}, x_.label(t));
    }
    for (const double t : y_.ticks) {
      svg.leaf(
          "line",
          {{"x1", kLeft}, {"y1", py(t)}, {"x2", kRight}, {"y2", py(t)}, {"stroke", "#dddddd"}});
      svg.text("text", {{"x", kLeft - 8}, {"y", py(t) + 4}, {"text-anchor", "end"}}, y_.label(t));
    }
    svg.leaf("rect", {{"x", kLeft},
                      {"y", kTop},
                      {"width", kRight - kLeft},
                      {"height", kBottom - kTop},
                      {"fill", "none"},
                      {"stroke", "#333333"}});
    svg.text("text",
             {{"x", (kLeft + kRight) / 2},
              {"y", kBottom + 42},
              {"text-anchor", "middle"},
              {"font-size", "14"}},
             "Frequency (MHz)");
    const double mid = (kTop + kBottom) / 2;
    svg.text("text",
             {{"x", 28},
              {"y", mid},
              {"text-anchor", "middle"},
              {"font-size", "14"},
              {"transform", "rotate(-90 28 " + svg_number(mid) + ")"}},
             "Return loss (dB)");
    svg.text("text", {{"x", kLeft}, {"y", kTop - 12}, {"font-size", "15"}, {"font-weight", "bold"}},
             "Return loss, -20 log10 |S11|");
    svg.end();
  }

  // Above the lowest TE11 cut-off of the lines the single-mode model no longer
  // holds: a dashed line through the plot and a mark on the frequency axis.
  void draw_cutoff(SvgWriter& svg) const {
    if (!cutoff_) return;
    const double x = px(cutoff_->frequency);
    svg.begin("g", {{"class", "cutoff"}, {"stroke", kCutoffColour}, {"fill", kCutoffColour}});
    svg.leaf("line", {{"x1", x},
                      {"y1", kTop},
                      {"x2", x},
                      {"y2", kBottom},
                      {"stroke-width", "1.2"},
                      {"stroke-dasharray", "6 4"}});
    svg.leaf("polygon",
             {{"points", polyline_points({{x, kBottom - 7}, {x - 5, kBottom}, {x + 5, kBottom}})}});
    svg.end();
  }

  void draw_curve(SvgWriter& svg) const {
    svg.leaf("polyline", {{"class", "return-loss"},
                          {"points", polyline_points(curve_)},
                          {"fill", "none"},
                          {"stroke", kCurve},
                          {"stroke-width", "1.8"},
                          {"stroke-linejoin", "round"},
                          {"clip-path", "url(#plot-area)"}});
  }

  // Behind the curve: the band between the samples' 10th and 90th
  // percentile at each frequency, and the worst sample.
  void draw_spread(SvgWriter& svg) const {
    if (!tolerance_ || tolerance_->F.empty()) return;
    const ToleranceOverlay& t = *tolerance_;
    std::vector<std::pair<double, double>> outline;
    for (std::size_t k = 0; k < t.F.size(); ++k) outline.emplace_back(px(t.F[k]), py(t.high[k]));
    for (std::size_t k = t.F.size(); k-- > 0;) outline.emplace_back(px(t.F[k]), py(t.low[k]));
    svg.leaf("polygon", {{"class", "tolerance-spread"},
                         {"points", polyline_points(outline)},
                         {"fill", kSpread},
                         {"fill-opacity", "0.45"},
                         {"stroke", "none"},
                         {"clip-path", "url(#plot-area)"}});
    if (t.worst.empty()) return;
    std::vector<std::pair<double, double>> xy;
    for (std::size_t k = 0; k < t.F.size(); ++k) xy.emplace_back(px(t.F[k]), py(t.worst[k]));
    svg.leaf("polyline", {{"class", "tolerance-worst"},
                          {"points", polyline_points(xy)},
                          {"fill", "none"},
                          {"stroke", kWorstSample},
                          {"stroke-width", "1.2"},
                          {"stroke-dasharray", "5 3"},
                          {"clip-path", "url(#plot-area)"}});
  }

  // The return-loss goal across the plot.
  void draw_goal(SvgWriter& svg) const {
    if (!tolerance_) return;
    const double y = py(tolerance_->goal);
    svg.leaf("line", {{"class", "goal"},
                      {"x1", kLeft},
                      {"y1", y},
                      {"x2", kRight},
                      {"y2", y},
                      {"stroke", kGoal},
                      {"stroke-width", "1.2"}});
    svg.text("text",
             {{"x", kLeft + 6},
              {"y", y - 5},
              {"font-family", kFont},
              {"font-size", "11"},
              {"fill", kGoal}},
             format_text("goal %g dB", tolerance_->goal));
  }

  void draw_objective_points(SvgWriter& svg) const {
    if (shown_objective_.empty()) return;
    svg.begin("g", {{"class", "objective-points"}, {"fill", kMarker}, {"stroke", "white"}});
    for (const ObjectivePoint& p : shown_objective_) {
      svg.leaf("circle", {{"cx", px(p.F)}, {"cy", py(return_loss_db(p.RM))}, {"r", "4.5"}});
    }
    svg.end();
  }

  // The note of the points above the axis, over its top right corner.
  void draw_off_scale(SvgWriter& svg) const {
    if (off_scale_ == 0) return;
    const std::string cap = format_text("%g dB", kReturnLossCap);
    const std::string note =
        off_scale_ == sweep_.size()
            ? "every point above " + cap + " (drawn at " + cap + ")"
            : format_text("%zu of %zu points above ", off_scale_, sweep_.size()) + cap +
                  " (drawn at " + cap + ")";
    svg.text("text",
             {{"class", "off-scale"},
              {"x", kRight},
              {"y", kTop - 12},
              {"text-anchor", "end"},
              {"font-family", kFont},
              {"font-size", "11"},
              {"fill", "#555555"}},
             note);
  }

  // Whether the sweep reaches over the whole band.
  bool covers_band() const { return sweep_.front().F <= CLF.FMIN && sweep_.back().F >= CLF.FMAX; }

  void draw_worst(SvgWriter& svg) const {
    if (!worst_) return;
    const real m = worst_->m;
    const double x = px(worst_->F);
    const double y = py(return_loss_db(m));
    const std::string heading = !has_band()     ? "Worst of the sweep"
                                : covers_band() ? "Worst in band"
                                                : "Worst of the points shown in the band";
    const std::string lines[] = {heading,
                                 "return loss " + return_loss_text(m) + ", VSWR " + vswr_text(m),
                                 "at " + shortest_text(static_cast<real>(worst_->F)) + " MHz"};
    const Box box = label_box(x, y);
    svg.begin("g", {{"class", "worst"}, {"font-family", kFont}, {"font-size", "12"}});
    // A label away from its point is tied to it by a thin line.
    const double nx = std::clamp(x, box.x, box.x + kLabelWidth);
    const double ny = std::clamp(y, box.y, box.y + kLabelHeight);
    if (std::hypot(nx - x, ny - y) > 30) {
      const double d = std::hypot(nx - x, ny - y);
      svg.leaf("line", {{"class", "leader"},
                        {"x1", x + (nx - x) * 7 / d},
                        {"y1", y + (ny - y) * 7 / d},
                        {"x2", nx},
                        {"y2", ny},
                        {"stroke", "#888888"}});
    }
    svg.leaf("circle", {{"cx", x},
                        {"cy", y},
                        {"r", "7"},
                        {"fill", "none"},
                        {"stroke", "black"},
                        {"stroke-width", "1.5"}});
    svg.leaf("rect", {{"x", box.x},
                      {"y", box.y},
                      {"width", kLabelWidth},
                      {"height", kLabelHeight},
                      {"rx", "4"},
                      {"fill", "white"},
                      {"fill-opacity", "0.85"},
                      {"stroke", "#888888"}});
    for (int i = 0; i < 3; ++i) {
      svg.text("text",
               {{"x", box.x + kLabelWidth / 2},
                {"y", box.y + 16 + 15 * i},
                {"text-anchor", "middle"},
                {"font-weight", i == 0 ? "bold" : "normal"}},
               lines[i]);
    }
    svg.end();
  }

  // The legend names what is drawn, in rows that stay within the plot's width.
  void draw_legend(SvgWriter& svg) const {
    svg.begin("g", {{"class", "legend"}, {"font-family", kFont}, {"font-size", "12"}});
    double x = kLeft, y = kBottom + 72;
    const auto entry = [&](const std::string& text, const auto& sample) {
      if (x > kLeft && x + 30 + text_width(text, 12) > kRight + 30) {
        x = kLeft;
        y += 18;
      }
      sample(x, y);
      svg.text("text", {{"x", x + 30}, {"y", y}}, text);
      x += 30 + text_width(text, 12) + 18;
    };
    entry(format_text("return loss, %zu frequencies", sweep_.size()), [&](double x0, double y0) {
      svg.leaf("line", {{"x1", x0},
                        {"y1", y0 - 4},
                        {"x2", x0 + 24},
                        {"y2", y0 - 4},
                        {"stroke", kCurve},
                        {"stroke-width", "1.8"}});
    });
    if (band_shown()) {
      entry("band " + shortest_text(CLF.FMIN) + kDash + shortest_text(CLF.FMAX) + " MHz",
            [&](double x0, double y0) {
              svg.leaf("rect", {{"x", x0},
                                {"y", y0 - 11},
                                {"width", 24},
                                {"height", 12},
                                {"fill", "#ffe8cc"},
                                {"stroke", "#e8a060"}});
            });
    }
    if (!shown_objective_.empty()) {
      entry("the objective's six points", [&](double x0, double y0) {
        svg.leaf("circle", {{"cx", x0 + 12}, {"cy", y0 - 4}, {"r", "4.5"}, {"fill", kMarker}});
      });
    }
    if (cutoff_) {
      entry(format_text("TE11 cut-off, %.1f MHz (line %s)", cutoff_->frequency,
                        cutoff_->line.c_str()),
            [&](double x0, double y0) {
              svg.leaf("line", {{"x1", x0},
                                {"y1", y0 - 4},
                                {"x2", x0 + 24},
                                {"y2", y0 - 4},
                                {"stroke", kCutoffColour},
                                {"stroke-width", "1.2"},
                                {"stroke-dasharray", "6 4"}});
            });
    }
    if (tolerance_) draw_tolerance_legend(svg, y + 20);
    svg.end();
  }

  void draw_tolerance_legend(SvgWriter& svg, double y) const {
    double x = kLeft;
    svg.leaf("rect", {{"x", x},
                      {"y", y - 11},
                      {"width", 24},
                      {"height", 12},
                      {"fill", kSpread},
                      {"fill-opacity", "0.45"}});
    const std::string spread =
        format_text("10th to 90th percentile of %d samples", tolerance_->samples);
    svg.text("text", {{"x", x + 30}, {"y", y}}, spread);
    x += 30 + text_width(spread, 12) + 18;
    if (!tolerance_->worst.empty()) {
      svg.leaf("line", {{"x1", x},
                        {"y1", y - 4},
                        {"x2", x + 24},
                        {"y2", y - 4},
                        {"stroke", kWorstSample},
                        {"stroke-dasharray", "5 3"},
                        {"stroke-width", "1.2"}});
      svg.text("text", {{"x", x + 30}, {"y", y}}, "worst sample");
      x += 30 + text_width("worst sample", 12) + 18;
    }
    svg.leaf("line", {{"x1", x}, {"y1", y - 4}, {"x2", x + 24}, {"y2", y - 4}, {"stroke", kGoal}});
    svg.text("text", {{"x", x + 30}, {"y", y}}, "goal");
  }

  struct Box {
    double x, y;  // top left corner (px)
  };
  static constexpr double kLabelWidth = 300, kLabelHeight = 52;

  // The place for the label of the point at (x, y) px: clear of the curve,
  // the markers and the cut-off line wherever there is room in the plot,
  // else where it meets the fewest of them; of equal places the nearest to
  // the point (next to it, below, above or to either side first).
  Box label_box(double x, double y) const {
    const double gap = 12;
    std::vector<Box> candidates = {
        {x - kLabelWidth / 2, y + gap},
        {x - kLabelWidth / 2, y - gap - kLabelHeight},
        {x + gap, y + gap},
        {x - gap - kLabelWidth, y + gap},
        {x + gap, y - gap - kLabelHeight},
        {x - gap - kLabelWidth, y - gap - kLabelHeight},
    };
    for (double bx = kLeft + 4; bx <= kRight - 4 - kLabelWidth; bx += 10) {
      for (double by = kTop + 4; by <= kBottom - 4 - kLabelHeight; by += 8) {
        candidates.push_back({bx, by});
      }
    }
    std::vector<Rect> markers;
    for (const ObjectivePoint& p : shown_objective_) {
      markers.push_back(
          Rect{px(p.F), py(return_loss_db(p.RM)), px(p.F), py(return_loss_db(p.RM))}.grown(6));
    }
    markers.push_back(Rect{x, y, x, y}.grown(10));  // the worst point's own ring
    Box best = candidates[0];
    double best_score = std::numeric_limits<double>::infinity();
    for (Box b : candidates) {
      b.x = std::clamp(b.x, kLeft + 4, kRight - 4 - kLabelWidth);
      b.y = std::clamp(b.y, kTop + 4, kBottom - 4 - kLabelHeight);
      const Rect r = Rect{b.x, b.y, b.x + kLabelWidth, b.y + kLabelHeight}.grown(3);
      double met = static_cast<double>(segments_meeting(r, curve_));
      for (const auto& line : other_lines_) met += static_cast<double>(segments_meeting(r, line));
      for (const Rect& m : markers) met += r.overlaps(m) ? 1 : 0;
      if (cutoff_ &&
          segment_meets(r, {px(cutoff_->frequency), kTop}, {px(cutoff_->frequency), kBottom})) {
        met += 1;
      }
      // What the label hides counts first; then its distance from the point.
      const double score =
          met * 1e6 + std::hypot(b.x + kLabelWidth / 2 - x, b.y + kLabelHeight / 2 - y);
      if (score < best_score) {
        best_score = score;
        best = b;
      }
    }
    return best;
  }

  std::span<const ResponsePoint> sweep_;
  std::span<const ObjectivePoint> objective_;
  std::vector<ObjectivePoint> shown_objective_;                      // those within the sweep
  std::vector<std::pair<double, double>> curve_;                     // the curve's points (px)
  std::vector<std::vector<std::pair<double, double>>> other_lines_;  // more to keep clear of
  std::optional<Cutoff> cutoff_;                                     // within the sweep
  std::optional<BandPoint> worst_;
  const ToleranceOverlay* tolerance_;
  std::size_t off_scale_ = 0;  // points of the sweep above kReturnLossCap
  Axis x_, y_;
};

class SmithChart {
 public:
  explicit SmithChart(std::span<const ResponsePoint> sweep) : sweep_(sweep) {}

  void draw(SvgWriter& svg) const {
    svg.begin("defs", {});
    svg.begin("clipPath", {{"id", "smith-disc"}});
    svg.leaf("circle", {{"cx", kSmithX}, {"cy", kSmithY}, {"r", kSmithR}});
    svg.end();
    svg.end();
    // A little higher than the other plot's title, clear of the "+1j" above the rim.
    svg.text("text",
             {{"x", kSmithX - kSmithR},
              {"y", kTop - 16},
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
      if (in_band(p.F)) {
        if (!in_run) band_runs.emplace_back();
        band_runs.back().push_back(xy);
      }
      in_run = in_band(p.F);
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
                    [](const ResponsePoint& p) { return in_band(p.F); })) {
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
    const std::optional<std::size_t> worst = worst_point(sweep_);
    if (!worst) return;  // the sweep does not reach the band
    const double largest = magnitude(sweep_[*worst].s.S11);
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
};

void draw_title(SvgWriter& svg, std::span<const ResponsePoint> sweep, const CircuitModel& model) {
  svg.text(
      "text",
      {{"x", 40}, {"y", 36}, {"font-family", kFont}, {"font-size", "20"}, {"font-weight", "bold"}},
      structure_title());
  svg.text("text",
           {{"x", 40}, {"y", 58}, {"font-family", kFont}, {"font-size", "12"}, {"fill", "#555555"}},
           format_text("Response of the final structure from %.9g to %.9g MHz, by ",
                       double{sweep.front().F}, double{sweep.back().F}) +
               program_title() + (*model.note() != 0 ? std::string(", ") + model.note() : "") +
               (design::design_outcome() && design::design_outcome()->designed
                    ? ", designed by --design (minimax over the whole band)"
                    : ""));
}

// A cost (dB) in the section table: "" when not toleranced, "fault" when the
// walk at the limit faulted.
std::string cost_cell(const std::vector<double>& costs, std::int32_t i) {
  if (static_cast<std::size_t>(i) >= costs.size() || std::isnan(costs[i])) return "";
  if (std::isinf(costs[i])) return "fault";
  return format_text("%.2f", costs[i]);
}

void draw_section_table(SvgWriter& svg, const CircuitModel& model,
                        const ToleranceOverlay* tolerance) {
  const bool diameters = CLF.DIAM1 != 0;
  // Below the legend's second row when the analysis adds one.
  const double x = kTableX, top = kTableTop + (tolerance ? 18 : 0), row = kTableRow;
  const double columns[] = {x + 50, x + 150, x + 260, x + 390, x + 510, x + 630};
  const int shown = tolerance ? 6 : diameters ? 4 : 3;
  svg.begin("g", {{"class", "sections"}, {"font-family", kFont}, {"font-size", "12"}});
  svg.text("text", {{"x", x}, {"y", top - 22}, {"font-size", "14"}, {"font-weight", "bold"}},
           "Sections");
  const std::string heads[] = {
      "section",          "length (mm)",      std::string("impedance (") + kOhm + ")",
      "inner diam. (mm)", "cost length (dB)", "cost diam. (dB)"};
  for (int c = 0; c < shown; ++c) {
    svg.text("text",
             {{"x", columns[c]}, {"y", top}, {"text-anchor", "end"}, {"font-weight", "bold"}},
             heads[c]);
  }
  svg.leaf("line", {{"x1", x},
                    {"y1", top + 5},
                    {"x2", columns[shown - 1]},
                    {"y2", top + 5},
                    {"stroke", "#333333"}});
  if (COMMQQ.IMAX <= 0) {
    svg.text("text", {{"x", x}, {"y", top + row + 2}}, "none: a single junction from R1 to R2");
  }
  for (std::int32_t i = 1; i <= COMMQQ.IMAX; ++i) {
    const double y = top + row * i + 2;
    const double Z = OPT1.DPAR(i);
    const std::string cells[] = {format_text("%d", i),
                                 format_text("%.4f", double{OPT1.PAR(i)}),
                                 format_text("%.4f", Z),
                                 format_text("%.4f", model.inner_diameter(Z, CLF.DIAM1)),
                                 tolerance ? cost_cell(tolerance->length_cost, i) : "",
                                 tolerance ? cost_cell(tolerance->diameter_cost, i) : ""};
    for (int c = 0; c < shown; ++c) {
      svg.text("text", {{"x", columns[c]}, {"y", y}, {"text-anchor", "end"}}, cells[c]);
    }
  }
  if (tolerance) {
    const double y = top + row * (std::max(COMMQQ.IMAX, 1) + 1) + 6;
    std::string note =
        "cost: the worst return loss in band lost with that dimension alone at "
        "its worse tolerance limit";
    svg.text("text", {{"x", x}, {"y", y}, {"font-size", "11"}, {"fill", "#555555"}}, note);
    if (!tolerance->outer_note.empty()) {
      svg.text("text", {{"x", x}, {"y", y + 15}, {"font-size", "11"}, {"fill", "#555555"}},
               tolerance->outer_note);
    }
  }
  svg.end();
}

}  // namespace

std::string response_plot_svg(std::span<const ResponsePoint> sweep,
                              std::span<const ObjectivePoint> objective,
                              std::span<const ResponsePoint> band_points, const CircuitModel& model,
                              const ToleranceOverlay* tolerance) {
  const double notes = tolerance ? 54 : 0;  // the legend's second row, the notes on the costs
  const double height =
      std::max(kZoomY + kZoomR + 24, kTableTop + kTableRow * std::max(COMMQQ.IMAX, 1) + 30 + notes);
  SvgWriter svg(kWidth, height);
  svg.text("title", {}, structure_title());
  svg.leaf("rect", {{"width", kWidth}, {"height", height}, {"fill", "white"}});
  if (sweep.empty()) return svg.finish();
  draw_title(svg, sweep, model);
  ReturnLossPlot(sweep, objective, band_points, tolerance).draw(svg);
  SmithChart(sweep).draw(svg);
  draw_section_table(svg, model, tolerance);
  return svg.finish();
}

}  // namespace tran
