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
// mode.
#pragma once

#include <memory>
#include <vector>

#include "model/field/coax_modes.h"
#include "model/field/field_model.h"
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
};

// The cross-section (radii mm, permittivity) of line i (0 input, 1..IMAX,
// IMAX+1 output) of the structure: its outer diameter from the geometry (or
// DIAM1), its inner diameter from its impedance, bore and filling.
field::CoaxRegion line_region(const Structure& s, const PartGeometry& g, int i);

class PartWalk {
 public:
  // Raises InputRejected for a line without an outer diameter (0 here and
  // DIAM1 0), an impedance not above 0, lines that share no aperture at a
  // junction, or a build without the mode matching.
  PartWalk(const Structure& s, const PartGeometry& g, double sigma, JunctionStore& store);

  // S11, S21, S22 at f (MHz), port 1 referred to R1, port 2 to R2.
  field::FieldTwoPort at(double f) const;

  // The group delay (s) of S21 at f (MHz, > 0).
  double group_delay(double f) const;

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
    // Coupled to the next junction through the section after it.
    std::shared_ptr<const field::JunctionModes> coupled_first, coupled_second;
  };
  field::Cplx capacitance(int j, double omega) const;
  field::LossyLine line_at(int i, double omega) const;
  double sigma_ = 0;
  int lines_ = 0;  // IMAX + 2
  Line line_[kMaxSections + 2];
  Junction junction_[kMaxSections + 2];  // 1..IMAX+1
};

}  // namespace tran
