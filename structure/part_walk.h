// The field model's walk of a structure whose lines have bores and fillings
// of their own (a PartGeometry that is not plain): each line with its
// permittivity, phase velocity c / sqrt(er) and dielectric loss beside the
// conductor loss; each junction (a step of the inner conductor, of the outer
// conductor, of both, a face between two fillings) with its shunt
// capacitance at each frequency: an inner step between air lines under one
// bore from the field model's tables (as a plain structure has it), every
// other from the mode matching of model/field/coax_modes.h. Where the TM01
// field of one junction has not decayed at the next (tm01_decay above 1%,
// the interaction warning), the two junctions and the section between them
// are one network, their generalised scattering matrices cascaded with every
// mode. With a conductivity, the annular faces where a conductor steps carry
// the line's current radially and add the series impedance Rs (1 + j) ln(r2
// / r1) / (2 pi) of each face at the junction (surface current I / (2 pi r)
// across the face).
#pragma once

#include <array>
#include <map>
#include <memory>
#include <vector>

#include "model/field/coax_modes.h"
#include "model/field/field_model.h"
#include "model/field/tm_mode_store.h"
#include "structure/part_geometry.h"
#include "structure/structure.h"

namespace tran {

// The aperture's TM modes of every mode matched junction: within 0.3% of
// the converged static capacitance for every kind of junction
// (tools/step_capacitance/junction_convergence prints the table).
inline constexpr int kJunctionModes = 20;

// The solved junctions of a model instance, kept by their geometry (radii
// and permittivities bit for bit), so that the junctions of a structure are
// solved once for every frequency and every structure that has them. Not to
// be shared between threads.
class JunctionStore {
 public:
  std::shared_ptr<const field::JunctionModes> junction(const field::CoaxRegion& left,
                                                       const field::CoaxRegion& right,
                                                       int left_modes = 0, int right_modes = 0);

 private:
  struct Entry {
    field::CoaxRegion left, right;
    int left_modes, right_modes;
    std::shared_ptr<const field::JunctionModes> modes;
  };
  std::vector<Entry> entries_;
  field::TmModeStore lines_;  // the TM modes of the junctions' lines
};

// The cross-section (radii mm, permittivity) of line i (0 input, 1..IMAX,
// IMAX+1 output) of the structure: its outer diameter from the geometry (or
// DIAM1), its inner diameter from its impedance, bore and filling.
field::CoaxRegion line_region(const Structure& s, const PartGeometry& g, int i);

// The solutions of a junction or of a chain of coupled junctions over the
// frequency, kept at the nodes of a grid of kNodeSpacing (MHz) as they are
// needed and interpolated between them by the cubic through the four nearest
// nodes: within 1e-6 of the exact values in S (tests/model/field/
// part_physics_test.cpp) up to 90% of the lowest TM cut-off of the lines,
// from where the exact solution is taken. A walk may take nodes further
// apart (kCoarseNodeSpacing: within 3e-5 in S there, a quarter of the
// solutions over a band); the exact solution then starts lower by twice the
// difference of the spacings, so that the nodes the cubic takes reach no
// higher than those of the default grid.
inline constexpr double kNodeSpacing = 250;         // MHz
inline constexpr double kCoarseNodeSpacing = 1000;  // MHz
class FrequencyNodes {
 public:
  using Values = std::array<field::Cplx, 3>;
  explicit FrequencyNodes(double spacing = kNodeSpacing) : spacing_(spacing) {}
  // The values at f (MHz, >= 0) from exact(f) at the nodes.
  template <typename Exact>
  Values at(double f, Exact&& exact);

 private:
  double spacing_;  // MHz
  std::map<long, Values> node_;
};

// A part's walk keeps the solutions of its junctions over the frequency (for
// one thread).
class PartWalk {
 public:
  // Its junctions kept at nodes `node_spacing` apart (MHz, kNodeSpacing or
  // more). Raises InputRejected for a line without an outer diameter (0 here
  // and DIAM1 0), an impedance not above 0, lines that share no aperture at
  // a junction, or a build without the mode matching.
  PartWalk(const Structure& s, const PartGeometry& g, double sigma, JunctionStore& store,
           double node_spacing = kNodeSpacing);

  // S11, S21, S22 at f (MHz), port 1 referred to R1, port 2 to R2.
  field::FieldTwoPort at(double f) const;

  // The group delay (s) of S21 at f (MHz, > 0), -d arg S21 / d omega of
  // this walk: its cascade differentiated by the product rule, the lines'
  // slopes analytic, each junction's capacitance and each chain of close
  // junctions (one network, as at() has it) by a central difference of
  // +-1e-4 omega (an error of 1e-8 omega^2 / 6 of the third derivative:
  // below 1e-3 ps on the bundled parts), the faces' loss as at() adds it;
  // NaN at f <= 0.
  double group_delay(double f) const;

  // Every junction solved at each frequency asked for, none interpolated
  // between the nodes (for the check of the interpolation).
  void solve_exactly() { exact_ = true; }

  // The static capacitance (F) of junction j (1..IMAX+1, between lines j - 1
  // and j).
  double static_capacitance(int j) const;

 private:
  struct Line {
    double Z = 0, D = 0;  // ohm, mm
    field::LineFilling filling;
    double length = 0;  // mm (0 for the input and output lines)
  };
  struct Junction {
    field::FieldStep step;                              // an inner step in air: the table
    std::shared_ptr<const field::JunctionModes> modes;  // any other: mode matching
    // ln of the ratio of the inner radii plus that of the outer radii: the
    // annular faces' share of the conductor loss, R = Rs face / (2 pi).
    double face = 0;
    // The first of junctions j..chain_end that interact through the sections
    // between them: all of them, with the sections' modes in common.
    int chain_end = 0;
    std::vector<std::shared_ptr<const field::JunctionModes>> chain;
    double exact_from = 0;                      // rad/s: 90% of the lowest TM cut-off of its lines
    mutable FrequencyNodes nodes, chain_nodes;  // of its capacitance, of its chain
  };
  field::Cplx capacitance(int j, double omega) const;
  field::Cplx exact_capacitance(int j, double omega) const;
  field::FieldTwoPort chain_network(int j, double omega) const;
  field::LossyLine line_at(int i, double omega) const;
  // The faces of junction j in front of s (s then starts at the plane,
  // referred to Z); nothing without a conductivity or faces.
  void add_faces(int j, field::Cplx Z, double omega, field::FieldTwoPort& s) const;
  // The series impedance (ohm) of the faces of junction j; 0 without a
  // conductivity or faces.
  field::Cplx faces_impedance(int j, double omega) const;
  double sigma_ = 0;
  bool exact_ = false;
  int lines_ = 0;  // IMAX + 2
  Line line_[kMaxSections + 2];
  Junction junction_[kMaxSections + 2];  // 1..IMAX+1
};

}  // namespace tran
