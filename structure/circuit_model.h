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

#include <array>
#include <memory>
#include <string_view>

#include "model/constants.h"
#include "model/field/field_model.h"
#include "model/two_port.h"
#include "structure/part_geometry.h"
#include "structure/sampled_band.h"
#include "structure/structure.h"
#include "structure/trial_objective.h"

namespace tran {

enum class ModelKind { classic, field };

// The smooth physics the design steers by (design/circuit_physics.h), which
// the model names: the classic model's closed-form step capacitance, 3e8 m/s
// and PI, or the field model's steps rising with the frequency and c.
enum class SmoothPhysics { classic, field };

class CircuitModel {
 public:
  virtual ~CircuitModel() = default;

  virtual ModelKind kind() const = 0;

  // "classic" or "field", as --model names it (its row of kModelRows).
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

  // What the layers above take from the model, each made once here:
  // - objective: the search's objective with the model's materials, one
  //   trial after another; none (nullptr) for the classic model, whose
  //   objective CELF the search evaluates itself, also on its threads.
  // - sampled_band: the tolerance analysis's sampling walk of a structure
  //   over the band (plain geometry; a part's samples are the analysis's
  //   own), made with the model's materials and reading nothing of the
  //   problem state after it is made.
  // - smooth_physics: the physics the design steers by.
  // - wave_speed: m/s in air, as the model's phases grow (the TDR's time
  //   axis): the classic 3e8 m/s with its PI, or c.
  // - electrical_degrees: the electrical length (degrees) of `length` mm
  //   at F MHz in line i, at the model's wave speed (over sqrt(er) where
  //   the model's geometry fills the line), as the summary shows it.
  virtual std::shared_ptr<const TrialObjective> objective() const = 0;
  virtual std::unique_ptr<SampledBand> sampled_band() const = 0;
  virtual SmoothPhysics smooth_physics() const = 0;
  virtual double wave_speed() const = 0;
  virtual double electrical_degrees(int i, double length, double F) const = 0;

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

// Each model's maker, in its own file (structure/classic_circuit_model.cpp,
// structure/field_circuit_model.cpp): a new instance, with nothing kept.
std::unique_ptr<CircuitModel> make_classic_model(const ModelSetup& setup = {});
std::unique_ptr<CircuitModel> make_field_model(const ModelSetup& setup = {});

// The models, one row each, in the order --help names them: the name
// --model takes; whether the model walks a part's own bores and fillings (a
// part takes the first that does unless --model says); Z0 (ohm per neper)
// of an air line, Z = Z0 ln(D/d), as the model relates impedance and
// diameters (the classic model's 60 ohm, the field model's eta0 / (2 pi));
// and its maker. Everything else the layers take from a model comes from
// its instance (CircuitModel).
struct ModelRow {
  std::string_view name;
  ModelKind kind;
  bool walks_parts;
  double ohms_per_neper;
  std::unique_ptr<CircuitModel> (*make)(const ModelSetup& setup);
};
inline constexpr std::array<ModelRow, 2> kModelRows{{
    {"classic", ModelKind::classic, false, double{kAirLineImpedance}, make_classic_model},
    {"field", ModelKind::field, true, field::kAirLineImpedancePerNeper, make_field_model},
}};
const ModelRow& model_row(ModelKind kind);
// The model a part takes unless --model says: the first that walks parts.
ModelKind part_model();

// A new instance of the model `kind`, with nothing kept.
std::unique_ptr<CircuitModel> make_circuit_model(ModelKind kind, const ModelSetup& setup = {});

// "classic" or "field".
const char* model_kind_name(ModelKind kind);

// Z0 (ohm per neper) of an air line, Z = Z0 ln(D/d), as the model `kind`
// relates impedance and diameters (its row's). The one relation of each model: its inner diameters
// wherever they are printed, the tolerance analysis's machined parts and the
// workshop limits all take it from here.
double air_line_ohms_per_neper(ModelKind kind);

// The inner diameter (mm) of a line of impedance Z (ohm) under the outer
// diameter D (mm) by the model `kind`: D exp(-Z / Z0).
double line_inner_diameter(ModelKind kind, double Z, double D);

}  // namespace tran
