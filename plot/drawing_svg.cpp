// The drawing sheet as SVG: one group per layer, to scale at 96 px per inch.
#include <map>

#include "plot/part_drawing.h"
#include "plot/svg_writer.h"

namespace tran {

namespace {

// An inch is 25.4 mm, so a paper mm is about 3.78 px.
constexpr double kPxPerPaperMm = 96 / 25.4;
constexpr const char* kFont = "DejaVu Sans, Arial, sans-serif";

struct LayerStyle {
  const char* stroke;
  double width;  // paper mm
  const char* dash;
};

// The look of a layer; an unknown name gets a thin solid black line instead of failing.
LayerStyle style(const std::string& layer) {
  static const std::map<std::string, LayerStyle> styles = {
      {kProfileLayer, {"#000000", 0.5, ""}},   {kHatchLayer, {"#555555", 0.13, ""}},
      {kBoreLayer, {"#000000", 0.35, ""}},     {kAxisLayer, {"#0066cc", 0.18, "8 2 1 2"}},
      {kLinesLayer, {"#777777", 0.25, "3 2"}}, {kDiameterLayer, {"#aa0000", 0.18, ""}},
      {kPositionLayer, {"#006600", 0.18, ""}}, {kTitleLayer, {"#000000", 0.35, ""}},
  };
  const auto found = styles.find(layer);
  return found != styles.end() ? found->second : LayerStyle{"#000000", 0.25, ""};
}

// Paints the sheet layer by layer into one SVG document. It holds only a reference to the sheet,
// which must outlive the painter.
class SheetPainter {
 public:
  explicit SheetPainter(const DrawingSheet& sheet)
      : sheet_(sheet),
        k_(sheet.scale * kPxPerPaperMm),
        svg_((sheet.xmax - sheet.xmin) * k_, (sheet.ymax - sheet.ymin) * k_) {}

  std::string paint() {
    svg_.leaf("rect", {{"width", "100%"}, {"height", "100%"}, {"fill", "#ffffff"}});
    // This is the painting order: later groups cover earlier ones, so the hatch lies under the
    // outlines and the dimensions stay readable on top. A layer not listed here is not drawn.
    for (const char* layer : {kHatchLayer, kAxisLayer, kBoreLayer, kLinesLayer, kProfileLayer,
                              kDiameterLayer, kPositionLayer, kTitleLayer}) {
      layer_group(layer);
    }
    return svg_.finish();
  }

 private:
  double X(double x) const { return (x - sheet_.xmin) * k_; }
  // SVG's y grows downward while the sheet's grows upward, so ymax maps to 0 and ymin to the
  // bottom edge.
  double Y(double y) const { return (sheet_.ymax - y) * k_; }

  void line(const SheetLine& l) {
    svg_.leaf("line", {{"x1", X(l.x1)}, {"y1", Y(l.y1)}, {"x2", X(l.x2)}, {"y2", Y(l.y2)}});
  }

  void text(double x, double y, double height, const std::string& content) {
    // The group's stroke is meant for lines; without "none" here it would also outline the letters
    // and thicken them.
    svg_.text("text", {{"x", X(x)}, {"y", Y(y)}, {"font-size", height * k_}, {"stroke", "none"}},
              content);
  }

  void layer_group(const char* layer) {
    const LayerStyle s = style(layer);
    // Widths are in paper mm and skip the part's scale: 0.5 is about 1.89 px whether the part is
    // drawn at 10:1 or 1:10.
    const double px = s.width * kPxPerPaperMm;
    // An empty pattern means a solid line, and the attribute is then left out. The pointer itself
    // must not be null.
    if (*s.dash != 0) {
      svg_.begin("g", {{"id", layer},
                       {"stroke", s.stroke},
                       {"stroke-width", px},
                       {"stroke-dasharray", s.dash},
                       {"fill", s.stroke},
                       {"font-family", kFont}});
    } else {
      svg_.begin("g", {{"id", layer},
                       {"stroke", s.stroke},
                       {"stroke-width", px},
                       {"fill", s.stroke},
                       {"font-family", kFont}});
    }
    for (const SheetLine& l : sheet_.lines) {
      // Layers are plain character pointers; the std::string makes this compare their text and not
      // their addresses.
      if (l.layer == std::string(layer)) line(l);
    }
    for (const SheetDimension& d : sheet_.dimensions) {
      if (d.layer != std::string(layer)) continue;
      const DimensionGraphics g = dimension_graphics(d, sheet_.text_height);
      for (const SheetLine& l : g.lines) line(l);
      for (const auto& a : g.arrows) {
        // An arrow is three corners stored as x, y pairs: even indices go through X, odd ones
        // through Y.
        svg_.leaf("polygon", {{"points", svg_number(X(a[0])) + "," + svg_number(Y(a[1])) + " " +
                                             svg_number(X(a[2])) + "," + svg_number(Y(a[3])) + " " +
                                             svg_number(X(a[4])) + "," + svg_number(Y(a[5]))},
                              {"stroke", "none"}});
      }
      svg_.text("text",
                {{"x", X(g.text_x)},
                 {"y", Y(g.text_y)},
                 {"font-size", sheet_.text_height * k_},
                 {"stroke", "none"}},
                d.text);
    }
    for (const SheetText& t : sheet_.texts) {
      if (t.layer == std::string(layer)) text(t.x, t.y, t.height, t.text);
    }
    svg_.end();
  }

  const DrawingSheet& sheet_;
  // Must stay declared before svg_: members are initialised in declaration order, and the
  // document's size is computed from k_.
  double k_;  // px per mm of the part
  SvgWriter svg_;
};

}  // namespace

std::string drawing_svg(const DrawingSheet& sheet) { return SheetPainter(sheet).paint(); }

}  // namespace tran
