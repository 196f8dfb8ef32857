/*
 * Builds the JSON objects for the part's dimensions and for the rounding result. Keys appear in
 * the order they are inserted, because the ordered JSON type is used. Each floating-point figure
 * goes through one helper that maps what JSON cannot hold to null, so readers must accept null in
 * place of a number.
 */
#include "output/workshop_json.h"

#include <cmath>

#include "base/reflection_measures.h"

namespace tran {

namespace {

using json = nlohmann::ordered_json;

// JSON has no infinity or NaN, so a return loss that is infinite for want of any reflection
// becomes null.
json value(double x) { return std::isfinite(x) ? json(x) : json(nullptr); }

json figure(const std::optional<BandFigure>& w) {
  if (!w) return nullptr;
  return {{"s11", value(w->s11)},
          {"return_loss", value(return_loss_db(w->s11))},
          {"frequency", value(w->F)}};
}

}  // namespace

json part_json(const PartDimensions& part) {
  json sections = json::array();
  for (const PartSection& p : part.sections) {
    json section = {{"section", p.section},
                    {"from", value(p.start)},
                    {"to", value(p.end)},
                    {"length", value(p.length)},
                    {"inner_diameter", value(p.diameter)},
                    {"impedance", value(p.impedance)}};
    // A part whose bore steps: each line's own.
    if (!part.one_bore) section["bore"] = value(p.outer);
    sections.push_back(section);
  }
  json j = {{"reference_face", "input"},
            {"bore", value(part.bore)},
            {"input_diameter", value(part.input_diameter)},
            {"output_diameter", value(part.output_diameter)},
            {"sections", sections},
            {"total_length", value(part.total_length)}};
  // Present only when the bore steps; "bore" is then the input line's alone.
  if (!part.one_bore) j["output_bore"] = value(part.output_bore);
  return j;
}

json rounding_json(const RoundingOutcome& r) {
  json j = {{"step", value(r.step)},
            {"before", figure(r.before_worst)},
            {"after", figure(r.after_worst)}};
  // The two keys come together or not at all: without a design rounded at once there is nothing
  // that a repair could be compared with.
  if (r.at_once_worst) {
    j["at_once"] = figure(r.at_once_worst);
    j["repaired"] = r.repaired;
  }
  return j;
}

}  // namespace tran
