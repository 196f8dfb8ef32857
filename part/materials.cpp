/*
 * Holds a fixed table of line fillings and finds them by exact, case-sensitive name.
 */
#include "part/materials.h"

namespace tran {

namespace {

// At about 10 GHz; README.md gives the source of each value.
constexpr Material kMaterials[] = {
    {"air", {1.0, 0.0}},       {"PTFE", {2.08, 4e-4}},         {"Rexolite", {2.54, 4.8e-4}},
    {"Ultem", {3.05, 1.3e-3}}, {"polyethylene", {2.25, 4e-4}}, {"polystyrene", {2.54, 3.3e-4}},
};

}  // namespace

// The table has static storage, so the span and the names in it stay valid for the whole run.
std::span<const Material> materials() { return kMaterials; }

std::optional<Material> find_material(std::string_view name) {
  for (const Material& m : kMaterials)
    if (m.name == name) return m;
  return std::nullopt;
}

std::string material_names() {
  std::string text;
  for (const Material& m : kMaterials) text += (text.empty() ? "" : ", ") + std::string(m.name);
  return text;
}

}  // namespace tran
