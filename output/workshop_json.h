// The workshop's figures in the JSON document: the part as the drawing
// dimensions it, and what --round did.
#pragma once

#include <nlohmann/json.hpp>

#include "structure/machining_grid.h"
#include "structure/part_dimensions.h"

namespace tran {

// "reference_face", "bore", "input_diameter", "output_diameter",
// "sections" (each "section", "from", "to", "length", "inner_diameter",
// "impedance"), "total_length"; mm and ohm.
nlohmann::ordered_json part_json(const PartDimensions& part);

// "step", "before" and "after" (each "s11", "return_loss", "frequency", or
// null without a band), with --design "at_once" and "repaired".
nlohmann::ordered_json rounding_json(const RoundingOutcome& rounding);

}  // namespace tran
