/*
 * Computes |S11| of a structure over a list of frequencies, through one of two evaluators chosen
 * by the arithmetic asked for. The exact one asks a circuit model for its response one frequency
 * at a time, while the sampling one passes the whole list to the band walk that the model
 * supplies. A machined part with its own geometry is taken only by the exact evaluator; the
 * sampling one inherits the base class's version, which throws.
 */
#include "tolerance/band_reflection.h"

#include <stdexcept>
#include <utility>

#include "structure/sampled_band.h"

namespace tran {

namespace {

// |S11| of `s` by `model`'s own response at each frequency.
void model_reflections(CircuitModel& model, const Structure& s, std::span<const real> F,
                       std::span<real> S11) {
  // F sets the count, so S11 must have room for at least as many values.
  for (std::size_t k = 0; k < F.size(); ++k) S11[k] = store(xabs(model.response(s, F[k]).S11));
}

// The circuit model's own response at each frequency; a machined part's by
// the model made with its geometry.
class ExactBand final : public BandReflection {
 public:
  ExactBand(ModelKind kind, const ModelSetup& setup)
      : kind_(kind), setup_(setup), model_(make_circuit_model(kind, setup)) {}

  void reflections(const Structure& s, std::span<const real> F, std::span<real> S11) override {
    model_reflections(*model_, s, F, S11);
  }

  void part_reflections(const MachinedPart& m, std::span<const real> F,
                        std::span<real> S11) override {
    // The part's geometry replaces the one in the setup, but the conductivity still comes from
    // there, which is why the setup is kept. The model is built anew on each call and model_ stays
    // as it was for plain structures.
    const std::unique_ptr<CircuitModel> model =
        make_circuit_model(kind_, {m.geometry, setup_.conductivity});
    model_reflections(*model, m.structure, F, S11);
  }

 private:
  ModelKind kind_;
  ModelSetup setup_;
  std::unique_ptr<CircuitModel> model_;
};

// The model's own sampling walk (CircuitModel::sampled_band).
class SamplingBand final : public BandReflection {
 public:
  explicit SamplingBand(std::unique_ptr<SampledBand> band) : band_(std::move(band)) {}
  void reflections(const Structure& s, std::span<const real> F, std::span<real> S11) override {
    band_->reflections(s, F, S11);
  }

 private:
  std::unique_ptr<SampledBand> band_;
};

}  // namespace

// A default that throws, so an evaluator for plain structures need not override it.
void BandReflection::part_reflections(const MachinedPart& /*m*/, std::span<const real> /*F*/,
                                      std::span<real> /*S11*/) {
  throw std::logic_error("this evaluator takes no part's geometry");
}

std::unique_ptr<BandReflection> make_band_reflection(ModelKind model, Arithmetic arithmetic,
                                                     const ModelSetup& setup) {
  if (arithmetic == Arithmetic::sampling) {
    // The circuit model is a temporary that ends with this statement, so the band it returns must
    // not depend on it afterwards.
    return std::make_unique<SamplingBand>(make_circuit_model(model, setup)->sampled_band());
  }
  return std::make_unique<ExactBand>(model, setup);
}

}  // namespace tran
