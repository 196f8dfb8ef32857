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
  // The step capacitance, the admittance of the shunt and the impedance step
  // of a junction depend only on the impedances; they are computed during the
  // first walk after forget() and reused by the walks that follow, which
  // gives the same values as computing them again. The first walk computes
  // them at the very place the full computation would, so a fault in one of
  // them is met in the same order as well.
  void forget() { known_ = false; }

  // S11, S21, S22 of the structure in PAR/DPAR at FC (10^6 rad/s); port 1 is
  // referred to R1 and port 2 to R2.
  TwoPort walk(real FC);

  // The step capacitance of junction I (F) from the latest walk.
  real capacitance(int i) const { return junctions_(i).C; }

 private:
  struct Junction {
    real C = 0;  // step capacitance (F)
    real Y = 0;  // admittance of the input-side line (S), for the shunt
    TwoPort step;
  };

  void append_junction(Junction& j, const real& AR1, const real& AR2, real FC, TwoPort& s);

  Array1<Junction, 10> junctions_;
  bool known_ = false;
};

}  // namespace tran
