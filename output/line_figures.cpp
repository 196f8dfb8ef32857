/*
 * Lists the impedance and both diameters of each line from input to output, and compares the bores
 * along such a list.
 */
#include "output/line_figures.h"

#include "structure/problem_state.h"
#include "structure/structure.h"

namespace tran {

std::vector<LineFigures> line_figures(const CircuitModel& model) {
  std::vector<LineFigures> lines;
  const Structure s = problem_structure();
  const auto add = [&](const std::string& name, real Z, int i) {
    lines.push_back(
        {name, Z, model.inner_diameter_of_line(s, i), model.outer_diameter_of_line(s, i)});
  };
  add("input line", CLF.R1, 0);
  for (int i = 1; i <= COMMQQ.IMAX; ++i) add("section " + std::to_string(i), OPT1.DPAR(i), i);
  add("output line", CLF.R2, COMMQQ.IMAX + 1);
  return lines;
}

bool bores_step(const std::vector<LineFigures>& lines) {
  // An empty list never enters the loop, so front() is only called when there is a first line.
  for (const LineFigures& line : lines)
    if (line.bore != lines.front().bore) return true;
  return false;
}

}  // namespace tran
