// Shapes of the picture in px, for placing labels clear of what is drawn:
// rectangles, the segments of a polyline that meet one, a text's width.
#pragma once

#include <cstddef>
#include <string>
#include <utility>
#include <vector>

namespace tran {

// A rectangle (px), for placing labels clear of what is drawn.
struct Rect {
  double x0, y0, x1, y1;
  bool overlaps(const Rect& o) const { return x0 < o.x1 && o.x0 < x1 && y0 < o.y1 && o.y0 < y1; }
  bool contains(double x, double y) const { return x >= x0 && x <= x1 && y >= y0 && y <= y1; }
  Rect grown(double d) const { return {x0 - d, y0 - d, x1 + d, y1 + d}; }
};

// Whether the segment from a to b meets the rectangle (Liang-Barsky).
bool segment_meets(const Rect& r, std::pair<double, double> a, std::pair<double, double> b);

// How many segments of the polyline `xy` meet the rectangle.
std::size_t segments_meeting(const Rect& r, const std::vector<std::pair<double, double>>& xy);

// About how wide a text is drawn (px) in a sans-serif font of `size` px.
double text_width(const std::string& text, double size);

// The points of a polyline as an SVG points attribute.
std::string polyline_points(const std::vector<std::pair<double, double>>& xy);

}  // namespace tran
