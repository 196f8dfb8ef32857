// The evaluation of the whole structure at one angular frequency: junction by
// junction from the input line to the output line, appending each junction's
// two-port and moving the reference plane along the section behind it.
// The sweep and the objective each own one walker.
#pragma once

#include "driver/problem_state.h"
#include "model/two_port.h"

namespace tran {

class JunctionWalk {
 public:
  // How many band points a walker keeps values for.
  static constexpr int kSlots = 6;

  // S11, S21, S22 of the structure in PAR/DPAR at FC (10^6 rad/s); port 1 is
  // referred to R1 and port 2 to R2.
  //
  // A walk keeps what it computed, each value with the inputs it came from,
  // and takes it again whenever those inputs are the same, bit for bit: the
  // step capacitance, shunt admittance and impedance step of a junction (from
  // its two impedances and DIAM1), and, for the band point `slot` (0 to
  // kSlots - 1; -1 keeps nothing per point), a junction's whole two-port
  // (also from FC) and the phase factors of a section (from its electrical
  // length). A value taken again is the value a new computation would give,
  // and a computation that can fail is still made at the place of the full
  // computation, so a fault is met at the same step as well.
  TwoPort walk(real FC, int slot = -1) { return walk(FC, slot, OPT1.PAR, OPT1.DPAR); }

  // The same for the lengths PAR and impedances DPAR given here instead of
  // the problem state's (DPAR(IMAX+1) being R2).
  TwoPort walk(real FC, int slot, const RealArray10& PAR, const RealArray10& DPAR);

  // The step capacitance of junction I (F) from the latest walk that computed it.
  real capacitance(int i) const { return statics_(i).C; }

 private:
  struct Diameter {
    bool valid = false;
    real Z = 0, B = 0;  // key: impedance (ohm) and outer diameter (mm)
    real D = 0;         // inner diameter (mm)
  };
  struct Statics {
    bool valid = false;
    real AR1 = 0, AR2 = 0, B = 0;  // key
    real C = 0;                    // step capacitance (F)
    real Y = 0;                    // admittance of the input-side line (S)
    TwoPort step;
  };
  struct PointJunction {
    bool valid = false;
    real AR1 = 0, AR2 = 0, B = 0, FC = 0;  // key
    TwoPort junction;
  };
  struct PointSection {
    bool valid = false;
    real R = 0;             // key: electrical length (rad)
    XComplex shift1{1, 0};  // exp(-jR)
    XComplex shift2{1, 0};  // exp(-j2R)
  };

  TwoPort junction(int i, const real& AR1, const real& AR2, real FC, int slot);
  TwoPort compute_junction(int i, const real& AR1, const real& AR2, real FC);
  real diameter(Diameter& memo, const real& Z);
  void section_shift(int i, real R, int slot, XComplex& shift1, XComplex& shift2);

  Array1<Statics, 10> statics_;
  Array1<Diameter, 10> diameters_;  // of the line behind each junction
  Diameter input_diameter_;         // of the input line
  PointJunction point_junctions_[kSlots][10];
  PointSection point_sections_[kSlots][9];
};

}  // namespace tran
