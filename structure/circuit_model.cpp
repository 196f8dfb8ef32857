/*
 * Answers questions about a model kind from its row in kModelRows, and gives CircuitModel its
 * plain-geometry defaults. Those turn line numbers into impedances and pass them to the instance's
 * own virtual inner_diameter and step_capacitance.
 */
#include "structure/circuit_model.h"

#include <cmath>

namespace tran {

std::unique_ptr<CircuitModel> make_circuit_model(ModelKind kind, const ModelSetup& setup) {
  return model_row(kind).make(setup);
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

// j starts at 1: junction 1 joins R1 to DPAR(1).
double CircuitModel::junction_capacitance(const Structure& s, int j) const {
  return step_capacitance(static_cast<real>(impedance_of_line(s, j - 1)),
                          static_cast<real>(impedance_of_line(s, j)), s.DIAM1);
}

// A kind without a row gets the first row.
const ModelRow& model_row(ModelKind kind) {
  for (const ModelRow& row : kModelRows) {
    if (row.kind == kind) return row;
  }
  return kModelRows.front();
}

ModelKind part_model() {
  for (const ModelRow& row : kModelRows) {
    if (row.walks_parts) return row.kind;
  }
  return kModelRows.front().kind;
}

// Usable as a C string because the row names are string literals, which end in a null.
const char* model_kind_name(ModelKind kind) { return model_row(kind).name.data(); }

double air_line_ohms_per_neper(ModelKind kind) { return model_row(kind).ohms_per_neper; }

// With Z0 = 60, Z = 60 and D = 10 give 10 / e, about 3.68 mm.
double line_inner_diameter(ModelKind kind, double Z, double D) {
  // As the classic model's diameters have always been formed
  // (model/coax_diameter.h), with the model's Z0.
  return D * std::exp(-Z / air_line_ohms_per_neper(kind));
}

}  // namespace tran
