#include "design/part_steps.h"

#include <utility>

#include "model/field/line_filling.h"

namespace tran::design {

namespace {

// The relative step of the central differences: the mode matching is smooth
// to its rounding (about 1e-13 of C) while the counts of modes are held.
constexpr double kRelativeStep = 1e-5;

field::CoaxRegion region(const PartLineSide& side) {
  const field::LineFilling filling{side.permittivity, 0};
  return {field::filled_line_inner_diameter(side.Z, side.outer, filling) / 2, side.outer / 2,
          side.permittivity};
}

struct Pair {
  double low = 0, top = 0;
};

Pair solve(const PartLineSide& in, const PartLineSide& out, std::pair<int, int> counts,
           double omega_top) {
  const field::JunctionModes m(region(in), region(out), kDesignJunctionModes, counts.first,
                               counts.second);
  return {m.capacitance(0).real(), m.capacitance(omega_top).real()};
}

}  // namespace

PartStep::PartStep(const PartLineSide& in, const PartLineSide& out, double omega_top,
                   bool with_outer)
    : in_(in), out_(out), omega_top_(omega_top) {
  table_ = in.permittivity == 1 && out.permittivity == 1 && in.outer == out.outer;
  if (table_) {
    // As the walk takes it; the bores' derivatives below by the mode matching.
    h_in_ = 1e-6 * in.Z;
    h_out_ = 1e-6 * out.Z;
    step_ = field::field_step(in.Z, out.Z, in.outer);
    in_up_ = field::field_step(in.Z + h_in_, out.Z, in.outer);
    in_down_ = field::field_step(in.Z - h_in_, out.Z, in.outer);
    out_up_ = field::field_step(in.Z, out.Z + h_out_, in.outer);
    out_down_ = field::field_step(in.Z, out.Z - h_out_, in.outer);
  }
  const auto counts =
      field::JunctionModes::line_modes_for(region(in), region(out), kDesignJunctionModes);
  const auto at = [&](const PartLineSide& i, const PartLineSide& o) {
    return solve(i, o, counts, omega_top);
  };
  // d/d(one value of one side), both at the static limit and at the top.
  const auto derivative = [&](double PartLineSide::*value, bool of_in, double& low, double& top) {
    PartLineSide up_in = in, down_in = in, up_out = out, down_out = out;
    PartLineSide& up = of_in ? up_in : up_out;
    PartLineSide& down = of_in ? down_in : down_out;
    const double h = kRelativeStep * up.*value;
    up.*value += h;
    down.*value -= h;
    const Pair u = at(up_in, up_out), d = at(down_in, down_out);
    low = (u.low - d.low) / (2 * h);
    top = (u.top - d.top) / (2 * h);
  };
  if (!table_) {
    const Pair c = at(in, out);
    low_.C = c.low;
    top_.C = c.top;
    derivative(&PartLineSide::Z, true, low_.d_in, top_.d_in);
    derivative(&PartLineSide::Z, false, low_.d_out, top_.d_out);
  }
  if (with_outer) {
    derivative(&PartLineSide::outer, true, low_.d_in_outer, top_.d_in_outer);
    derivative(&PartLineSide::outer, false, low_.d_out_outer, top_.d_out_outer);
  }
}

PartStep::At PartStep::near(double omega, double Zin, double Zout) const {
  At r = at(omega);
  r.C += r.d_in * (Zin - in_.Z) + r.d_out * (Zout - out_.Z);
  return r;
}

PartStep::At PartStep::at(double omega) const {
  // Between the static limit and the top, the rise of an evanescent field's
  // store goes with omega^2.
  const double w = omega_top_ > 0 ? (omega / omega_top_) * (omega / omega_top_) : 0;
  const auto blend = [w](double low, double top) { return low + (top - low) * w; };
  At r;
  r.d_in_outer = blend(low_.d_in_outer, top_.d_in_outer);
  r.d_out_outer = blend(low_.d_out_outer, top_.d_out_outer);
  if (table_) {
    const auto c = [omega](const field::FieldStep& s) { return field::capacitance_at(s, omega); };
    r.C = c(step_);
    r.d_in = (c(in_up_) - c(in_down_)) / (2 * h_in_);
    r.d_out = (c(out_up_) - c(out_down_)) / (2 * h_out_);
    return r;
  }
  r.C = blend(low_.C, top_.C);
  r.d_in = blend(low_.d_in, top_.d_in);
  r.d_out = blend(low_.d_out, top_.d_out);
  return r;
}

}  // namespace tran::design
