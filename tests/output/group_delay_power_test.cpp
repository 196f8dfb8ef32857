// The group delay of S21 against the derivative of the exported phase and
// the air line's closed form; the power handling against its closed form.
#include <gtest/gtest.h>

#include <cmath>
#include <complex>
#include <nlohmann/json.hpp>
#include <numbers>
#include <sstream>
#include <string>
#include <vector>

#include "model/coax_breakdown.h"
#include "model/field/field_model.h"
#include "support/test_support.h"

namespace tran {
namespace {

using testing::read_file;
using testing::run_tran;
using testing::source_dir;
using testing::TempDir;
using testing::write_file;

// 100 mm of 50 ohm line between 50 ohm lines, no step capacitances.
constexpr const char* kAirLine =
    "0 1000 2000\n0 0 0 0 0\n50 50 1 2 0\n1000\n3000\n100 1\n50 1\n0\n";

nlohmann::json run_json(const std::string& problem, const std::vector<std::string>& extra) {
  TempDir dir;
  write_file(dir.file("tran.dat"), problem);
  std::vector<std::string> args = {"--json", "d.json"};
  args.insert(args.end(), extra.begin(), extra.end());
  const auto run = run_tran(dir.path(), args);
  EXPECT_EQ(run.status, 0) << run.err;
  return nlohmann::json::parse(read_file(dir.file("d.json")));
}

TEST(GroupDelay, HundredMillimetresOfAirLine) {
  // 0.1 m / 299,792,458 m/s, and 0.1 m / 3e8 m/s with the classic PI / pi.
  const struct {
    const char* model;
    double ps;
  } cases[] = {{"classic", 333.333}, {"field", 333.564}};
  for (const auto& c : cases) {
    const nlohmann::json d = run_json(kAirLine, {"--model", c.model});
    for (const auto& row : d["group_delay"]["frequencies"]) {
      EXPECT_NEAR(row["delay"].get<double>() * 1e12, c.ps, 0.0005) << c.model;
    }
    const auto& band = d["group_delay"]["band"];
    EXPECT_LT(band["spread"].get<double>(), 1e-18) << c.model;
  }
}

// S21 of every data line of a Touchstone 2.0 file (order 21_12).
struct S21At {
  double F;
  std::complex<double> s21;
};
std::vector<S21At> touchstone_s21(const std::string& text) {
  std::vector<S21At> rows;
  std::istringstream in(text);
  for (std::string line; std::getline(in, line);) {
    if (line.empty() || line[0] == '!' || line[0] == '[' || line[0] == '#') continue;
    std::istringstream fields(line);
    double F = 0, v[8] = {};
    fields >> F;
    for (double& x : v) fields >> x;
    rows.push_back({F, {v[2], v[3]}});
  }
  return rows;
}

// At every inner point of a sweep, the program's delay equals the central
// difference of the exported phase: over 10 MHz the single-precision phase
// (a few 1e-7 rad) leaves about 0.01 ps, the difference's own error (the
// delay's curvature) below 0.001 ps.
TEST(GroupDelay, IsTheDerivativeOfTheExportedPhase) {
  const struct {
    const char* example;
    std::vector<std::string> options;
    const char* sweep;
  } cases[] = {
      {"transition-50-to-75", {}, "400:1600:241"},
      {"step-14-to-75", {}, "1000:10000:1801"},
      {"two-section-50-to-100", {"--model", "field"}, "1200:2800:321"},
      {"two-section-50-to-100", {"--model", "field", "--metal", "brass"}, "1200:2800:321"},
      {"field-50-to-150", {"--model", "field"}, "500:4000:701"},
  };
  for (const auto& c : cases) {
    TempDir dir;
    write_file(dir.file("tran.dat"),
               read_file(source_dir() + "/examples/" + c.example + "/tran.dat"));
    std::vector<std::string> args = {"--touchstone", "t.s2p",   "--json",
                                     "d.json",       "--sweep", c.sweep};
    args.insert(args.end(), c.options.begin(), c.options.end());
    const auto run = run_tran(dir.path(), args);
    ASSERT_EQ(run.status, 0) << c.example << run.err;
    const std::vector<S21At> s21 = touchstone_s21(read_file(dir.file("t.s2p")));
    const auto d = nlohmann::json::parse(read_file(dir.file("d.json")));
    const auto& delays = d["group_delay"]["frequencies"];
    ASSERT_EQ(delays.size(), s21.size()) << c.example;
    double largest = 0;
    for (std::size_t k = 1; k + 1 < s21.size(); ++k) {
      const double dphi = std::arg(s21[k + 1].s21 / s21[k - 1].s21);
      const double domega = 2 * std::numbers::pi * (s21[k + 1].F - s21[k - 1].F) * 1e6;
      const double difference = -dphi / domega;
      const double delay = delays[k]["delay"].get<double>();
      largest = std::max(largest, std::fabs(delay - difference));
    }
    EXPECT_LT(largest * 1e12, 0.05) << c.example << " " << c.sweep;
  }
}

TEST(PowerHandling, ConnectorLinesAtTheBreakdownOfAir) {
  // The connector interfaces' air lines (outer / inner diameter, mm) at
  // 3 MV/m: P = (E a ln(b/a))^2 / (2 Z), Z = (eta0 / 2 pi) ln(b/a).
  const struct {
    const char* name;
    double D, d, kW;
  } presets[] = {{"N, 7 mm", 7.00, 3.04, 144.6},  {"3.5 mm", 3.50, 1.52, 36.16},
                 {"2.92 mm", 2.92, 1.27, 25.20},  {"2.4 mm", 2.40, 1.042, 17.00},
                 {"1.85 mm", 1.85, 0.803, 10.10}, {"1.0 mm", 1.00, 0.434, 2.950},
                 {"7-16", 16.0, 7.0, 760.0}};
  for (const auto& p : presets) {
    const double Z = field::kAirLineImpedancePerNeper * std::log(p.D / p.d);
    const double P = peak_power(breakdown_voltage(p.d, p.D, kAirBreakdownField), Z);
    EXPECT_NEAR(P / 1e3, p.kW, p.kW * 5e-4) << p.name;
  }
  EXPECT_DOUBLE_EQ(mismatch_derating(0.2), 1 / 1.44);
}

// The JSON's lines against the closed form under the classic model's
// diameters, the whole part the least of them, derated by the worst |S11|
// of the band as the document's band block finds it.
TEST(PowerHandling, WholePartIsTheLeastLineDeratedByTheWorstOfTheBand) {
  const std::string problem = read_file(source_dir() + "/examples/two-section-50-to-100/tran.dat");
  for (const char* field : {"3", "1.5"}) {
    const nlohmann::json d = run_json(problem, {"--breakdown-field", field});
    const double E = std::stod(field) * 1e6;
    const auto& power = d["power"];
    EXPECT_EQ(power["breakdown_field"].get<double>(), E);
    const double worst = d["band"]["dense_worst"]["s11"].get<double>();
    EXPECT_EQ(power["worst_s11"].get<double>(), worst);
    double least = INFINITY;
    std::string by;
    for (const auto& line : power["lines"]) {
      const double Z = line["impedance"].get<double>();
      const double a = 3.5e-3 * std::exp(-Z / 60);  // m, DIAM1 = 7 mm
      const double V = E * a * std::log(3.5e-3 / a);
      EXPECT_NEAR(line["peak_power_matched"].get<double>(), V * V / (2 * Z), 1e-6 * V * V / Z);
      EXPECT_NEAR(line["peak_power"].get<double>(),
                  line["peak_power_matched"].get<double>() / ((1 + worst) * (1 + worst)), 1e-6);
      if (V * V / (2 * Z) < least) least = V * V / (2 * Z), by = line["line"];
    }
    EXPECT_EQ(power["lines"].size(), 4u);
    EXPECT_EQ(power["whole_part"]["limited_by"], by);
    EXPECT_NEAR(power["whole_part"]["peak_power_matched"].get<double>(), least, 1e-6 * least);
  }
}

TEST(PowerHandling, SummaryNamesWhatTheFormulaLeavesOut) {
  TempDir dir;
  write_file(dir.file("tran.dat"),
             read_file(source_dir() + "/examples/two-section-50-to-100/tran.dat"));
  const auto run = run_tran(dir.path(), {"--summary"});
  ASSERT_EQ(run.status, 0) << run.err;
  for (const char* text : {"power handling: peak power before the air breaks down at 3 MV/m",
                           "whole part: ", "not in the formula: the field at a step's corner",
                           "keep a margin of 2 (3 dB)", "average power", "group delay of S21"}) {
    EXPECT_NE(run.out.find(text), std::string::npos) << text << "\n" << run.out;
  }
}

}  // namespace
}  // namespace tran
