/*
 * Holds a fixed table of connector diameters and answers lookups by name, along with the impedance
 * and TE11 cut-off that follow from the two diameters.
 */
#include "part/connectors.h"

#include <cmath>

#include "model/constants.h"
#include "model/field/field_model.h"

namespace tran {

namespace {

constexpr ConnectorPreset kConnectors[] = {
    {"N", 7.00, 3.04},      {"7mm", 7.00, 3.04},     {"3.5mm", 3.50, 1.52},  {"2.92mm", 2.92, 1.27},
    {"2.4mm", 2.40, 1.042}, {"1.85mm", 1.85, 0.803}, {"1.0mm", 1.00, 0.434}, {"7-16", 16.0, 7.0},
};

}  // namespace

std::span<const ConnectorPreset> connector_presets() { return kConnectors; }

// The match is exact and case-sensitive. The caller gets a copy, or nothing for an unknown name.
std::optional<ConnectorPreset> find_connector(std::string_view name) {
  for (const ConnectorPreset& c : kConnectors)
    if (c.name == name) return c;
  return std::nullopt;
}

std::string connector_names() {
  std::string text;
  for (const ConnectorPreset& c : kConnectors)
    text += (text.empty() ? "" : ", ") + std::string(c.name);
  return text;
}

double connector_impedance(const ConnectorPreset& preset) {
  // For 7.00 and 3.04 mm the ratio is 2.303 and its logarithm 0.834, which gives about 50 ohm.
  return field::kAirLineImpedancePerNeper * std::log(preset.outer / preset.inner);
}

// The impedance is built afresh with the other constant, because the result of connector_impedance
// would give back a slightly different diameter ratio.
double connector_te11_cutoff(const ConnectorPreset& preset) {
  // te11_cutoff takes the diameters' ratio through the 60 ohm relation.
  return field::te11_cutoff(double{kAirLineImpedance} * std::log(preset.outer / preset.inner),
                            preset.outer);
}

}  // namespace tran
