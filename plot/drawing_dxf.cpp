// The drawing sheet as DXF, AutoCAD R12 (AC1009): the format every CAD and
// CAM program reads. Group codes and values alternate, one per line.
#include <string>

#include "base/number_text.h"
#include "plot/part_drawing.h"

namespace tran {

namespace {

// A layer's colour (AutoCAD's index) and line type.
struct LayerLook {
  const char* name;
  int colour;
  const char* line_type;
};
// Entities refer to a layer by its name in group 8, so a layer constant used on the sheet needs an
// entry here to get its own colour and line type.
constexpr LayerLook kLayers[] = {
    {kProfileLayer, 7, "CONTINUOUS"},  {kHatchLayer, 8, "CONTINUOUS"},
    {kBoreLayer, 5, "CONTINUOUS"},     {kAxisLayer, 4, "CENTER"},
    {kLinesLayer, 8, "DASHED"},        {kDiameterLayer, 1, "CONTINUOUS"},
    {kPositionLayer, 3, "CONTINUOUS"}, {kTitleLayer, 7, "CONTINUOUS"},
};

// Collects the file in memory. Every pair goes through the string form of code(), so a value must
// hold no line break: one extra line would shift all the pairs after it.
class DxfText {
 public:
  void code(int group, const std::string& value) {
    out_ += std::to_string(group);
    out_ += '\n';
    out_ += value;
    out_ += '\n';
  }
  void code(int group, int value) { code(group, std::to_string(value)); }
  // A coordinate or size, to 1 nm (mm).
  void number(int group, double value) {
    // A tiny negative such as -0.0000001 would be formatted as "-0.000000"; its sign is removed.
    code(group, without_negative_zero(format_text("%.6f", value)));
  }
  // A point's three coordinates have codes ten apart: group 11 writes x as 11, y as 21 and z, here
  // 0, as 31.
  void point(int group, double x, double y) {
    number(group, x);
    number(group + 10, y);
    number(group + 20, 0);
  }
  std::string take() { return std::move(out_); }

 private:
  std::string out_;
};

// Text as R12 holds it: the diameter sign as its control code %%c, other
// characters beyond ASCII as '?'.
std::string dxf_string(const std::string& text) {
  // The text is walked as UTF-8 bytes. Control characters match no branch and are dropped, among
  // them line breaks, which would split the value over two lines.
  std::string out;
  for (std::size_t k = 0; k < text.size(); ++k) {
    const auto c = static_cast<unsigned char>(text[k]);
    // The sign is two bytes long; the test of k + 1 comes first so that a 0xC3 at the very end
    // does not read past the text.
    if (c == 0xC3 && k + 1 < text.size() && static_cast<unsigned char>(text[k + 1]) == 0x98) {
      out += "%%c";
      ++k;
    } else if (c >= 0x80) {
      while (k + 1 < text.size() && (static_cast<unsigned char>(text[k + 1]) & 0xC0) == 0x80) ++k;
      // The continuation bytes were skipped above, so a three-byte character gives one '?' and not
      // three.
      out += '?';
    } else if (c >= 0x20) {
      out += static_cast<char>(c);
    }
  }
  return out;
}

void line(DxfText& dxf, const SheetLine& l) {
  dxf.code(0, "LINE");
  dxf.code(8, l.layer);
  dxf.point(10, l.x1, l.y1);
  dxf.point(11, l.x2, l.y2);
}

void text(DxfText& dxf, const char* layer, double x, double y, double height,
          const std::string& content) {
  dxf.code(0, "TEXT");
  dxf.code(8, layer);
  dxf.point(10, x, y);
  dxf.number(40, height);
  dxf.code(1, dxf_string(content));
  dxf.code(7, "STANDARD");
}

void header(DxfText& dxf, const DrawingSheet& sheet) {
  dxf.code(0, "SECTION");
  dxf.code(2, "HEADER");
  dxf.code(9, "$ACADVER");
  dxf.code(1, "AC1009");
  dxf.code(9, "$INSBASE");
  dxf.point(10, 0, 0);
  dxf.code(9, "$EXTMIN");
  dxf.point(10, sheet.xmin, sheet.ymin);
  dxf.code(9, "$EXTMAX");
  dxf.point(10, sheet.xmax, sheet.ymax);
  dxf.code(9, "$LIMMIN");
  // The limits are two-dimensional: they take codes 10 and 20 only, where point() would add a 30.
  dxf.number(10, sheet.xmin);
  dxf.number(20, sheet.ymin);
  dxf.code(9, "$LIMMAX");
  dxf.number(10, sheet.xmax);
  dxf.number(20, sheet.ymax);
  dxf.code(9, "$LUNITS");  // decimal
  dxf.code(70, 2);
  dxf.code(9, "$LUPREC");
  dxf.code(70, 4);
  dxf.code(9, "$DIMTXT");
  // Text height and arrow size are the same value because dimension_graphics() takes its arrow
  // length from the text height as well.
  dxf.number(40, sheet.text_height);
  dxf.code(9, "$DIMASZ");
  dxf.number(40, sheet.text_height);
  dxf.code(0, "ENDSEC");
}

// Writes one line type. A positive dash is drawn and a negative one is a gap; an empty list is a
// solid line, with count and length 0.
void line_type(DxfText& dxf, const char* name, const char* look,
               std::initializer_list<double> dashes) {
  dxf.code(0, "LTYPE");
  dxf.code(2, name);
  dxf.code(70, 0);
  dxf.code(3, look);
  dxf.code(72, 65);
  dxf.code(73, static_cast<int>(dashes.size()));
  double total = 0;
  // The pattern's length counts gaps too: 8, -2, 1, -2 gives 13, not 5.
  for (const double d : dashes) total += d < 0 ? -d : d;
  dxf.number(40, total);
  for (const double d : dashes) dxf.number(49, d);
}

// A table of one entry, STANDARD; its values follow.
void only_entry(DxfText& dxf, const char* table) {
  // The table is left open: the caller adds the entry's remaining values and must then write
  // ENDTAB itself.
  dxf.code(0, "TABLE");
  dxf.code(2, table);
  dxf.code(70, 1);
  dxf.code(0, table);
  dxf.code(2, "STANDARD");
  dxf.code(70, 0);
}

void tables(DxfText& dxf, const DrawingSheet& sheet) {
  dxf.code(0, "SECTION");
  dxf.code(2, "TABLES");
  dxf.code(0, "TABLE");
  dxf.code(2, "LTYPE");
  // The number of line_type() calls below; change both together.
  dxf.code(70, 3);
  // At a scale of 1:2 (0.5) u is 2, so the centre line's dash of 8 paper mm is 16 mm long in the
  // drawing's coordinates.
  const double u = 1 / sheet.scale;  // a paper mm in mm of the part
  line_type(dxf, "CONTINUOUS", "Solid line", {});
  line_type(dxf, "CENTER", "Center ____ _ ____ _", {8 * u, -2 * u, 1 * u, -2 * u});
  line_type(dxf, "DASHED", "Dashed __ __ __", {3 * u, -2 * u});
  dxf.code(0, "ENDTAB");
  dxf.code(0, "TABLE");
  dxf.code(2, "LAYER");
  // One more than kLayers, for layer "0", which is written by hand below and carries the blocks.
  dxf.code(70, static_cast<int>(std::size(kLayers)) + 1);
  dxf.code(0, "LAYER");
  dxf.code(2, "0");
  dxf.code(70, 0);
  dxf.code(62, 7);
  dxf.code(6, "CONTINUOUS");
  for (const LayerLook& l : kLayers) {
    dxf.code(0, "LAYER");
    dxf.code(2, l.name);
    dxf.code(70, 0);
    dxf.code(62, l.colour);
    dxf.code(6, l.line_type);
  }
  dxf.code(0, "ENDTAB");
  only_entry(dxf, "STYLE");
  // Height 0 leaves the style's height open, so each TEXT keeps the height in its own group 40.
  dxf.number(40, 0);
  dxf.number(41, 1);
  dxf.number(50, 0);
  dxf.code(71, 0);
  dxf.number(42, sheet.text_height);
  dxf.code(3, "txt");
  dxf.code(4, "");
  dxf.code(0, "ENDTAB");
  only_entry(dxf, "DIMSTYLE");
  dxf.number(41, sheet.text_height);   // DIMASZ
  dxf.number(140, sheet.text_height);  // DIMTXT
  dxf.code(0, "ENDTAB");
  dxf.code(0, "ENDSEC");
}

// The name ties a dimension to its block: blocks() and dimension() must pass the same index into
// sheet.dimensions. Index 0 gives "*D1"; the asterisk marks an anonymous block.
std::string block_name(std::size_t k) { return "*D" + std::to_string(k + 1); }

// Each dimension's block: what AutoCAD draws for it.
void blocks(DxfText& dxf, const DrawingSheet& sheet) {
  dxf.code(0, "SECTION");
  dxf.code(2, "BLOCKS");
  for (std::size_t k = 0; k < sheet.dimensions.size(); ++k) {
    const SheetDimension& d = sheet.dimensions[k];
    const DimensionGraphics g = dimension_graphics(d, sheet.text_height);
    dxf.code(0, "BLOCK");
    dxf.code(8, "0");
    dxf.code(2, block_name(k));
    dxf.code(70, 1);  // anonymous
    // With its base point at the origin, the block's contents can keep the sheet's own
    // coordinates.
    dxf.point(10, 0, 0);
    dxf.code(3, block_name(k));
    for (const SheetLine& l : g.lines) line(dxf, l);
    for (const auto& a : g.arrows) {
      dxf.code(0, "SOLID");
      dxf.code(8, d.layer);
      dxf.point(10, a[0], a[1]);
      dxf.point(11, a[2], a[3]);
      dxf.point(12, a[4], a[5]);
      // SOLID has four corners; repeating the third makes it a triangle.
      dxf.point(13, a[4], a[5]);
    }
    text(dxf, d.layer, g.text_x, g.text_y, sheet.text_height, d.text);
    dxf.code(0, "ENDBLK");
    dxf.code(8, "0");
  }
  dxf.code(0, "ENDSEC");
}

// Writes the DIMENSION entity for the block of index k. It computes the graphics again from the
// same dimension and text height, so its text point agrees with the text inside the block.
void dimension(DxfText& dxf, const SheetDimension& d, std::size_t k, double text_height) {
  const DimensionGraphics g = dimension_graphics(d, text_height);
  dxf.code(0, "DIMENSION");
  dxf.code(8, d.layer);
  dxf.code(2, block_name(k));
  dxf.code(3, "STANDARD");
  // The dimension line meets the second extension line here.
  if (d.vertical) {
    dxf.point(10, d.at, d.y2);
  } else {
    dxf.point(10, d.x2, d.at);
  }
  dxf.point(11, g.text_x, g.text_y);
  dxf.code(70, 0);  // linear, rotated by 50
  // The text is given explicitly because a diameter is measured only from the axis to the surface:
  // for 3.334 mm the measured length would be 1.667.
  dxf.code(1, dxf_string(d.text));
  dxf.point(13, d.x1, d.y1);
  dxf.point(14, d.x2, d.y2);
  // The angle selects what is measured: 90 the distance along y, 0 the distance along x.
  dxf.number(50, d.vertical ? 90 : 0);
}

}  // namespace

// The order matters: the tables define the layers and line types, and the blocks the names, that
// the entities then refer to.
std::string drawing_dxf(const DrawingSheet& sheet) {
  DxfText dxf;
  header(dxf, sheet);
  tables(dxf, sheet);
  blocks(dxf, sheet);
  dxf.code(0, "SECTION");
  dxf.code(2, "ENTITIES");
  for (const SheetLine& l : sheet.lines) line(dxf, l);
  for (std::size_t k = 0; k < sheet.dimensions.size(); ++k) {
    dimension(dxf, sheet.dimensions[k], k, sheet.text_height);
  }
  for (const SheetText& t : sheet.texts) text(dxf, t.layer, t.x, t.y, t.height, t.text);
  dxf.code(0, "ENDSEC");
  dxf.code(0, "EOF");
  return dxf.take();
}

}  // namespace tran
