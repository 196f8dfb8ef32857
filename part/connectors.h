// Connector interfaces a part's input or output line may name: the outer
// and inner conductor diameters of the standard that defines each (README.md
// names it); every one is an air line.
#pragma once

#include <optional>
#include <span>
#include <string>
#include <string_view>

namespace tran {

struct ConnectorPreset {
  std::string_view name;  // as a part file names it
  double outer;           // outer conductor diameter (mm)
  double inner;           // inner conductor diameter (mm)
};

std::span<const ConnectorPreset> connector_presets();

std::optional<ConnectorPreset> find_connector(std::string_view name);

// The names, for a message: "N, 7mm, ...".
std::string connector_names();

// The preset's air-line impedance (ohm) by the field model's relation,
// eta0 / (2 pi) ln(outer / inner), and its TE11 cut-off (MHz).
double connector_impedance(const ConnectorPreset& preset);
double connector_te11_cutoff(const ConnectorPreset& preset);

}  // namespace tran
