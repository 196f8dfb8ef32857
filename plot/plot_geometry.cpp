/*
 * Gives label placement its geometry in px: whether drawn lines touch a box, and how much room a
 * text needs. segments_meeting tests each pair of neighbouring points with segment_meets, and its
 * count can be compared between candidate boxes.
 */
#include "plot/plot_geometry.h"

#include <algorithm>

#include "plot/svg_writer.h"

namespace tran {

bool segment_meets(const Rect& r, std::pair<double, double> a, std::pair<double, double> b) {
  // The part of the segment still inside is t0..t1. For x 0..10 and a segment from (-5, 5) to (15,
  // 5), the left edge gives t0 = 0.25 and the right t1 = 0.75.
  double t0 = 0, t1 = 1;
  const double dx = b.first - a.first, dy = b.second - a.second;
  const double p[] = {-dx, dx, -dy, dy};
  const double q[] = {a.first - r.x0, r.x1 - a.first, a.second - r.y0, r.y1 - a.second};
  for (int k = 0; k < 4; ++k) {
    // Parallel to this edge: there is no crossing to divide for, only a side to check.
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

std::size_t segments_meeting(const Rect& r, const std::vector<std::pair<double, double>>& xy) {
  std::size_t n = 0;
  for (std::size_t k = 0; k + 1 < xy.size(); ++k) n += segment_meets(r, xy[k], xy[k + 1]);
  if (xy.size() == 1) n += r.contains(xy[0].first, xy[0].second);
  return n;
}

double text_width(const std::string& text, double size) {
  std::size_t characters = 0;
  // UTF-8 continuation bytes are skipped, so the two bytes of kOhm count as one character.
  for (const char c : text) characters += (static_cast<unsigned char>(c) & 0xC0) != 0x80;
  return 0.55 * size * static_cast<double>(characters);
}

std::string polyline_points(const std::vector<std::pair<double, double>>& xy) {
  std::string s;
  for (const auto& [x, y] : xy) {
    if (!s.empty()) s += ' ';
    s += svg_number(x) + ',' + svg_number(y);
  }
  return s;
}

}  // namespace tran
