// The classic model behind the circuit-model interface: the junction walk in
// single values with extended intermediates, exactly as the report's sweep
// and the objective evaluate it.
#include "structure/classic_circuit_model.h"

#include <cmath>

#include "model/constants.h"
#include "model/vcs.h"
#include "structure/band_points.h"
#include "structure/circuit_model.h"
#include "structure/junction_walk.h"

namespace tran {

namespace {

class ClassicModel final : public CircuitModel {
 public:
  ModelKind kind() const override { return ModelKind::classic; }
  const char* name() const override { return "classic"; }
  const char* note() const override { return ""; }
  void check_input() const override {}

  TwoPort response(const Structure& s, real F) override {
    return walk_.walk(angular_frequency(F), -1, s);
  }

  double band_point_frequency(int M) const override { return static_cast<double>(band_point(M)); }

  real band_point_reflection(int M, const RealArray10& PAR, const RealArray10& DPAR) override {
    return classic_band_point_reflection(walk_, M, PAR, DPAR);
  }

  double step_capacitance(real Z1, real Z2, real D) const override {
    real C = 0;
    VCS(Z2, Z1, C, D);  // the walk's order: the output side's impedance first
    return C;
  }

  double inner_diameter(double Z, double D) const override {
    return line_inner_diameter(ModelKind::classic, Z, D);
  }

 private:
  JunctionWalk walk_;
};

}  // namespace

real classic_band_point_reflection(JunctionWalk& walk, int M, const RealArray10& PAR,
                                   const RealArray10& DPAR) {
  const TwoPort s = walk.walk(band_point_angular_frequency(M), M - 1, PAR, DPAR);
  return store(xabs(s.S11));
}

std::unique_ptr<CircuitModel> make_classic_model() { return std::make_unique<ClassicModel>(); }

}  // namespace tran
