// Tabulates the rise of the coaxial step capacitance with frequency, from
// mode matching, for the field model, and checks a table against fresh mode
// matching solutions.
//
//   generate_step_rise_table write model/field/tables/step_rise_table.csv [threads]
//   generate_step_rise_table check N [threads]
//
// `write` fits the rise at every node of the grid of the static table (see
// model/field/step_rise_table.h) and writes the table's data, from which the
// build writes its source; it prints the largest deviation of a fit from its
// own mode matching data. `check` solves N
// random steps with both impedances in 5..200 ohm (differences of 0.01 ohm
// or more, spread evenly in their logarithm) at a random frequency below 95%
// of the TM01 cut-off and prints the largest deviation of the table that
// tran was built with, in units of the static capacitance.
#include <algorithm>
#include <array>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <mutex>
#include <random>
#include <string>
#include <thread>
#include <vector>

#include "model/field/field_model.h"
#include "model/field/step_rise_table.h"
#include "model/field/tables/step_table_text.h"
#include "tools/step_capacitance/coax_step_modes.h"
#include "tools/step_capacitance/step_rise_fit.h"
#include "tools/step_capacitance/table_support.h"

namespace {

using namespace tran::field;

// The largest deviation of the fit from the mode matching rise on a grid of
// wave numbers finer than the fit's.
double fit_deviation(double zs, double zl, const std::array<double, kRiseValues>& v) {
  const StepGeometry g{std::exp(-zs / 60), std::exp(-zl / 60), 1};
  std::vector<double> kb{0};
  const int points = 57;
  const double x01 = v[0] / (1 - g.a2);
  for (int p = 1; p <= points; ++p) kb.push_back(std::sqrt(kRiseFitLimit) * p / points * x01);
  const std::vector<double> c = mode_matching_capacitances(g, kb, rise_modes(zs, zl));
  double worst = 0;
  for (int p = 1; p <= points; ++p) {
    const double x = kb[p] / x01;
    worst = std::max(worst, std::fabs(rise_of_fit(v, x * x) - (c[p] / c[0] - 1)));
  }
  return worst;
}

int write_table(const char* path, int threads) {
  const int nodes = kRiseZ * kTableStep;
  std::vector<std::array<double, kRiseValues>> value(nodes);
  std::vector<double> deviation(nodes);
  std::mutex out;
  int done = 0;
  parallel(nodes, threads, [&](int n) {
    const int i = n / kTableStep, k = n % kTableStep;
    const double zs = std::exp(kRiseZFirst + i * kRiseZSpacing);
    const double zl = zs + std::exp(kTableStepFirst + k * kTableStepSpacing);
    value[n] = fit_step_rise(zs, zl);
    deviation[n] = fit_deviation(zs, zl, value[n]);
    std::lock_guard lock(out);
    if (++done % kTableStep == 0) std::fprintf(stderr, "%d of %d nodes\n", done, nodes);
  });

  static StepRiseTable table;
  auto& node = table.node;
  std::vector<double> line;
  for (int t = 0; t < kRiseValues; ++t) {
    for (int k = 0; k < kTableStep; ++k) {
      line.clear();
      for (int i = 0; i < kRiseZ; ++i) line.push_back(value[i * kTableStep + k][t]);
      for (int i = 0; i < kRiseZ; ++i) {
        node[i][k].v[t] = line[i];
        node[i][k].v_z[t] = derivative(line, i, kRiseZSpacing);
      }
    }
    for (int i = 0; i < kRiseZ; ++i) {
      line.clear();
      for (int k = 0; k < kTableStep; ++k) line.push_back(node[i][k].v[t]);
      for (int k = 0; k < kTableStep; ++k)
        node[i][k].v_s[t] = derivative(line, k, kTableStepSpacing);
      line.clear();
      for (int k = 0; k < kTableStep; ++k) line.push_back(node[i][k].v_z[t]);
      for (int k = 0; k < kTableStep; ++k)
        node[i][k].v_zs[t] = derivative(line, k, kTableStepSpacing);
    }
  }

  const double worst = *std::max_element(deviation.begin(), deviation.end());
  std::fprintf(stderr, "largest deviation of a node's fit from its mode matching rise: %.2e\n",
               worst);
  char comment[400];
  std::snprintf(comment, sizeof comment,
                "Written by tools/step_capacitance/generate_step_rise_table from the mode\n"
                "matching solution of every node (80 to 640 TM modes in the narrower line;\n"
                "largest deviation of a node's fit from its solution: %.1e of the static\n"
                "capacitance), for the table model/field/step_rise_table.h declares. Write\n"
                "it again with that program, not by hand.\n",
                worst);
  return write_table_text(path, step_table_text(rise_table_shape(), comment, table_values(table)));
}

int check_table(int count, int threads) {
  std::mt19937_64 random(20261225);
  std::uniform_real_distribution<double> impedance(5, 200);
  std::uniform_real_distribution<double> log_step(std::log(0.01), std::log(195.0));
  std::uniform_real_distribution<double> fraction(0, std::sqrt(kRiseFitLimit));
  struct Case {
    double z1, z2, x;
  };
  std::vector<Case> cases;
  while (static_cast<int>(cases.size()) < count) {
    const double z1 = impedance(random);
    const double step = std::exp(log_step(random));
    const double z2 = random() % 2 ? z1 + step : z1 - step;
    const double x = fraction(random);
    if (z2 >= 5 && z2 <= 200) cases.push_back({z1, z2, x});
  }
  std::vector<double> deviation(cases.size());
  parallel(count, threads, [&](int n) {
    const Case& c = cases[n];
    const double zl = std::max(c.z1, c.z2);
    const StepGeometry g{std::exp(-c.z1 / 60), std::exp(-c.z2 / 60), 1};
    const double zs = std::min(c.z1, c.z2);
    const double kb = c.x * tm0n_roots(std::exp(-zl / 60), 1)[0];
    const std::vector<double> mm = mode_matching_capacitances(g, {0, kb}, rise_modes(zs, zl));
    // In 1 mm of outer diameter; the rise depends only on k b.
    const FieldStep step = field_step(c.z1, c.z2, 2);
    const double omega = kb / 1e-3 * kSpeedOfLight;
    deviation[n] = capacitance_at(step, omega) / step.C0 - mm[1] / mm[0];
  });
  double worst = 0;
  for (int n = 0; n < count; ++n) {
    std::printf("%9.4f %9.4f %6.4f %+.3e\n", cases[n].z1, cases[n].z2, cases[n].x, deviation[n]);
    worst = std::max(worst, std::fabs(deviation[n]));
  }
  std::printf("largest deviation of %d steps (of the static capacitance): %.3e\n", count, worst);
  return 0;
}

}  // namespace

int main(int argc, char** argv) {
  return tran::field::table_tool_main(argc, argv, "generate_step_rise_table", write_table,
                                      check_table);
}
