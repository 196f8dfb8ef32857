// The fillings a part may name: permittivity and loss tangent at microwave
// frequencies (sources in README.md).
#pragma once

#include <optional>
#include <span>
#include <string>
#include <string_view>

#include "model/field/line_filling.h"

namespace tran {

struct Material {
  std::string_view name;
  field::LineFilling filling;
};

// Every named material, air first.
std::span<const Material> materials();

// The material of that name, or none.
std::optional<Material> find_material(std::string_view name);

// The names, for a message: "air, PTFE, ...".
std::string material_names();

}  // namespace tran
