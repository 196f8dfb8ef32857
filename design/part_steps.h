// A part's junctions as the design steers by them: each junction's shunt
// capacitance from the mode matching of model/field/coax_modes.h (with fewer
// modes than the walk's, enough to steer by), static and at the band's top,
// and between them rising with the square of the frequency; its derivatives
// by the impedance (and, where asked, the bore) of the line on either side
// by central differences (with the modes' counts held, so that the
// differences are smooth). An inner step between air lines under one bore
// takes the field model's table, as the part's walk does. A mode matching
// takes milliseconds, a design millions of capacitances: the junction is
// solved at the nodes of a grid in ln Z (kImpedanceNode apart) and taken
// from the nearest node to first order, so each node is solved once, its
// value a function of the node alone (the same on any thread and in any
// order). The design only steers by these: the part's walk
// (structure/part_walk.h) judges every design.
#pragma once

#include "model/field/coax_modes.h"
#include "model/field/field_model.h"

namespace tran::design {

// The aperture modes of the design's junctions: the static capacitance
// within about 1% of the walk's (tests/design/part_physics_test.cpp).
inline constexpr int kDesignJunctionModes = 8;

// One side of a junction: its line's impedance (ohm), bore (mm) and
// permittivity.
struct PartLineSide {
  double Z = 0, outer = 0, permittivity = 1;
  bool operator==(const PartLineSide&) const = default;
};

// The spacing of the nodes in ln Z: within 2% of a node, where C is linear
// in Z to about 1e-4 of its value.
inline constexpr double kImpedanceNode = 0.04;

// The junction from `in` to `out`, taken for the band up to omega_top
// (rad/s); with `with_outer` also its derivatives by the bores.
class PartStep {
 public:
  PartStep() = default;
  PartStep(const PartLineSide& in, const PartLineSide& out, double omega_top, bool with_outer);

  // C (F) at omega (rad/s) and its derivatives (F/ohm, F/mm) by the
  // impedance and the bore of either line, at the lines of the step.
  struct At {
    double C = 0, d_in = 0, d_out = 0, d_in_outer = 0, d_out_outer = 0;
  };
  At at(double omega) const;

  // The same for lines near those of the step (impedances Zin, Zout, the
  // bores and fillings the step's), to first order.
  At near(double omega, double Zin, double Zout) const;

  const PartLineSide& in() const { return in_; }
  const PartLineSide& out() const { return out_; }

 private:
  PartLineSide in_, out_;
  double omega_top_ = 0;
  bool table_ = false;
  // The table's steps: at the lines, and either impedance up and down.
  field::FieldStep step_, in_up_, in_down_, out_up_, out_down_;
  double h_in_ = 0, h_out_ = 0;
  // Mode matching: {static, at the top} of C and of its derivatives.
  At low_, top_;
};

}  // namespace tran::design
