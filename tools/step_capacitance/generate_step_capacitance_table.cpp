// Tabulates the coaxial step capacitance of the field solution for the field
// model, and checks a table against fresh solutions.
//
//   generate_step_capacitance_table write model/field/tables/step_capacitance_table.csv [threads]
//   generate_step_capacitance_table check N [threads]
//
// `write` solves every node of the table (see
// model/field/step_capacitance_table.h) to a relative change below 1e-4
// between refinements and writes the table's data, from which the build
// writes its source. `check` solves N random steps with both impedances in
// 5..200 ohm (differences of 0.01 ohm or more) and prints the largest
// relative deviation of the table that tran was built with; the differences
// of the impedances are spread evenly in their logarithm, so small steps are
// checked as much as large ones.
#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <mutex>
#include <random>
#include <string>
#include <thread>
#include <vector>

#include "model/field/field_model.h"
#include "model/field/step_capacitance_table.h"
#include "model/field/tables/step_table_text.h"
#include "tools/step_capacitance/coax_step_field.h"
#include "tools/step_capacitance/table_support.h"

namespace {

using namespace tran::field;

constexpr double kTolerance = 1e-4;

ConvergedStep solve(double zs, double zl) {
  const StepGeometry g{std::exp(-zs / 60), std::exp(-zl / 60), 1};
  return converged_step(g, kTolerance, 0, 3);
}

int write_table(const char* path, int threads) {
  std::vector<double> q(static_cast<std::size_t>(kTableZ) * kTableStep), change(q.size());
  std::mutex out;
  int done = 0;
  parallel(static_cast<int>(q.size()), threads, [&](int n) {
    const int i = n / kTableStep, k = n % kTableStep;
    const double zs = kTableZFirst + i * kTableZSpacing;
    const double zl = zs + std::exp(kTableStepFirst + k * kTableStepSpacing);
    const ConvergedStep c = solve(zs, zl);
    q[n] = c.capacitance / thin_gap_step(zs, zl);
    change[n] = c.change;
    std::lock_guard lock(out);
    ++done;
    if (c.change >= kTolerance) {
      std::fprintf(stderr, "Zs = %g, Zl = %g ohm: relative change %.1e at the finest level\n", zs,
                   zl, c.change);
    }
    if (done % kTableStep == 0) std::fprintf(stderr, "%d of %zu nodes\n", done, q.size());
  });

  // Derivatives along Zs, along ln(Zl - Zs), and mixed.
  static StepCapacitanceTable table;
  auto& node = table.node;
  std::vector<double> line;
  for (int k = 0; k < kTableStep; ++k) {
    line.clear();
    for (int i = 0; i < kTableZ; ++i) line.push_back(q[i * kTableStep + k]);
    for (int i = 0; i < kTableZ; ++i) {
      node[i][k].q = line[i];
      node[i][k].q_z = derivative(line, i, kTableZSpacing);
    }
  }
  for (int i = 0; i < kTableZ; ++i) {
    line.clear();
    for (int k = 0; k < kTableStep; ++k) line.push_back(node[i][k].q);
    for (int k = 0; k < kTableStep; ++k) node[i][k].q_s = derivative(line, k, kTableStepSpacing);
  }
  for (int i = 0; i < kTableZ; ++i) {
    line.clear();
    for (int k = 0; k < kTableStep; ++k) line.push_back(node[i][k].q_z);
    for (int k = 0; k < kTableStep; ++k) node[i][k].q_zs = derivative(line, k, kTableStepSpacing);
  }

  char comment[400];
  std::snprintf(comment, sizeof comment,
                "Written by tools/step_capacitance/generate_step_capacitance_table from the\n"
                "field solution of every node (largest relative change of the last\n"
                "refinement: %.1e), for the table model/field/step_capacitance_table.h\n"
                "declares. Write it again with that program, not by hand.\n",
                *std::max_element(change.begin(), change.end()));
  return write_table_text(path,
                          step_table_text(capacitance_table_shape(), comment, table_values(table)));
}

int check_table(int count, int threads) {
  std::mt19937_64 random(20261224);
  // Steps of every size alike: the difference of the impedances is drawn
  // uniformly in its logarithm, its sign at random.
  std::uniform_real_distribution<double> impedance(5, 200);
  std::uniform_real_distribution<double> log_step(std::log(0.01), std::log(195.0));
  std::vector<std::pair<double, double>> steps;
  while (static_cast<int>(steps.size()) < count) {
    const double z1 = impedance(random);
    const double step = std::exp(log_step(random));
    const double z2 = random() % 2 ? z1 + step : z1 - step;
    if (z2 >= 5 && z2 <= 200) steps.emplace_back(z1, z2);
  }
  std::vector<double> deviation(steps.size());
  parallel(count, threads, [&](int n) {
    const auto [z1, z2] = steps[n];
    const double solved = solve(z1, z2).capacitance;
    deviation[n] = normalised_step_capacitance(z1, z2) / solved - 1;
  });
  double worst = 0;
  for (int n = 0; n < count; ++n) {
    std::printf("%9.4f %9.4f %+.3e\n", steps[n].first, steps[n].second, deviation[n]);
    worst = std::max(worst, std::fabs(deviation[n]));
  }
  std::printf("largest relative deviation of %d steps: %.3e\n", count, worst);
  return 0;
}

}  // namespace

int main(int argc, char** argv) {
  return tran::field::table_tool_main(argc, argv, "generate_step_capacitance_table", write_table,
                                      check_table);
}
