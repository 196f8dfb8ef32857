// Prints the convergence of the field model's mode matching of each kind of
// junction with the number of modes: the static capacitance and that at
// 18 GHz of junctions in a 7 mm line (inner step, outer step, both, a bead's
// face with and without a step, a face alone), for 5 to 160 aperture modes.
// Usage: junction_convergence
#include <cstdio>
#include <exception>

#include "model/field/coax_modes.h"

namespace {

struct Kind {
  const char* name;
  tran::field::CoaxRegion left, right;
};

}  // namespace

int main() {
  using tran::field::CoaxRegion;
  // Radii (mm): 50 ohm air 7 mm (3.5 / 1.52), 50 ohm PTFE (er 2.05) in 7 mm
  // (3.5 / 1.06055), 50 ohm air 3.5 mm (1.75 / 0.76).
  const Kind kinds[] = {
      {"inner step, air (50 to 115 ohm)", {1.52, 3.5, 1}, {0.5, 3.5, 1}},
      {"outer step, air (3.5 to 1.75 mm bore)", {0.76, 3.5, 1}, {0.76, 1.75, 1}},
      {"both, air (7 mm to 3.5 mm, 50 ohm)", {1.52, 3.5, 1}, {0.76, 1.75, 1}},
      {"bead face with inner step (air to PTFE, 50 ohm)", {1.52, 3.5, 1}, {1.06055, 3.5, 2.05}},
      {"bead face, both steps (air 7 mm to PTFE 3.5 mm)", {1.52, 3.5, 1}, {0.53, 1.75, 2.05}},
      {"face alone (air to PTFE, same diameters)", {1.52, 3.5, 1}, {1.52, 3.5, 2.05}},
  };
  const double omega18 = 2 * tran::field::kPi * 18e9;
  try {
    for (const Kind& k : kinds) {
      std::printf("%s\n  modes  C(0) (fF)       C(18 GHz) (fF)\n", k.name);
      for (int n = 5; n <= 160; n *= 2) {
        const tran::field::JunctionModes j(k.left, k.right, n);
        std::printf("  %5d  %.6f  %.6f\n", n, j.capacitance(0).real() * 1e15,
                    j.capacitance(omega18).real() * 1e15);
      }
    }
  } catch (const std::exception& e) {
    std::fprintf(stderr, "junction_convergence: %s\n", e.what());
    return 1;
  }
  return 0;
}
