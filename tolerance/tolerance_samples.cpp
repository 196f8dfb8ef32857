/*
 * Turns a sample's index into deviations, the deviations into a machined geometry, and that
 * geometry into its worst return loss over the band. Deviations are matched to the toleranced
 * values by position, so both lists must keep the same order. The evaluator and the S11 buffer
 * belong to the caller and are written during a walk.
 */
#include "tolerance/tolerance_samples.h"

#include <limits>

#include "base/fault.h"
#include "base/fault_text.h"
#include "base/reflection_measures.h"
#include "tolerance/sample_draws.h"

namespace tran {

std::vector<double> sample_deviations(const ToleranceRequest& request,
                                      const std::vector<TolerancedValue>& values,
                                      std::int32_t index) {
  // The draws start afresh from seed and index, so a sample comes out the same whichever samples
  // were taken before it.
  SampleDraws draws(request.seed, static_cast<std::uint64_t>(index));
  std::vector<double> deviations;
  deviations.reserve(values.size());
  const bool normal = request.distribution == Distribution::normal;
  for (const TolerancedValue& v : values) {
    // With a tolerance of 0.03 mm, a normal draw of 3.5 gives 0.035 mm, outside the band; a
    // uniform one stays within 0.03.
    deviations.push_back(normal ? v.tolerance / 3 * draws.next_normal()
                                : v.tolerance * draws.next());
  }
  return deviations;
}

void machined_reflections(BandReflection& evaluator, const Structure& nominal,
                          const PartGeometry& geometry, const std::vector<TolerancedValue>& values,
                          const std::vector<double>& deviations, ModelKind model,
                          std::span<const real> F, std::span<real> S11) {
  if (geometry.plain()) {
    evaluator.reflections(machined(nominal, values, deviations, model), F, S11);
  } else {
    evaluator.part_reflections(machined_part(nominal, geometry, values, deviations), F, S11);
  }
}

SampleWalk walk_sample(BandReflection& sampling, const Structure& nominal,
                       const std::vector<TolerancedValue>& values, const ToleranceRequest& request,
                       ModelKind model, std::span<const real> F, std::int32_t index,
                       std::span<real> S11, const PartGeometry& geometry) {
  constexpr double kMinusInf = -std::numeric_limits<double>::infinity();
  const std::vector<double> deviations = sample_deviations(request, values, index);
  const bool plain = geometry.plain();
  const MachinedPart m = plain ? MachinedPart{machined(nominal, values, deviations, model), {}, {}}
                               : machined_part(nominal, geometry, values, deviations);
  // Checked before the walk, so S11 is left unwritten on this return.
  if (plain ? !machinable(m.structure) : !machinable(m)) {
    // A normal draw far beyond its band: a part that cannot be made.
    return {true, "a geometry that cannot be made", kMinusInf, 0};
  }
  try {
    if (plain) {
      sampling.reflections(m.structure, F, S11);
    } else {
      sampling.part_reflections(m, F, S11);
    }
  } catch (const Fault& fault) {
    return {true, fault_text(fault), kMinusInf, 0};
  }
  SampleWalk w;
  // Starts at 1 because w.worst is already 0; the strict comparison keeps the first of equal
  // points.
  for (std::size_t k = 1; k < F.size(); ++k) {
    if (S11[k] > S11[w.worst]) w.worst = k;
  }
  w.return_loss = return_loss_db(S11[w.worst]);
  return w;
}

}  // namespace tran
