// The TM0n modes of coaxial lines, as the mode matching of junctions needs
// them: cut-offs and power norms, found once per line for all the junctions
// that share it (a line sits between two junctions, and a step's aperture is
// often one of its lines).
//
// Units: radii in mm, cut-off wave numbers in 1/mm.
#pragma once

#include <cstdint>
#include <vector>

namespace tran::field {

// The TM0n modes of the line of inner radius a and outer radius b: cut-offs
// k (ascending) and the factors 1 / sqrt(2 pi integral of R^2 r dr) that give
// each transverse field unit power norm.
struct TmModes {
  double a = 0, b = 0;
  std::vector<double> k, scale;
};

// The first `count` TM0n modes of the line a < b (0 < a). Throws
// std::invalid_argument where tm0n_roots does.
TmModes tm_modes(double a, double b, int count);

// The modes of the lines met so far, kept by their radii (bit for bit): the
// roots by a / b, the norms by a and b. Each value is the one tm_modes gives
// (the first roots of a longer list are those of a shorter one). Not to be
// shared between threads.
class TmModeStore {
 public:
  // The first `count` modes of the line a < b, from the store or solved
  // (and kept).
  TmModes modes(double a, double b, int count);

 private:
  struct Roots {
    std::uint64_t c;  // the bits of a / b
    std::vector<double> x;
  };
  struct Line {
    std::uint64_t a, b;  // their bits
    TmModes modes;
  };
  const std::vector<double>& roots(double c, int count);
  std::vector<Roots> roots_;
  std::vector<Line> lines_;
};

}  // namespace tran::field
