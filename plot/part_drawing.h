// The workshop's drawing of the part (--drawing): the half-section of the
// inner conductor above its axis, to scale, with the bore, every diameter
// dimensioned, every step's position from the input face, the total length
// and a title block; as SVG or as DXF (AutoCAD R12), from one sheet of
// lines, dimensions and texts in millimetres of the part.
#pragma once

#include <array>
#include <string>
#include <vector>

#include "structure/part_dimensions.h"

namespace tran {

// What the title block says besides the part's figures.
struct DrawingTitle {
  std::string command;    // how the part was made: the command line
  std::string model;      // "classic" or "field"
  std::string tolerance;  // the tolerances analysed, or empty
  std::string grid;       // the machining grid ("0.01 mm"), or empty
};

// The layers, named for what they hold (the DXF's layers, the SVG's groups).
inline constexpr const char* kProfileLayer = "INNER_CONDUCTOR";
inline constexpr const char* kHatchLayer = "INNER_CONDUCTOR_SECTION";
inline constexpr const char* kBoreLayer = "BORE";
inline constexpr const char* kAxisLayer = "AXIS";
inline constexpr const char* kLinesLayer = "INPUT_AND_OUTPUT_LINES";
inline constexpr const char* kDiameterLayer = "DIAMETERS";
inline constexpr const char* kPositionLayer = "POSITIONS_FROM_INPUT_FACE";
inline constexpr const char* kTitleLayer = "TITLE_BLOCK";

struct SheetLine {
  const char* layer;
  double x1, y1, x2, y2;  // mm: x along the axis from the input face, y from the axis
};

// A linear dimension between two points, measured along x (horizontal) or y
// (vertical), its dimension line at `at` (y of a horizontal one, x of a
// vertical one); a vertical one from the axis is a diameter (one arrow).
struct SheetDimension {
  const char* layer;
  bool vertical;
  double x1, y1, x2, y2;
  double at;
  double value;      // what it states (mm): a diameter is twice its height
  std::string text;  // "Ø3.334", "12.500"
};

struct SheetText {
  const char* layer;
  double x, y;    // the left end of its base line (mm)
  double height;  // mm of the part
  std::string text;
};

struct DrawingSheet {
  std::vector<SheetLine> lines;
  std::vector<SheetDimension> dimensions;
  std::vector<SheetText> texts;
  double xmin = 0, xmax = 0, ymin = 0, ymax = 0;  // what it covers (mm)
  double scale = 1;                               // paper mm per mm of the part
  double text_height = 1;                         // of the dimensions (mm of the part)
};

// What draws a dimension: its extension lines and dimension line, its
// arrows (filled triangles), and where its text stands.
struct DimensionGraphics {
  std::vector<SheetLine> lines;
  std::vector<std::array<double, 6>> arrows;  // x1, y1, x2, y2, x3, y3 (mm)
  double text_x = 0, text_y = 0;              // the left end of the text's base line
};
DimensionGraphics dimension_graphics(const SheetDimension& d, double text_height);

// The sheet of `part` (bore above 0), figures with `decimals` decimals.
DrawingSheet part_sheet(const PartDimensions& part, const DrawingTitle& title, int decimals);

// The sheet as an SVG document, to scale at 96 px per inch.
std::string drawing_svg(const DrawingSheet& sheet);

// The sheet as a DXF file (AutoCAD R12, mm): lines and texts as entities,
// every dimension a DIMENSION entity with the block that draws it, every
// entity on its layer. Coordinates to 1 nm.
std::string drawing_dxf(const DrawingSheet& sheet);

// A figure (mm) with `decimals` decimals.
std::string figure_text(double mm, int decimals);

}  // namespace tran
