// A model the program does not know, defined here, gives the search its own
// objective through the model instance alone: nothing outside the model
// chooses by its kind.
#include "optim/model_objective.h"

#include <gtest/gtest.h>

#include <memory>

namespace tran::testing {
namespace {

// |S11| is 1/4 at every point, whatever the structure.
class QuarterObjective final : public TrialObjective {
 public:
  void evaluate(real& F, const real& F0) const override {
    BandMaximum band;
    band.stops_at(0.25F, F0);
    F = band.F;
  }
};

// A third model: a constant reflection of 1/4 at any frequency.
class QuarterModel final : public CircuitModel {
 public:
  ModelKind kind() const override { return ModelKind::field; }  // any: the search never asks
  const char* name() const override { return "quarter"; }
  const char* note() const override { return "quarter model"; }
  void check_input() const override {}
  TwoPort response(const Structure& /*s*/, real /*F*/) override { return {{0.25F, 0}, {}, {}}; }
  double band_point_frequency(int M) const override { return M; }
  real band_point_reflection(int /*M*/, const RealArray10& /*PAR*/,
                             const RealArray10& /*DPAR*/) override {
    return 0.25F;
  }
  double step_capacitance(real /*Z1*/, real /*Z2*/, real /*D*/) const override { return 0; }
  double inner_diameter(double Z, double D) const override { return D * std::exp(-Z / 50); }
  double group_delay(const Structure& /*s*/, double /*F*/) const override { return 0; }
  double conductivity() const override { return 0; }
  std::shared_ptr<const TrialObjective> objective() const override {
    return std::make_shared<QuarterObjective>();
  }
  std::unique_ptr<SampledBand> sampled_band() const override { return nullptr; }
  SmoothPhysics smooth_physics() const override { return SmoothPhysics::classic; }
  double wave_speed() const override { return 1e8; }
  double electrical_degrees(int /*i*/, double length, double F) const override {
    return 360 * F * 1e6 * length * 1e-3 / wave_speed();
  }
};

TEST(ModelObjective, AModelsOwnObjectiveReachesTheSearchOneTrialAfterAnother) {
  const SearchObjective objective = model_objective(QuarterModel());
  real F = 0;
  objective(F, 1);
  EXPECT_EQ(F, 0.25F);
  objective(F, 0.125F);  // at the threshold: stops there with the point's value
  EXPECT_EQ(F, 0.25F);
  EXPECT_FALSE(objective.celf_on_threads());
  // The classic model gives none: CELF, which the search runs on its threads.
  EXPECT_TRUE(model_objective(*make_circuit_model(ModelKind::classic)).celf_on_threads());
}

}  // namespace
}  // namespace tran::testing
