// The junctions' decay floor of the design: under a budget that wants
// sections of a fraction of a millimetre, every designed section stays long
// enough for the TM01 field of the junction in front of it to have decayed
// to the level at the next junction at the band's top, by the TM01 cut-off
// computed here (the lowest root of J0(k a) Y0(k b) - Y0(k a) J0(k b), by
// the standard library's Bessel functions); the summary says which section
// sits on the floor, --check on the saved design warns of no interaction,
// and --junction-decay moves the floor or (0) removes it.
#include <gtest/gtest.h>

#include <cmath>
#include <numbers>
#include <sstream>
#include <string>
#include <vector>

#include "tests/support/test_support.h"

namespace tran::testing {
namespace {

// The factor by which TM01 decays along L mm of the air line of inner and
// outer diameter d and D (mm) at f (MHz).
double tm01_decay(double d, double D, double L, double f) {
  const double a = d / 2, b = D / 2;
  const auto cross = [a, b](double k) {
    return std::cyl_bessel_j(0.0, k * a) * std::cyl_neumann(0.0, k * b) -
           std::cyl_neumann(0.0, k * a) * std::cyl_bessel_j(0.0, k * b);
  };
  // The lowest root lies a little below pi / (b - a): from half of it up.
  double lo = 0.5 * std::numbers::pi / (b - a), hi = lo;
  while (cross(hi) * cross(lo) > 0) lo = hi, hi *= 1.001;
  for (int step = 0; step < 200; ++step) {
    const double mid = (lo + hi) / 2;
    (cross(mid) * cross(lo) > 0 ? lo : hi) = mid;
  }
  const double kc = (lo + hi) / 2 * 1e3;  // 1/m
  const double k = 2 * std::numbers::pi * f * 1e6 / 299792458.0;
  if (k >= kc) return 1;
  return std::exp(-std::sqrt(kc * kc - k * k) * L * 1e-3);
}

std::string nine_sections() {
  std::ostringstream t;
  t << "4 2000 18000\n0.1 0.5 0.001 20 5\n50 150 9 2 7\n2000\n18000\n";
  for (int i = 1; i <= 9; ++i) t << "7.5 1\n" << 50 * std::pow(3.0, i / 10.0) << " 1\n0\n";
  return t.str();
}

struct Section {
  double L, Z;
};

std::vector<Section> saved_sections(const std::string& saved) {
  std::vector<Section> sections;
  std::istringstream in(saved);
  for (std::string line, next; std::getline(in, line);) {
    if (line.find(" PAR(") == std::string::npos || !std::getline(in, next)) continue;
    sections.push_back({std::stod(line), std::stod(next)});
  }
  return sections;
}

TEST(JunctionDecay, EverySectionKeepsItsJunctionsApart) {
  struct Case {
    const char* model;
    const char* budget;
    const char* level;  // --junction-decay, or empty for the default 1%
    double decay;
  };
  const Case cases[] = {
      {"field", "30", "", 0.01},
      {"classic", "30", "", 0.01},
      {"field", "30", "0.1", 0.1},
      {"field", "45", "", 0.01},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.model) + " " + c.budget + " " + c.level);
    TempDir dir;
    write_file(dir.file("tran.dat"), nine_sections());
    std::vector<std::string> args = {"--design",           "--model", c.model,
                                     "--max-total-length", c.budget,  "--summary",
                                     "--save-problem",     "s.dat"};
    if (*c.level != '\0') args.insert(args.end(), {"--junction-decay", c.level});
    const RunResult run = run_tran(dir.path(), args);
    ASSERT_EQ(run.status, 0) << run.err;
    const std::string saved = read_file(dir.file("s.dat"));
    const std::vector<Section> sections = saved_sections(saved);
    ASSERT_EQ(sections.size(), 9u) << saved;
    const double per_neper =
        std::string(c.model) == "field" ? 376.730313668 / (2 * std::numbers::pi) : 60;
    double total = 0;
    for (std::size_t i = 0; i < sections.size(); ++i) {
      const double d = 7 * std::exp(-sections[i].Z / per_neper);
      EXPECT_LE(tm01_decay(d, 7, sections[i].L, 18000), c.decay) << "section " << i + 1;
      total += sections[i].L;
    }
    EXPECT_LE(total, std::stod(c.budget) * (1 + 1e-6));
    // The saved design, checked: no junctions that interact.
    write_file(dir.file("tran.dat"), saved);
    const RunResult check = run_tran(dir.path(), {"--check", "--model", c.model});
    if (c.decay == 0.01) {
      EXPECT_EQ(check.out.find("TM01"), std::string::npos) << check.out;
    }
    if (std::string(c.budget) == "30") {
      EXPECT_NE(run.out.find("as short as its junctions allow"), std::string::npos) << run.out;
    }
  }
}

TEST(JunctionDecay, ZeroRemovesTheFloorAndTheOptionNeedsTheDesign) {
  TempDir dir;
  write_file(dir.file("tran.dat"), nine_sections());
  // Without the floor the budget takes sections where the junctions meet.
  RunResult run = run_tran(dir.path(), {"--design", "--model", "field", "--max-total-length", "30",
                                        "--junction-decay", "0", "--save-problem", "s.dat"});
  ASSERT_EQ(run.status, 0) << run.err;
  double most = 0;
  const double per_neper = 376.730313668 / (2 * std::numbers::pi);
  for (const Section& s : saved_sections(read_file(dir.file("s.dat")))) {
    most = std::max(most, tm01_decay(7 * std::exp(-s.Z / per_neper), 7, s.L, 18000));
  }
  EXPECT_GT(most, 0.05);
  for (const std::vector<std::string>& refused :
       {std::vector<std::string>{"--junction-decay", "0.01"},
        {"--design", "--junction-decay", "1"},
        {"--design", "--junction-decay", "-0.1"}}) {
    EXPECT_EQ(run_tran(dir.path(), refused).status, 2) << refused.back();
  }
}

}  // namespace
}  // namespace tran::testing
