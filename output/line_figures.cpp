#include "output/line_figures.h"

#include "structure/problem_state.h"

namespace tran {

std::vector<LineFigures> line_figures(const CircuitModel& model) {
  std::vector<LineFigures> lines;
  const auto add = [&](const std::string& name, real Z) {
    lines.push_back({name, Z, model.inner_diameter(Z, CLF.DIAM1)});
  };
  add("input line", CLF.R1);
  for (int i = 1; i <= COMMQQ.IMAX; ++i) add("section " + std::to_string(i), OPT1.DPAR(i));
  add("output line", CLF.R2);
  return lines;
}

}  // namespace tran
