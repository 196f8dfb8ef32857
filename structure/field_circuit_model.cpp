// The field model behind the circuit-model interface.
#include "structure/field_circuit_model.h"

#include <cmath>
#include <complex>
#include <cstdio>
#include <string>

#include "model/field/field_model.h"
#include "structure/band_points.h"
#include "structure/circuit_model.h"
#include "structure/field_walk.h"

namespace tran {

namespace {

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
    return to_single(field_walk(F, s, setup_.conductivity));
  }

  double band_point_frequency(int M) const override { return field_band_point(M); }

  real band_point_reflection(int M, const RealArray10& PAR, const RealArray10& DPAR) override {
    return field_band_point_reflection(M, PAR, DPAR, setup_.conductivity);
  }

  double step_capacitance(real Z1, real Z2, real D) const override {
    return field::step_capacitance(Z1, Z2, D);
  }

  // From the true wave impedance of free space: d = D exp(-Z 2 pi / eta0).
  double inner_diameter(double Z, double D) const override {
    return line_inner_diameter(ModelKind::field, Z, D);
  }

  double group_delay(const Structure& s, double F) const override {
    return FieldStructure(s, setup_.conductivity).group_delay(F);
  }

 private:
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
