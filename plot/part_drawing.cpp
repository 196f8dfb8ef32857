#include "plot/part_drawing.h"

#include <algorithm>
#include <cmath>

#include "base/number_text.h"
#include "base/version.h"

namespace tran {

namespace {

// Paper sizes (mm) the part is scaled to fit: A3 across.
constexpr double kPaperWidth = 400;
constexpr double kPaperHeight = 200;
constexpr double kScales[] = {50, 20, 10, 5, 2, 1, 0.5, 0.2, 0.1, 0.05, 0.02, 0.01};
constexpr double kDimensionText = 2.5;  // paper mm
constexpr double kTitleText = 3;        // paper mm
constexpr double kHatchSpacing = 1.5;   // paper mm
constexpr double kLevelSpacing = 7;     // paper mm between the position dimensions

const std::string kDiameterSign = "\xC3\x98";  // U+00D8, the diameter sign as drawings use it

// The largest scale at which the part and its dimensions fit the paper.
double fitting_scale(double width, double height) {
  for (const double s : kScales) {
    if (width * s <= kPaperWidth && height * s <= kPaperHeight) return s;
  }
  return kScales[std::size(kScales) - 1];
}

std::string scale_text(double s) {
  return s >= 1 ? format_text("%g:1", s) : format_text("1:%g", 1 / s);
}

// 45 degree lines across the rectangle x0..x1, 0..r, on one grid of
// spacing `step` for all rectangles, so the hatch runs on across steps.
void hatch(DrawingSheet& sheet, double x0, double x1, double r, double step) {
  for (double c = std::floor((x0 - r) / step) * step; c < x1; c += step) {
    const double lo = std::max(x0, c), hi = std::min(x1, c + r);
    if (lo < hi) sheet.lines.push_back({kHatchLayer, lo, lo - c, hi, hi - c});
  }
}

void diameter(DrawingSheet& sheet, double x, double d, int decimals) {
  sheet.dimensions.push_back(
      {kDiameterLayer, true, x, 0, x, d / 2, x, d, kDiameterSign + figure_text(d, decimals)});
}

}  // namespace

DimensionGraphics dimension_graphics(const SheetDimension& d, double text_height) {
  DimensionGraphics g;
  const double a = text_height;  // arrow length
  const double width = 0.6 * text_height * static_cast<double>(d.text.size());
  if (d.vertical) {
    // From the axis up to the surface: one arrow, at the surface.
    g.lines.push_back({d.layer, d.at, d.y1, d.at, d.y2});
    g.arrows.push_back({d.at, d.y2, d.at - a / 4, d.y2 - a, d.at + a / 4, d.y2 - a});
    // Below the axis, where no other line runs.
    g.text_x = d.at - width / 2;
    g.text_y = d.y1 - 1.4 * text_height;
    return g;
  }
  const double over = 0.5 * text_height;
  g.lines.push_back({d.layer, d.x1, d.y1, d.x1, d.at + over});
  g.lines.push_back({d.layer, d.x2, d.y2, d.x2, d.at + over});
  g.lines.push_back({d.layer, d.x1, d.at, d.x2, d.at});
  g.arrows.push_back({d.x1, d.at, d.x1 + a, d.at + a / 4, d.x1 + a, d.at - a / 4});
  g.arrows.push_back({d.x2, d.at, d.x2 - a, d.at + a / 4, d.x2 - a, d.at - a / 4});
  g.text_x = (d.x1 + d.x2) / 2 - width / 2;
  g.text_y = d.at + 0.3 * text_height;
  return g;
}

std::string figure_text(double mm, int decimals) {
  return without_negative_zero(format_text("%.*f", decimals, mm));
}

DrawingSheet part_sheet(const PartDimensions& part, const DrawingTitle& title, int decimals) {
  DrawingSheet sheet;
  const double L = part.total_length;
  const double R = part.bore / 2;
  const double stub = std::max(0.15 * L, part.bore);
  const std::size_t n = part.sections.size();
  const std::size_t levels = n > 0 ? n : 0;  // steps inside the part, and the total
  // The scale from the part, its stubs and its dimensions' levels (paper mm).
  double s = fitting_scale(L + 2.6 * stub, R * 1.2);
  for (int again = 0; again < 4; ++again) {
    const double height = R + (static_cast<double>(levels) + 1.5) * kLevelSpacing / s;
    s = fitting_scale(L + 2.6 * stub, height + 8 * kTitleText * 1.6 / s);
  }
  sheet.scale = s;
  sheet.text_height = kDimensionText / s;
  const double gap = kLevelSpacing / s;

  // The axis, the bore and the lines at either end.
  sheet.lines.push_back({kAxisLayer, -1.2 * stub, 0, L + 1.2 * stub, 0});
  if (part.one_bore) {
    sheet.lines.push_back({kBoreLayer, -stub, R, L + stub, R});
  } else {
    // A bore that steps: each line's own, and the step's face between two.
    double x = -stub, r = R;
    auto to = [&](double end, double next) {
      if (next == r) return;
      sheet.lines.push_back({kBoreLayer, x, r, end, r});
      sheet.lines.push_back({kBoreLayer, end, r, end, next});
      x = end;
      r = next;
    };
    for (const PartSection& p : part.sections) to(p.start, p.outer / 2);
    to(L, part.output_bore / 2);
    sheet.lines.push_back({kBoreLayer, x, r, L + stub, r});
  }
  const double r_in = part.input_diameter / 2, r_out = part.output_diameter / 2;
  sheet.lines.push_back({kLinesLayer, -stub, r_in, 0, r_in});
  sheet.lines.push_back({kLinesLayer, L, r_out, L + stub, r_out});

  // The profile: each section's surface and the step in front of it.
  double before = r_in;
  for (const PartSection& p : part.sections) {
    const double r = p.diameter / 2;
    sheet.lines.push_back({kProfileLayer, p.start, before, p.start, r});
    sheet.lines.push_back({kProfileLayer, p.start, r, p.end, r});
    hatch(sheet, p.start, p.end, r, kHatchSpacing / s);
    before = r;
  }
  sheet.lines.push_back({kProfileLayer, L, before, L, r_out});

  // Diameters: the bore and the input line on the left, each section at its
  // middle, the output line on the right.
  diameter(sheet, -0.8 * stub, part.bore, decimals);
  diameter(sheet, -0.4 * stub, part.input_diameter, decimals);
  for (const PartSection& p : part.sections) {
    diameter(sheet, (p.start + p.end) / 2, p.diameter, decimals);
  }
  diameter(sheet, L + 0.5 * stub, part.output_diameter, decimals);
  if (!part.one_bore) {
    // Each bore where it begins, an eighth into its first section; the
    // output line's on the right.
    double bore = part.bore;
    for (const PartSection& p : part.sections) {
      if (p.outer != bore) diameter(sheet, p.start + 0.12 * p.length, p.outer, decimals);
      bore = p.outer;
    }
    if (part.output_bore != bore) diameter(sheet, L + 0.8 * stub, part.output_bore, decimals);
  }

  // Positions from the input face, one level each, the total on top.
  const double face_top = std::max(r_in, n > 0 ? part.sections[0].diameter / 2 : r_out);
  for (std::size_t k = 0; k < n; ++k) {
    const PartSection& p = part.sections[k];
    const double next = k + 1 < n ? part.sections[k + 1].diameter / 2 : r_out;
    const double top = std::max(p.diameter / 2, next);
    const bool total = k + 1 == n;
    const std::string text =
        total ? "total " + figure_text(p.end, decimals) : figure_text(p.end, decimals);
    sheet.dimensions.push_back({kPositionLayer, false, 0, face_top, p.end, top,
                                R + (static_cast<double>(k) + 1) * gap, p.end, text});
  }

  // The title block below the axis.
  const double th = kTitleText / s;
  const std::vector<std::string> rows = {
      "tran " + std::string(program_version()) +
          ": half-section of the inner conductor above its axis, in its bore",
      "made by: " + title.command + " (" + title.model + " model)",
      "units: mm; scale " + scale_text(s) + "; positions from the input face (x = 0)",
      "tolerance: " + (title.tolerance.empty() ? "none analysed" : title.tolerance),
      "machining grid: " + (title.grid.empty() ? "none" : title.grid),
  };
  const double left = -1.2 * stub;
  double y = -2.5 * th - 4 * sheet.text_height;
  double widest = 0;
  for (const std::string& row : rows) {
    sheet.texts.push_back({kTitleLayer, left + th / 2, y, th, row});
    widest = std::max(widest, 0.6 * th * static_cast<double>(row.size()));
    y -= 1.6 * th;
  }
  sheet.texts.push_back(
      {kTitleLayer, -0.1 * stub, -3.2 * sheet.text_height, sheet.text_height, "input face"});
  const double top_of_block = -1.2 * th - 4 * sheet.text_height;
  const double bottom = y + 0.6 * th;
  const double right = std::max(L + 1.2 * stub, left + widest + th);
  sheet.lines.push_back({kTitleLayer, left, top_of_block, right, top_of_block});
  sheet.lines.push_back({kTitleLayer, right, top_of_block, right, bottom});
  sheet.lines.push_back({kTitleLayer, right, bottom, left, bottom});
  sheet.lines.push_back({kTitleLayer, left, bottom, left, top_of_block});

  sheet.xmin = left - 2 * th;
  sheet.xmax = right + 2 * th;
  sheet.ymin = bottom - 2 * th;
  sheet.ymax = R + (static_cast<double>(levels) + 1) * gap + 2 * th;
  return sheet;
}

}  // namespace tran
