// The picture as a reader sees it: the SVG's boxes (texts, the worst point's
// label, markers) against each other and against the curves they could hide,
// and a legend that names only what is drawn, over problems that once went
// wrong (a single junction, a perfect match, a band at 1e6 MHz, a sweep past
// the TE11 cut-off, a band outside the sweep).
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <sstream>
#include <string>
#include <vector>

#include "tests/support/test_support.h"
#include "tests/support/xml_tree.h"

namespace tran::testing {
namespace {

struct Box {
  double x0, y0, x1, y1;
  bool overlaps(const Box& o) const { return x0 < o.x1 && o.x0 < x1 && y0 < o.y1 && o.y0 < y1; }
};

using Point = std::pair<double, double>;

// Whether the segment a-b passes through the box (sampled finely: the boxes
// are tens of px, the segments of a 1001-point curve a px or so).
bool meets(const Box& b, Point a, Point c) {
  const double length = std::hypot(c.first - a.first, c.second - a.second);
  const int steps = std::max(1, static_cast<int>(length / 0.5));
  for (int k = 0; k <= steps; ++k) {
    const double t = static_cast<double>(k) / steps;
    const double x = a.first + t * (c.first - a.first), y = a.second + t * (c.second - a.second);
    if (x > b.x0 && x < b.x1 && y > b.y0 && y < b.y1) return true;
  }
  return false;
}

std::vector<Point> points_of(const std::string& attribute) {
  std::vector<Point> points;
  std::istringstream in(attribute);
  for (std::string pair; in >> pair;) {
    const std::size_t comma = pair.find(',');
    points.emplace_back(std::stod(pair.substr(0, comma)), std::stod(pair.substr(comma + 1)));
  }
  return points;
}

struct Text {
  std::string content;
  std::string group;  // the class of the nearest group that has one
  Box box;
};

// What the picture holds, with inherited font sizes and anchors resolved.
struct Picture {
  std::vector<Text> texts;
  std::vector<Point> curve;               // the return loss (px)
  std::vector<Point> worst_sample;        // with --tolerance (px)
  std::vector<std::vector<Point>> zoom;   // the magnified trace's polylines
  std::vector<std::vector<Point>> smith;  // the chart's trace
  std::vector<Box> markers;               // objective points and the worst's ring
  std::vector<Box> worst_box;             // the worst point's label (0 or 1)
  Box frame{};                            // the plot's frame
  bool band = false, cutoff = false, objective = false;
  Box zoom_disc{};
};

// A conservative extent of a text: 0.6 em per character, from 0.8 em above
// the baseline to 0.25 em below it.
Box text_box(const std::string& text, double x, double y, double size, const std::string& anchor) {
  std::size_t characters = 0;
  for (const char c : text) characters += (static_cast<unsigned char>(c) & 0xC0) != 0x80;
  const double width = 0.6 * size * static_cast<double>(characters);
  const double x0 = anchor == "middle" ? x - width / 2 : anchor == "end" ? x - width : x;
  return {x0, y - 0.8 * size, x0 + width, y + 0.25 * size};
}

void collect(const XmlElement& e, double size, std::string anchor, std::string group,
             Picture& picture) {
  if (!e.attribute("font-size").empty()) size = std::stod(e.attribute("font-size"));
  if (!e.attribute("text-anchor").empty()) anchor = e.attribute("text-anchor");
  const std::string cls = e.attribute("class");
  if (e.name == "g" && !cls.empty()) group = cls;
  const auto number = [&](const char* key) { return std::stod(e.attribute(key)); };
  if (e.name == "text" && !e.attribute("transform").empty()) return;  // the rotated axis title
  if (e.name == "text") {
    picture.texts.push_back(
        {e.all_text(), group, text_box(e.all_text(), number("x"), number("y"), size, anchor)});
  } else if (e.name == "polyline" && cls == "return-loss") {
    picture.curve = points_of(e.attribute("points"));
  } else if (e.name == "polyline" && cls == "tolerance-worst") {
    picture.worst_sample = points_of(e.attribute("points"));
  } else if (e.name == "polyline" && group == "smith-zoom-trace") {
    picture.zoom.push_back(points_of(e.attribute("points")));
  } else if (e.name == "polyline" && group == "smith-trace") {
    picture.smith.push_back(points_of(e.attribute("points")));
  } else if (e.name == "circle" && (group == "objective-points" || group == "worst")) {
    const double r = number("r");
    picture.markers.push_back(
        {number("cx") - r, number("cy") - r, number("cx") + r, number("cy") + r});
    picture.objective = picture.objective || group == "objective-points";
  } else if (e.name == "rect" && group == "worst") {
    picture.worst_box.push_back(
        {number("x"), number("y"), number("x") + number("width"), number("y") + number("height")});
  } else if (e.name == "rect" && cls == "band") {
    picture.band = true;
  } else if (e.name == "g" && cls == "cutoff") {
    picture.cutoff = true;
  }
  for (const XmlElement& c : e.children) collect(c, size, anchor, group, picture);
}

Picture picture_of(const std::string& svg) {
  const XmlElement root = parse_xml(svg);
  Picture picture;
  collect(root, 16, "start", "", picture);
  for (const XmlElement* clip :
       root.find_all([](const XmlElement& e) { return e.name == "clipPath"; })) {
    const XmlElement& shape = clip->children.at(0);
    const auto number = [&](const char* key) { return std::stod(shape.attribute(key)); };
    if (clip->attribute("id") == "plot-area") {
      picture.frame = {number("x"), number("y"), number("x") + number("width"),
                       number("y") + number("height")};
    } else if (clip->attribute("id") == "smith-zoom-disc") {
      picture.zoom_disc = {number("cx") - number("r"), number("cy") - number("r"),
                           number("cx") + number("r"), number("cy") + number("r")};
    }
  }
  return picture;
}

bool inside(const Box& inner, const Box& outer) {
  return inner.x0 >= outer.x0 && inner.x1 <= outer.x1 && inner.y0 >= outer.y0 &&
         inner.y1 <= outer.y1;
}

struct LayoutCase {
  const char* name;
  std::string problem;
  std::vector<std::string> args;
  bool band, objective, cutoff, zoom;  // what the picture must draw (and name)
};

std::string example(const std::string& name) {
  return read_file(source_dir() + "/examples/" + name + "/tran.dat");
}

TEST(PictureLayout, LabelsBoxAndCurveStayApartAndTheLegendNamesWhatIsDrawn) {
  // The quarter-wave example a thousand times higher in frequency, in a line
  // a thousand times thinner.
  const std::string mega =
      "0 1e6 3e6\n0 0 0 0 0\n50 25 2 2 0.007\n1e6\n3e6\n0.0375 1\n42.04482 1\n3.6\n0.0375 1\n"
      "29.73018 1\n4.3\n";
  const LayoutCase cases[] = {
      {"optimise-50-to-25", example("optimise-50-to-25"), {}, true, true, false, true},
      {"optimise-masked", example("optimise-masked"), {}, true, true, false, true},
      {"quarter-wave (no search)", example("quarter-wave-50-to-25"), {}, true, false, false, true},
      {"single junction", example("single-junction"), {}, false, false, false, false},
      {"step-14-to-75", example("step-14-to-75"), {}, false, false, false, false},
      {"field-50-to-150", example("field-50-to-150"), {}, true, true, false, true},
      {"a perfect match",
       "0 1000 2000\n0 0 0 0 0\n50 50 0 2 0\n1000\n2000\n",
       {},
       true,
       false,
       false,
       true},
      {"a band at 1e6 MHz", mega, {}, true, false, false, true},
      {"a sweep past the cut-off",
       example("quarter-wave-50-to-25"),
       {"--sweep", "1000:30000:501"},
       true,
       false,
       true,
       true},
      {"with the tolerance analysis",
       example("optimise-50-to-25"),
       {"--tolerance", "0.02,0.02", "--samples", "200"},
       true,
       true,
       false,
       true},
      // The design sees the whole band, not the random search's six points.
      {"the design mode", example("field-50-to-150"), {"--design"}, true, false, false, true},
      {"a band outside the sweep",
       example("optimise-50-to-25"),
       {"--sweep", "5000:6000:101"},
       false,
       false,
       false,
       false},
  };
  for (const LayoutCase& c : cases) {
    SCOPED_TRACE(c.name);
    TempDir dir;
    write_file(dir.file("tran.dat"), c.problem);
    std::vector<std::string> args = c.args;
    args.insert(args.end(), {"--plot", "p.svg"});
    const RunResult run = run_tran(dir.path(), args);
    ASSERT_EQ(run.status, 0) << run.err;
    EXPECT_EQ(run.err.find("the cut-off of TE11") != std::string::npos, c.cutoff) << run.err;
    const Picture p = picture_of(read_file(dir.file("p.svg")));

    // The legend names what is drawn, and only that.
    std::string legend;
    for (const Text& t : p.texts) {
      if (t.group == "legend") legend += t.content + "\n";
    }
    EXPECT_EQ(p.band, c.band);
    EXPECT_EQ(legend.find("band ") != std::string::npos, c.band) << legend;
    EXPECT_EQ(p.objective, c.objective);
    EXPECT_EQ(legend.find("six points") != std::string::npos, c.objective) << legend;
    EXPECT_EQ(p.cutoff, c.cutoff);
    EXPECT_EQ(legend.find("TE11 cut-off") != std::string::npos, c.cutoff) << legend;
    EXPECT_EQ(!p.zoom.empty(), c.zoom);
    // The title says so when the design mode made the structure.
    bool said_designed = false;
    for (const Text& t : p.texts) {
      said_designed = said_designed || t.content.find("designed by --design") != std::string::npos;
    }
    EXPECT_EQ(said_designed, std::find(c.args.begin(), c.args.end(), "--design") != c.args.end());

    // Markers are drawn whole, within the frame.
    for (const Box& m : p.markers) EXPECT_TRUE(inside(m, p.frame)) << m.x0 << "," << m.y0;
    // No two texts overlap, and none lies on the return-loss curve.
    for (std::size_t i = 0; i < p.texts.size(); ++i) {
      for (std::size_t j = i + 1; j < p.texts.size(); ++j) {
        EXPECT_FALSE(p.texts[i].box.overlaps(p.texts[j].box))
            << "\"" << p.texts[i].content << "\" and \"" << p.texts[j].content << "\"";
      }
      for (std::size_t k = 0; k + 1 < p.curve.size(); ++k) {
        if (meets(p.texts[i].box, p.curve[k], p.curve[k + 1])) {
          ADD_FAILURE() << "\"" << p.texts[i].content << "\" lies on the curve";
          break;
        }
      }
    }
    // The worst point's label hides neither the curve nor a marker.
    for (const Box& box : p.worst_box) {
      for (std::size_t k = 0; k + 1 < p.curve.size(); ++k) {
        if (meets(box, p.curve[k], p.curve[k + 1])) {
          ADD_FAILURE() << "the worst point's label covers the curve at " << p.curve[k].first;
          break;
        }
      }
      for (const Box& m : p.markers) EXPECT_FALSE(box.overlaps(m)) << "a marker under the label";
      for (std::size_t k = 0; k + 1 < p.worst_sample.size(); ++k) {
        if (meets(box, p.worst_sample[k], p.worst_sample[k + 1])) {
          ADD_FAILURE() << "the worst point's label covers the worst sample";
          break;
        }
      }
    }
    // The labels of the chart's axis and of the magnified centre stay off
    // their traces.
    for (const Text& t : p.texts) {
      if (t.group == "smith-labels" && t.box.y1 > 280) {  // those on the real axis
        for (const auto& line : p.smith) {
          for (std::size_t k = 0; k + 1 < line.size(); ++k) {
            if (meets(t.box, line[k], line[k + 1])) {
              ADD_FAILURE() << "\"" << t.content << "\" lies on the chart's trace";
              break;
            }
          }
        }
      }
      if (t.group != "smith-zoom") continue;
      for (const auto& line : p.zoom) {
        for (std::size_t k = 0; k + 1 < line.size(); ++k) {
          const bool shown =
              inside({line[k].first, line[k].second, line[k].first, line[k].second}, p.zoom_disc);
          if (shown && meets(t.box, line[k], line[k + 1])) {
            ADD_FAILURE() << "\"" << t.content << "\" lies on the magnified trace";
            break;
          }
        }
      }
    }
  }
}

}  // namespace
}  // namespace tran::testing
