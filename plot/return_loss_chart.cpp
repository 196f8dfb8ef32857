#include "plot/return_loss_chart.h"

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
#include "plot/frequency_panel.h"
#include "plot/plot_axis.h"
#include "plot/plot_geometry.h"
#include "plot/plot_grid.h"
#include "plot/plot_style.h"
#include "plot/response_points.h"
#include "plot/smith_chart.h"
#include "plot/svg_writer.h"
#include "plot/vswr_scale.h"
#include "structure/line_cutoff.h"
#include "structure/problem_state.h"

namespace tran::picture {

namespace {

// Return losses above this (dB) are drawn at it, so a near-perfect match does
// not squash the rest of the curve.
constexpr double kReturnLossCap = 100;

constexpr const char* kDash = "\xE2\x80\x93";
constexpr const char* kMarker = "#c92a2a";
constexpr const char* kSpread = "#74a9e0";       // the samples' 10th to 90th percentile
constexpr const char* kWorstSample = "#5c5f66";  // the worst sample
constexpr const char* kGoal = "#2b8a3e";         // the return-loss goal
constexpr const char* kCutoffColour = "#7b2cbf";

std::string vswr_text(double magnitude) {
  const double v = vswr(magnitude);
  return std::isfinite(v) ? format_text("%.3f", v) : std::string("infinite");
}

std::string return_loss_text(double magnitude) {
  const double rl = return_loss_db(magnitude);
  return std::isfinite(rl) ? format_text("%.2f dB", rl) : std::string("infinite");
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
                 std::span<const ResponsePoint> band_points, const ToleranceOverlay* tolerance,
                 const PlotViews* views)
      : sweep_(sweep),
        objective_(objective),
        worst_(worst_of_band(sweep, objective, band_points)),
        tolerance_(tolerance) {
    goal_ = tolerance ? tolerance->goal : views ? views->goal : 20;
    if (views && views->range) range_ = views->range;
    cap_ = range_ ? range_->second : default_top();
    if (const std::optional<Cutoff> c =
            lowest_cutoff(CutoffMode::te11, views ? views->geometry : PartGeometry{});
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
      hi = std::min(std::max(hi, tolerance_->goal), cap_);
    }
    for (const ResponsePoint& p : sweep) {
      const double rl = return_loss_db(magnitude(p.s.S11));
      if (std::isnan(rl)) continue;
      if (rl > cap_ || (range_ && rl < range_->first)) {
        // Off scale (also an infinite return loss): drawn at the axis's end.
        ++off_scale_;
        if (rl > cap_) hi = cap_;
        continue;
      }
      lo = std::min(lo, rl);
      hi = std::max(hi, rl);
    }
    if (hi - lo < 1) hi = lo + 1;
    y_ = range_ ? make_axis(range_->first, range_->second, 9, AxisEnds::data)
                : make_axis(lo, hi, 9, AxisEnds::round_outward);
    x_ = make_axis(sweep.front().F, sweep.back().F, 9, AxisEnds::data);
    for (const ResponsePoint& p : sweep_) {
      curve_.emplace_back(px(p.F), py(return_loss_db(magnitude(p.s.S11))));
    }
    // What the tolerance analysis adds, which the worst's label keeps clear of
    // as of the curve: the spread's edges, the worst sample, the goal's line
    // and its label.
    if (goal_shown()) {
      const double y = py(goal_);
      other_lines_.push_back({{kLeft, y}, {kRight, y}});
      goal_label_ = goal_label_place();
      if (goal_label_) {
        const Rect& r = *goal_label_;
        other_lines_.push_back(
            {{r.x0, r.y0}, {r.x1, r.y0}, {r.x1, r.y1}, {r.x0, r.y1}, {r.x0, r.y0}});
      }
    }
    if (tolerance_) {
      for (const auto* values : {&tolerance_->low, &tolerance_->high, &tolerance_->worst}) {
        std::vector<std::pair<double, double>> xy;
        for (std::size_t k = 0; k < values->size() && k < tolerance_->F.size(); ++k) {
          xy.emplace_back(px(tolerance_->F[k]), py((*values)[k]));
        }
        other_lines_.push_back(std::move(xy));
      }
    }
    // The objective's points are the random search's: drawn only after one
    // (the design mode sees the whole band instead).
    const bool searched = OPT.OPTREG != 0 && !(views && views->designed);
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
    draw_vswr_scale(
        svg, y_, [this](double rl) { return py(rl); }, kRight, kTop);
    draw_legend(svg);
  }

 private:
  // The default axis's top (dB): 20 dB beyond the worst point's return loss
  // or the goal, rounded up to 10 dB, at most kReturnLossCap (a perfect
  // match: kReturnLossCap).
  double default_top() const {
    if (worst_ && worst_->m == 0) return kReturnLossCap;
    double top = goal_;
    if (worst_ && worst_->m > 0) top = std::max(top, return_loss_db(worst_->m));
    if (!std::isfinite(top)) return kReturnLossCap;
    return std::min(kReturnLossCap, std::ceil((top + 20) / 10) * 10);
  }

  // The goal's line goes with a band or a tolerance analysis.
  bool goal_shown() const { return tolerance_ != nullptr || has_band(); }

  // The goal label's box: just above or below its line, from the left to
  // the right, the first place clear of the curve (its width generous, 0.6
  // em a character); none where the curve leaves no room (the legend names
  // the line).
  std::optional<Rect> goal_label_place() const {
    const double y = py(goal_);
    const double w = text_width(format_text("goal %g dB", goal_), 11) * 0.6 / 0.55;
    const double baselines[] = {y - 5, y + 14};
    for (const double base : baselines) {
      for (double x = kLeft + 6; x + w <= kRight - 6; x += 10) {
        const Rect r{x, base - 10, x + w, base + 3};
        if (r.y0 > kTop && r.y1 < kBottom && segments_meeting(r.grown(1), curve_) == 0) return r;
      }
    }
    return std::nullopt;
  }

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
    draw_plot_grid(
        svg, {kLeft, kRight, kTop, kBottom}, x_, [this](double F) { return px(F); }, y_,
        [this](double rl) { return py(rl); });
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
    if (!goal_shown() || goal_ < y_.lo || goal_ > y_.hi) return;
    const double y = py(goal_);
    svg.leaf("line", {{"class", "goal"},
                      {"x1", kLeft},
                      {"y1", y},
                      {"x2", kRight},
                      {"y2", y},
                      {"stroke", kGoal},
                      {"stroke-width", "1.2"}});
    if (!goal_label_) return;
    const Rect at = *goal_label_;
    svg.text("text",
             {{"x", at.x0},
              {"y", at.y1 - 3},
              {"font-family", kFont},
              {"font-size", "11"},
              {"fill", kGoal}},
             format_text("goal %g dB", goal_));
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
    const std::string cap = format_text("%g dB", cap_);
    const std::string where =
        range_ ? format_text("outside %g to %g dB", range_->first, cap_) : "above " + cap;
    const std::string drawn = range_ ? " (drawn at its ends)" : " (drawn at " + cap + ")";
    const std::string note =
        off_scale_ == sweep_.size()
            ? "every point " + where + drawn
            : format_text("%zu of %zu points ", off_scale_, sweep_.size()) + where + drawn;
    svg.text("text",
             {{"class", "off-scale"},
              {"x", kRight},
              {"y", kTop - 28},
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
    if (!tolerance_ && goal_shown() && goal_ >= y_.lo && goal_ <= y_.hi) {
      entry(format_text("goal %g dB", goal_), [&](double x0, double y0) {
        svg.leaf("line", {{"x1", x0},
                          {"y1", y0 - 4},
                          {"x2", x0 + 24},
                          {"y2", y0 - 4},
                          {"stroke", kGoal},
                          {"stroke-width", "1.2"}});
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
  std::size_t off_scale_ = 0;       // points of the sweep off the axis
  double goal_ = 20;                // the goal's line (dB)
  std::optional<Rect> goal_label_;  // the goal label's box
  double cap_ = kReturnLossCap;     // the axis's top: return losses above are drawn there
  std::optional<std::pair<double, double>> range_;  // --plot-range
  Axis x_, y_;
};

}  // namespace

void draw_return_loss_chart(SvgWriter& svg, std::span<const ResponsePoint> sweep,
                            std::span<const ObjectivePoint> objective,
                            std::span<const ResponsePoint> band_points,
                            const ToleranceOverlay* tolerance, const PlotViews* views) {
  ReturnLossPlot(sweep, objective, band_points, tolerance, views).draw(svg);
}

}  // namespace tran::picture
