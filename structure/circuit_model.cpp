#include "structure/circuit_model.h"

#include <cmath>

#include "model/coax_diameter.h"
#include "model/field/field_model.h"
#include "structure/classic_circuit_model.h"
#include "structure/field_circuit_model.h"

namespace tran {

std::unique_ptr<CircuitModel> make_circuit_model(ModelKind kind, const ModelSetup& setup) {
  switch (kind) {
    case ModelKind::field: return make_field_model(setup);
    case ModelKind::classic: break;
  }
  return make_classic_model();
}

namespace {
double impedance_of_line(const Structure& s, int i) {
  return i == 0 ? static_cast<double>(s.R1) : static_cast<double>(s.DPAR(i));
}
}  // namespace

double CircuitModel::inner_diameter_of_line(const Structure& s, int i) const {
  return inner_diameter(impedance_of_line(s, i), s.DIAM1);
}

double CircuitModel::outer_diameter_of_line(const Structure& s, int /*i*/) const { return s.DIAM1; }

double CircuitModel::junction_capacitance(const Structure& s, int j) const {
  return step_capacitance(static_cast<real>(impedance_of_line(s, j - 1)),
                          static_cast<real>(impedance_of_line(s, j)), s.DIAM1);
}

const char* model_kind_name(ModelKind kind) {
  return kind == ModelKind::field ? "field" : "classic";
}

double air_line_ohms_per_neper(ModelKind kind) {
  return kind == ModelKind::field ? field::kAirLineImpedancePerNeper : double{kAirLineImpedance};
}

double line_inner_diameter(ModelKind kind, double Z, double D) {
  // The classic diameter as the outputs have always formed it.
  if (kind == ModelKind::classic) return coax_inner_diameter(Z, D);
  return D * std::exp(-Z / air_line_ohms_per_neper(kind));
}

}  // namespace tran
