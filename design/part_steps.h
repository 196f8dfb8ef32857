// A part's junctions as the design steers by them: each junction's shunt
// capacitance from the mode matching of model/field/coax_modes.h (with fewer
// modes than the walk's, enough to steer by), static and at the band's top,
// and between them rising with the square of the frequency. A mode matching
// takes milliseconds, a design millions of capacitances: each junction is
// solved at the nodes of a grid in (ln Zin, ln Zout), kImpedanceNode apart,
// and interpolated bilinearly between them, so that C is continuous in the
// impedances and its derivatives are those of the interpolant (exact for
// the physics the design steers by). A node's value is a function of the
// node alone, the same on any thread and in any order. (An inner step
// between air lines under one bore takes the field model's table, as the
// part's walk does: design/circuit_physics.) The design only steers by
// these: the part's walk (structure/part_walk.h) judges every design.
#pragma once

#include <array>
#include <cstdint>
#include <map>
#include <mutex>

namespace tran::design {

// The aperture modes of the design's junctions.
inline constexpr int kDesignJunctionModes = 8;

// The spacing of the nodes in ln Z.
inline constexpr double kImpedanceNode = 0.08;

// One side of a junction: its line's impedance (ohm), bore (mm) and
// permittivity.
struct PartLineSide {
  double Z = 0, outer = 0, permittivity = 1;
};

// A junction's capacitance (F) at a frequency and its derivatives (F/ohm) by
// the impedances on either side.
struct StepAt {
  double C = 0, d_in = 0, d_out = 0;
};

// A junction between the four nodes around its impedances.
class JunctionCell {
 public:
  // At omega (rad/s), for the band up to omega_top.
  StepAt at(double omega) const;

 private:
  friend class PartJunctionNodes;
  double omega_top_ = 0;
  double fu_ = 0, fv_ = 0;               // the place within the cell (0 to 1)
  double du_ = 0, dv_ = 0;               // d u / d Zin, d v / d Zout (1/ohm)
  std::array<double, 4> low_{}, top_{};  // nodes (0,0), (1,0), (0,1), (1,1)
};

// The nodes solved so far, shared by every copy of a physics (any thread).
class PartJunctionNodes {
 public:
  explicit PartJunctionNodes(double omega_top) : omega_top_(omega_top) {}

  // The cell of the junction from `in` to `out`. Throws what the mode
  // matching throws for lines that share no aperture.
  JunctionCell cell(const PartLineSide& in, const PartLineSide& out);

 private:
  using Key = std::array<std::int64_t, 6>;
  std::array<double, 2> node(const Key& key);
  double omega_top_;
  std::mutex mutex_;
  std::map<Key, std::array<double, 2>> nodes_;
};

}  // namespace tran::design
