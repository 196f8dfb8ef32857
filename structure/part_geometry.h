// What a structure's lines are beyond their impedances: each line's bore and
// filling. A structure read from "tran.dat" is plain: every line air under the
// one outer diameter DIAM1. A part (--part) may give each line a bore and a
// filling of its own; the field model takes them, the classic model only a
// plain geometry.
#pragma once

#include <array>

#include "model/field/line_filling.h"
#include "structure/problem_state.h"

namespace tran {

struct LineShape {
  double outer = 0;            // outer conductor diameter (mm); 0: the structure's DIAM1
  field::LineFilling filling;  // air by default
  // The design (--design, a section marked `free = ["outer"]`) may vary the
  // outer diameter; the walk does not look at it.
  bool free_outer = false;
};

// Line 0 is the input line, 1..IMAX the sections, IMAX+1 the output line.
struct PartGeometry {
  std::array<LineShape, kMaxSections + 2> line{};

  // Every line air under DIAM1: the geometry of every "tran.dat" problem
  // (whatever the design may vary).
  bool plain() const {
    for (const LineShape& l : line)
      if (l.outer != 0 || !l.filling.is_air()) return false;
    return true;
  }
  // Whether the design may vary any line's outer diameter.
  bool any_free_outer() const {
    for (const LineShape& l : line)
      if (l.free_outer) return true;
    return false;
  }
};

// The outer diameter (mm) of line i of a structure with outer diameter DIAM1.
inline double line_outer_diameter(const PartGeometry& g, int i, double DIAM1) {
  const double outer = g.line[static_cast<std::size_t>(i)].outer;
  return outer != 0 ? outer : DIAM1;
}

}  // namespace tran
