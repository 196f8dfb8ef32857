// The circuit model a run evaluates the structure with, chosen once on the
// command line and handed to everything that evaluates or describes the
// structure: the report's sweep, the response at a list of frequencies, the
// objective's band points, the summary's capacitances and diameters, the
// exports' notes and the check of the input.
//
// - classic: the model every stored design and report rests on; single
//   values, extended intermediates, the closed-form step capacitance.
// - field: the field-solved step capacitance, c = 299,792,458 m/s, double
//   precision throughout; results rounded to single values where the
//   outputs carry them.
//
// An instance keeps the values of its walks (it is not to be shared between
// threads: make one per thread with make_circuit_model).
#pragma once

#include <memory>

#include "model/two_port.h"
#include "structure/part_geometry.h"
#include "structure/structure.h"

namespace tran {

enum class ModelKind { classic, field };

class CircuitModel {
 public:
  virtual ~CircuitModel() = default;

  virtual ModelKind kind() const = 0;

  // "classic" or "field", as --model names it.
  virtual const char* name() const = 0;

  // How the outputs beyond the report say which model made them: "" for the
  // classic model (its files say nothing of it), else e.g. "field model".
  virtual const char* note() const = 0;

  // Rejects (InputRejected) a problem in the problem state that the model has
  // no geometry for; the classic model takes every problem.
  virtual void check_input() const = 0;

  // S11, S21, S22 of `s` at F (MHz) as single values; port 1 referred to R1,
  // port 2 to R2. Faults: those of the model's walk, where it meets them.
  virtual TwoPort response(const Structure& s, real F) = 0;

  // The frequency (MHz) of the objective's band point M (1 to 6) of the band
  // FMIN..FMAX of the problem state, and |S11| there of the structure with
  // lengths PAR and impedances DPAR (the rest from the problem state), as the
  // objective computes it (the classic model: the walk at the band point's
  // own angular frequency; its faults).
  virtual double band_point_frequency(int M) const = 0;
  virtual real band_point_reflection(int M, const RealArray10& PAR, const RealArray10& DPAR) = 0;

  // The step capacitance (F) of the junction from line Z1 to line Z2 (ohm)
  // under the outer diameter D (mm, not 0), as the model's walk takes it.
  // Faults: the classic VCS's.
  virtual double step_capacitance(real Z1, real Z2, real D) const = 0;

  // The inner diameter (mm) of a line of impedance Z (ohm) under the outer
  // diameter D (mm), as the model relates them.
  virtual double inner_diameter(double Z, double D) const = 0;

  // The group delay (s) of S21 of `s` at F (MHz): -d arg S21 / d omega with
  // omega = 2 pi F 10^6 rad/s, the model's own cascade differentiated by the
  // frequency in double precision (structure/delay_cascade.h), not a
  // difference of phases. The classic model: its step capacitances, its
  // 3e8 m/s and its PI (the walk's phases grow as 2 PI F); the field model:
  // c, its capacitance rising with the frequency and, with a conductivity,
  // its lossy lines (then NaN at F <= 0, where the skin effect has no
  // slope). Faults: the classic VCS's.
  virtual double group_delay(const Structure& s, double F) const = 0;

  // The conductivity (S/m) of both conductors the model was made with
  // (ModelSetup); 0: lossless, and always 0 for the classic model.
  virtual double conductivity() const = 0;

  // The lines as the model made with a geometry sees them (line i: 0 the
  // input line, 1..IMAX the sections, IMAX+1 the output line; junction j
  // between lines j - 1 and j). For a plain geometry these are
  // inner_diameter(Z, DIAM1), DIAM1 and step_capacitance(Z1, Z2, DIAM1).
  // Faults: those of the model's walk (a field model of a part: InputRejected
  // for a line or junction it has no geometry for).
  virtual bool plain_geometry() const { return true; }
  // The lines' bores and fillings the model was made with (plain for every
  // "tran.dat" problem and for the classic model).
  virtual const PartGeometry& geometry() const {
    static const PartGeometry plain;
    return plain;
  }
  // The model from now on with the lines' bores and fillings `geometry`
  // (the design of a part with a free outer diameter); the classic model,
  // which knows a plain geometry only, keeps it.
  virtual void set_geometry(const PartGeometry& /*geometry*/) {}
  virtual double inner_diameter_of_line(const Structure& s, int i) const;
  virtual double outer_diameter_of_line(const Structure& s, int i) const;
  virtual double junction_capacitance(const Structure& s, int j) const;
};

// What a model instance is made with beyond its kind: the lines' bores and
// fillings (plain for every "tran.dat" problem) and its materials.
struct ModelSetup {
  PartGeometry geometry;
  // S/m, of both conductors: the field model's conductor loss; 0, the
  // default, is lossless (the walk exactly as without).
  double conductivity = 0;
  // MHz: the spacing of the frequency nodes at which the field model's walk
  // of a part keeps its junctions' solutions (structure/part_walk.h); 0, the
  // default, is kNodeSpacing there.
  double node_spacing = 0;
};

// A new instance of the model `kind`, with nothing kept.
std::unique_ptr<CircuitModel> make_circuit_model(ModelKind kind, const ModelSetup& setup = {});

// "classic" or "field".
const char* model_kind_name(ModelKind kind);

// Z0 (ohm per neper) of an air line, Z = Z0 ln(D/d), as the model `kind`
// relates impedance and diameters: the classic model's 60 ohm, the field
// model's eta0 / (2 pi). The one relation of each model: its inner diameters
// wherever they are printed, the tolerance analysis's machined parts and the
// workshop limits all take it from here.
double air_line_ohms_per_neper(ModelKind kind);

// The inner diameter (mm) of a line of impedance Z (ohm) under the outer
// diameter D (mm) by the model `kind`: D exp(-Z / Z0).
double line_inner_diameter(ModelKind kind, double Z, double D);

}  // namespace tran
