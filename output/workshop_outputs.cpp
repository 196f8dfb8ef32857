/*
 * Formats the part's dimensions and the rounding result as text tables, and writes the drawing
 * file. The number of decimals is worked out once from the machining grid and passed to both the
 * table and the drawing, so that the two can agree. The file format is chosen from the path's
 * ending alone, which drawing_format_known should have accepted before write_drawing is called.
 */
#include "output/workshop_outputs.h"

#include <cctype>
#include <cmath>

#include "base/number_text.h"
#include "base/reflection_measures.h"
#include "io/whole_file.h"
#include "structure/sweep_frequencies.h"

namespace tran {

namespace {

std::string ending(const std::string& path) {
  const std::size_t dot = path.rfind('.');
  // A slash after the last dot means the dot belongs to a directory, so out.d/part has no ending.
  if (dot == std::string::npos || path.find('/', dot) != std::string::npos) return "";
  std::string e = path.substr(dot);
  // The cast to unsigned char is needed because tolower is undefined for negative values, which a
  // plain char may hold.
  for (char& c : e) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
  return e;
}

std::string figure_row(const std::string& label, const std::optional<BandFigure>& w) {
  if (!w) return format_text("%-40s%s\n", label.c_str(), "no band");
  return format_text("%-40s%9.5f%18.2f%17s\n", label.c_str(), w->s11, return_loss_db(w->s11),
                     shortest_text(w->F).c_str());
}

}  // namespace

// Finds the fewest decimals, up to 6, that write the grid exactly. For 0.05 the scaled values are
// 0.05, 0.5 and 5, and the third is whole, so the result is 2.
int figure_decimals(const std::optional<double>& grid) {
  if (!grid) return 4;
  for (int n = 0; n < 6; ++n) {
    const double scaled = *grid * std::pow(10.0, n);
    // The tolerance is relative, for two reasons: decimal grids are not exact in binary, and a
    // very fine grid must not pass as a whole 0.
    if (std::fabs(scaled - std::nearbyint(scaled)) < 1e-6 * scaled) return n;
  }
  return 6;
}

std::string part_table_text(const PartDimensions& part, int decimals) {
  const auto f = [decimals](double mm) { return figure_text(mm, decimals); };
  // A part whose bore steps: each line's bore beside its inner diameter.
  const auto bore = [&](double mm) {
    // With one bore the column is left out altogether, and the closing line gives the bore
    // instead.
    return part.one_bore ? std::string() : format_text("%8s", f(mm).c_str());
  };
  std::string text = "the part: positions from the input face (x = 0), mm\n";
  text += format_text("%-14s%12s%12s%12s%17s", "", "from", "to", "length", "inner diameter") +
          (part.one_bore ? "" : "    bore") + "\n";
  // The input line has no start and ends at 0, and the output line below starts at the total
  // length and has no end, so those cells stay blank.
  text += format_text("%-14s%12s%12s%12s%17s", "input line", "", f(0).c_str(), "",
                      f(part.input_diameter).c_str()) +
          bore(part.bore) + "\n";
  for (const PartSection& p : part.sections) {
    text += format_text("%-14s%12s%12s%12s%17s", ("section " + std::to_string(p.section)).c_str(),
                        f(p.start).c_str(), f(p.end).c_str(), f(p.length).c_str(),
                        f(p.diameter).c_str()) +
            bore(p.outer) + "\n";
  }
  text += format_text("%-14s%12s%12s%12s%17s", "output line", f(part.total_length).c_str(), "", "",
                      f(part.output_diameter).c_str()) +
          bore(part.output_bore) + "\n";
  return text + (part.one_bore ? "bore " + f(part.bore) + ", total" : "total") + " length " +
         f(part.total_length) + "\n";
}

std::string rounding_text(const RoundingOutcome& r) {
  std::string text =
      "rounded to a grid of " + format_text("%g", r.step) +
      (r.before.DIAM1 > 0
           ? " mm: the bore, every inner diameter and every position from the input face\n"
           : " mm: every position from the input face (DIAM1 0: no diameters)\n");
  const std::string label = "worst of " + std::to_string(kBandSweepPoints) + " points";
  text += format_text("%-40s%9s%18s%17s\n", label.c_str(), "|S11|", "return loss (dB)",
                      "frequency (MHz)");
  text += figure_row("before rounding", r.before_worst);
  // The second row is present only when a design was also rounded at once. The repaired flag then
  // picks the label of the last row, while its figures are the outcome's final ones either way.
  if (r.at_once_worst) {
    text += figure_row("design rounded at once", r.at_once_worst);
    text += figure_row(
        r.repaired ? "rounded one by one, repaired (kept)" : "rounded one by one (at once kept)",
        r.after_worst);
  } else {
    text += figure_row("after rounding", r.after_worst);
  }
  return text;
}

bool drawing_format_known(const std::string& path) {
  const std::string e = ending(path);
  return e == ".svg" || e == ".dxf";
}

// Both formats are drawn from the same sheet, so they show the same dimensions. Any ending other
// than .dxf is written as SVG, so an unknown one is not refused here.
int write_drawing(const std::string& path, const PartDimensions& part, const DrawingTitle& title,
                  int decimals, std::FILE* err) {
  const DrawingSheet sheet = part_sheet(part, title, decimals);
  const std::string content = ending(path) == ".dxf" ? drawing_dxf(sheet) : drawing_svg(sheet);
  if (const auto failure = write_whole_file(path, content)) {
    std::fprintf(err, "tran: cannot write %s: %s\n", path.c_str(), failure->c_str());
    std::fflush(err);
    return 1;
  }
  return 0;
}

}  // namespace tran
