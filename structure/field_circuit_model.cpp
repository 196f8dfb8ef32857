// The field model behind the circuit-model interface.
#include "structure/field_circuit_model.h"

#include <bit>
#include <cmath>
#include <complex>
#include <cstdint>
#include <cstdio>
#include <string>

#include "model/field/field_model.h"
#include "structure/band_points.h"
#include "structure/circuit_model.h"
#include "structure/field_objective.h"
#include "structure/field_walk.h"
#include "structure/part_objective.h"

namespace tran {

namespace {

// The field model's walk in its two parts (structure/field_walk.h): the
// junctions' steps looked up once for all the frequencies of a structure,
// the same bits as the exact walk.
class FieldSampledBand final : public SampledBand {
 public:
  explicit FieldSampledBand(double sigma) : sigma_(sigma) {}
  void reflections(const Structure& s, std::span<const real> F, std::span<real> S11) override {
    const FieldStructure structure(s, sigma_);
    for (std::size_t k = 0; k < F.size(); ++k) {
      // Rounded to single part by part, then |S11|, as the outputs take it.
      const field::FieldTwoPort j = structure.at(F[k]);
      const Complex single{static_cast<real>(j.S11.real()), static_cast<real>(j.S11.imag())};
      S11[k] = store(xabs(single));
    }
  }

 private:
  double sigma_;  // S/m, the model's conductor loss; 0: lossless
};

class FieldModel final : public CircuitModel {
 public:
  // The exports name the conductor loss the model was made with.
  explicit FieldModel(const ModelSetup& setup) : setup_(setup) {
    if (setup_.conductivity > 0) {
      char loss[64];
      std::snprintf(loss, sizeof loss, " with conductors of %g S/m", setup_.conductivity);
      note_ += loss;
    }
  }
  ModelKind kind() const override { return ModelKind::field; }
  const char* name() const override { return "field"; }
  const char* note() const override { return note_.c_str(); }
  void check_input() const override { check_field_input(setup_.conductivity); }
  double conductivity() const override { return setup_.conductivity; }

  TwoPort response(const Structure& s, real F) override {
    if (setup_.geometry.plain()) return to_single(field_walk(F, s, setup_.conductivity));
    return to_single(walk_of(s).at(F));
  }

  double band_point_frequency(int M) const override { return field_band_point(M); }

  real band_point_reflection(int M, const RealArray10& PAR, const RealArray10& DPAR) override {
    if (setup_.geometry.plain())
      return field_band_point_reflection(M, PAR, DPAR, setup_.conductivity);
    const Structure s{CLF.R1, CLF.DIAM1, COMMQQ.IMAX, PAR, DPAR};
    return static_cast<real>(std::abs(walk_of(s).at(field_band_point(M)).S11));
  }

  bool plain_geometry() const override { return setup_.geometry.plain(); }
  const PartGeometry& geometry() const override { return setup_.geometry; }
  // The junctions solved so far stay kept by their geometry.
  void set_geometry(const PartGeometry& geometry) override {
    setup_.geometry = geometry;
    last_walk_.reset();
  }

  double inner_diameter_of_line(const Structure& s, int i) const override {
    if (setup_.geometry.plain()) return CircuitModel::inner_diameter_of_line(s, i);
    const field::CoaxRegion r = line_region(s, setup_.geometry, i);
    return 2 * r.a;
  }

  double outer_diameter_of_line(const Structure& s, int i) const override {
    return tran::line_outer_diameter(setup_.geometry, i, s.DIAM1);
  }

  double junction_capacitance(const Structure& s, int j) const override {
    if (setup_.geometry.plain()) return CircuitModel::junction_capacitance(s, j);
    return walk_of(s).part()->static_capacitance(j);
  }

  double step_capacitance(real Z1, real Z2, real D) const override {
    return field::step_capacitance(Z1, Z2, D);
  }

  // From the true wave impedance of free space: d = D exp(-Z 2 pi / eta0).
  double inner_diameter(double Z, double D) const override {
    return line_inner_diameter(ModelKind::field, Z, D);
  }

  double group_delay(const Structure& s, double F) const override {
    if (setup_.geometry.plain()) return FieldStructure(s, setup_.conductivity).group_delay(F);
    return walk_of(s).group_delay(F);
  }

  // A part's bores and fillings: the part's walk; a plain geometry keeps
  // the field objective's own walk.
  std::shared_ptr<const TrialObjective> objective() const override {
    if (!setup_.geometry.plain()) {
      return std::make_shared<PartObjective>(ModelSetup{setup_.geometry, setup_.conductivity});
    }
    return std::make_shared<FieldObjective>(setup_.conductivity);
  }

  std::unique_ptr<SampledBand> sampled_band() const override {
    return std::make_unique<FieldSampledBand>(setup_.conductivity);
  }

  SmoothPhysics smooth_physics() const override { return SmoothPhysics::field; }

  double wave_speed() const override { return field::kSpeedOfLight; }

  double electrical_degrees(int i, double length, double F) const override {
    const double degrees = 360 * (F * 1e6) * (length * 1e-3) / field::kSpeedOfLight;
    const field::LineFilling& filling = setup_.geometry.line[static_cast<std::size_t>(i)].filling;
    return filling.is_air() ? degrees : degrees * std::sqrt(filling.permittivity);
  }

 private:
  // The walk of a part's structure, kept for the next call with the same
  // structure (a sweep asks for one frequency after another).
  const FieldStructure& walk_of(const Structure& s) const {
    if (!last_walk_ || !same_structure(s, last_structure_)) {
      last_walk_.reset();
      last_walk_ = std::make_unique<FieldStructure>(
          s, setup_.geometry, setup_.conductivity, &store_,
          setup_.node_spacing > 0 ? setup_.node_spacing : kNodeSpacing);
      last_structure_ = s;
    }
    return *last_walk_;
  }
  static bool same_structure(const Structure& x, const Structure& y) {
    auto bits = [](real v) { return std::bit_cast<std::uint32_t>(v); };
    if (bits(x.R1) != bits(y.R1) || bits(x.DIAM1) != bits(y.DIAM1) || x.IMAX != y.IMAX)
      return false;
    for (int i = 1; i <= kMaxSections + 1; ++i) {
      if (bits(x.PAR(i)) != bits(y.PAR(i)) || bits(x.DPAR(i)) != bits(y.DPAR(i))) return false;
    }
    return true;
  }
  mutable JunctionStore store_;  // the junctions of the parts it walked
  mutable std::unique_ptr<FieldStructure> last_walk_;
  mutable Structure last_structure_;
  ModelSetup setup_;  // the lines' bores and fillings
  std::string note_ = "field model";
};

}  // namespace

real field_band_point_reflection(int M, const RealArray10& PAR, const RealArray10& DPAR,
                                 double sigma) {
  const Structure s{CLF.R1, CLF.DIAM1, COMMQQ.IMAX, PAR, DPAR};
  return static_cast<real>(std::abs(field_walk(field_band_point(M), s, sigma).S11));
}

std::unique_ptr<CircuitModel> make_field_model(const ModelSetup& setup) {
  return std::make_unique<FieldModel>(setup);
}

}  // namespace tran
