/*
 * Checks a part file without running the search: it lists what was read, adds warnings and notes,
 * and writes it all as one text. The listing and notes read the part itself, whereas the warnings
 * are found on the global problem state, which is loaded from the part first. Each warning
 * concerns an item of that state, and item_in_part leads it back to a place in the file, so that
 * messages point at what the user wrote.
 */
#include "part/part_check.h"

#include <cmath>

#include "base/number_text.h"
#include "io/stream_output.h"
#include "model/field/field_model.h"
#include "part/connectors.h"

namespace tran {

namespace {

std::string at_text(const std::string& file, const PartPlace& at) {
  if (at.line == 0) return file + ": ";
  return file + ":" + std::to_string(at.line) + ":" + std::to_string(at.column) + ": ";
}

// Where the value of an item of the problem state came from in the part.
ItemInFile item_in_part(const PartProblem& part, const RecordItem& item) {
  // The second field tells whether the file gave the value; it is false for a value the file left
  // out.
  const auto placed = [](const PartPlace& at, bool given = true) {
    return ItemInFile{{at.line, at.column}, given};
  };
  const int imax = part.problem.IMAX;
  const PartPlace& input = part.lines.front().at;
  const PartPlace& output = part.lines.back().at;
  const bool searched = part.search_at.line != 0;
  for (const RecordItem controls :
       {RecordItem(&OPT.OPTREG), RecordItem(&OPT.H1), RecordItem(&OPT.RED), RecordItem(&OPT.EPS),
        RecordItem(&OPT.LIM), RecordItem(&OPT.LIM1)}) {
    // Without a search entry these controls have no place of their own, so they point at the band
    // and are marked as not given.
    if (item == controls) return placed(searched ? part.search_at : part.band_at, searched);
  }
  if (item == RecordItem(&CLF.R1) || item == RecordItem(&CLF.DIAM1) ||
      item == RecordItem(&COMMQQ.IMAX)) {
    return placed(input);
  }
  if (item == RecordItem(&CLF.R2)) return placed(output);
  // Index 0 of the lines is the input, 1 to IMAX are the sections and IMAX + 1 is the output, so
  // the part needs IMAX + 2 lines. The output has an impedance but no length, masks or inner
  // diameter entry, which is why the loop breaks between the two tests. With no sections only
  // DPAR(1) is tried.
  for (int i = 1; i <= imax + 1; ++i) {
    const PartPlace& at = part.lines[static_cast<std::size_t>(i)].at;
    if (item == RecordItem(&OPT1.DPAR(i))) return placed(at);
    if (i > imax) break;
    for (const RecordItem r : {RecordItem(&OPT1.PAR(i)), RecordItem(&OPT1.MASKA(i)),
                               RecordItem(&OPT1.DMASKA(i)), RecordItem(&CLF.DIAM2(i))}) {
      if (item == r) return placed(at);
    }
  }
  // The report frequencies count as given only when there is at least one.
  if (item == RecordItem(&DRIVER.F(1))) return placed(part.band_at, DRIVER.NEF > 0);
  return placed(part.band_at);
}

std::string mm(double v) { return shortest_text(static_cast<real>(v)) + " mm"; }

std::string filling_text(const PartLine& l) {
  if (l.filling.is_air()) return "air";
  const std::string values = "er " + shortest_text(l.filling.permittivity) + ", tan d " +
                             shortest_text(l.filling.loss_tangent);
  // A filling given by numbers alone has no material name, so the values stand without
  // parentheses.
  return l.material.empty() ? values : l.material + " (" + values + ")";
}

std::string free_text(const PartLine& l) {
  std::string text;
  for (const auto& [free, name] :
       {std::pair{l.free_length, "length"}, std::pair{l.free_inner, "inner"},
        std::pair{l.free_outer, "outer"}}) {
    // The first free dimension brings the opening words and later ones a comma: length and outer
    // give "; free: length, outer".
    if (free) text += (text.empty() ? "; free: " : ", ") + std::string(name);
  }
  return text;
}

}  // namespace

std::vector<std::string> part_warnings(const PartProblem& part, SearchKind search,
                                       double conductivity) {
  // This overwrites the global problem state and does not restore it. It has to come first, since
  // both problem_warnings and item_in_part work on that state.
  load_problem_state(part.problem);
  std::vector<std::string> lines;
  for (const ProblemWarning& w :
       problem_warnings([&part](const RecordItem& item) { return item_in_part(part, item); },
                        search, conductivity, part.geometry)) {
    lines.push_back(at_text(part.file, {w.at.line, w.at.column}) + "warning: " + w.text);
  }
  return lines;
}

std::vector<std::string> part_notes(const PartProblem& part) {
  std::vector<std::string> notes;
  for (const PartLine& l : part.lines) {
    if (l.connector.empty()) continue;
    // The result is dereferenced unchecked, so a line's connector must be empty or a name in the
    // preset table.
    const ConnectorPreset preset = *find_connector(l.connector);
    notes.push_back(format_text("%s: connector %s (%s / %s), %.2f ohm, TE11 cut-off %.2f GHz",
                                l.name.c_str(), l.connector.c_str(), mm(preset.outer).c_str(),
                                mm(preset.inner).c_str(), connector_impedance(preset),
                                connector_te11_cutoff(preset) / 1000));
  }
  return notes;
}

std::string part_listing(const PartProblem& part) {
  const Problem& p = part.problem;
  std::string text = at_text(part.file, part.band_at) + "band " + shortest_text(p.lines.FMIN) +
                     " to " + shortest_text(p.lines.FMAX) + " MHz; report at ";
  if (p.report.NEF <= 0) text += "no frequency";
  for (int k = 1; k <= p.report.NEF; ++k) {
    text += (k == 1 ? "" : ", ") + shortest_text(p.report.F(k));
  }
  text += p.report.NEF > 0 ? " MHz\n" : "\n";
  for (std::size_t i = 0; i < part.lines.size(); ++i) {
    const PartLine& l = part.lines[i];
    text += at_text(part.file, l.at) + l.name + ": ";
    if (!l.connector.empty()) text += "connector " + l.connector + ", ";
    // Only the lines between the first and the last are sections with a length. PAR counts from 1,
    // so the line's index serves unchanged.
    if (i > 0 && i + 1 < part.lines.size()) {
      text += "length " + mm(p.values.PAR(static_cast<int>(i))) + ", ";
    }
    if (l.outer > 0) {
      text += "inner " + mm(l.inner) + ", outer " + mm(l.outer) + ", ";
    } else {
      text += "no bore, ";
    }
    // The input's impedance is kept in R1, and every later line, the output included, has its own
    // in DPAR.
    const real Z = i == 0 ? p.lines.R1 : p.values.DPAR(static_cast<int>(i));
    text += filling_text(l) + ": " + shortest_text(Z) + " ohm" + free_text(l) + "\n";
  }
  const OptBlock& c = p.controls;
  text += at_text(part.file, part.search_at) +
          format_text("search: OPTREG %d, H1 %s, RED %s, EPS %s, LIM %d, LIM1 %d\n",
                      static_cast<int>(c.OPTREG), shortest_text(c.H1).c_str(),
                      shortest_text(c.RED).c_str(), shortest_text(c.EPS).c_str(),
                      static_cast<int>(c.LIM), static_cast<int>(c.LIM1));
  for (const std::string& note : part_notes(part)) text += part.file + ": " + note + "\n";
  return text;
}

// The text is gathered in full before it is written. Warnings do not affect the return value,
// which is that of the write alone.
int check_part(const PartProblem& part, const CircuitModel& model, std::FILE* out, std::FILE* err,
               const std::vector<std::string>& notes, SearchKind search) {
  std::string text = part_listing(part);
  const std::vector<std::string> warnings = part_warnings(part, search, model.conductivity());
  for (const std::string& w : warnings) text += w + "\n";
  // These are the caller's notes; the connector notes are already in the listing.
  for (const std::string& note : notes) text += part.file + ": note: " + note + "\n";
  const int imax = part.problem.IMAX;
  text += part.file + ": " +
          (imax == 0 ? std::string("no sections")
                     : std::to_string(imax) + (imax == 1 ? " section" : " sections")) +
          ", " +
          (warnings.empty() ? std::string("no warnings")
                            : std::to_string(warnings.size()) +
                                  (warnings.size() == 1 ? " warning" : " warnings")) +
          "; model: " + model.name() + "\n";
  return write_whole(text, out, err);
}

}  // namespace tran
