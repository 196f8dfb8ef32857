// The floor that keeps a section's junctions apart: the least length of a
// section of impedance Z for which the TM01 field of the junction in front
// of it has decayed to a given level at the next junction, at the band's
// top frequency (where it decays slowest). Both models take every junction
// apart, each with its own field; below this length they interact and
// neither holds. The level is the threshold of the interaction warning of
// --check and --summary (structure/line_cutoff.h): 1%.
#pragma once

#include <vector>

namespace tran::design {

inline constexpr double kDefaultJunctionDecay = 0.01;

class JunctionDecayFloor {
 public:
  // Under the outer diameter D (mm) at f (MHz), for impedances from z_low to
  // z_high (ohm, 0 < z_low < z_high; beyond them the nearest end's slope);
  // level in (0, 1).
  JunctionDecayFloor(double D, double f, double level, double z_low, double z_high);

  // The least length (mm) of a section of impedance Z (ohm): ln(1 / level)
  // over the TM01 decay constant of its line at f, at most kLongest where
  // TM01 does not decay at f (it propagates); and its slope by Z (mm/ohm).
  double length(double Z) const;
  double slope(double Z) const;

  double level() const { return level_; }
  double frequency() const { return f_; }

  // A floor this long: TM01 propagates in that line at f.
  static constexpr double kLongest = 1000;

 private:
  double f_, level_;
  double u_low_, u_step_;      // the table's nodes: u = ln Z from u_low_ in steps of u_step_
  std::vector<double> nodes_;  // the least length at each node (mm)
};

}  // namespace tran::design
