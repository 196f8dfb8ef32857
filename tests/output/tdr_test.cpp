// The time-domain reflectometer's profile (--tdr) against the closed form of
// one section, its rise time, its files and its errors.
#include "output/tdr.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <sstream>
#include <string>
#include <vector>

#include "support/test_support.h"

namespace tran {
namespace {

using testing::read_file;
using testing::run_tran;
using testing::TempDir;
using testing::write_file;

struct Sample {
  double ps, mm, ohm, reflection;
};

std::vector<Sample> read_csv(const std::string& text) {
  std::vector<Sample> rows;
  std::istringstream in(text);
  std::string line;
  std::getline(in, line);  // the grid
  std::getline(in, line);  // the heads
  while (std::getline(in, line)) {
    Sample s{};
    char comma = 0;
    std::istringstream fields(line);
    fields >> s.ps >> comma >> s.mm >> comma >> s.ohm >> comma >> s.reflection;
    rows.push_back(s);
  }
  return rows;
}

// One section of 150 mm (a round trip of 1000 ps at the classic 3e8 m/s)
// between lines of R1 = R2 = 50 ohm, no step capacitances.
std::string one_section(double Z) {
  return "0 1000 2000\n0 0 0 0 0\n50 50 1 1 0\n1000\n150 1\n" + std::to_string(Z) + " 1\n0\n";
}

// The closed form: an ideal step sees Z from the first junction's echo to
// the second's (0 to 1000 ps), then R1 (1 + G^3) / (1 - G^3), G = (Z - 50)
// / (Z + 50), from the second echo on, to its first re-reflection at 2000
// ps. The window's own error there: the Kaiser (beta 6) step, cut off at
// the top harmonic where its weight is still 1.5%, ripples by about 1e-4 of
// its height; from 2.5 rise times after an edge within 3e-4 of the largest
// step (|G|). The DC extrapolation and the harmonic grid add below 1e-6.
TEST(TdrProfile, PlateausOfOneSectionAreItsClosedForm) {
  for (const double Z : {75.0, 30.0, 120.0}) {
    TempDir dir;
    write_file(dir.file("tran.dat"), one_section(Z));
    const auto run = run_tran(dir.path(), {"--tdr", "p.csv", "--rise-time", "40"});
    ASSERT_EQ(run.status, 0) << run.err;
    const double G = (Z - 50) / (Z + 50);
    double worst_first = 0, worst_second = 0, worst_ohm = 0;
    for (const Sample& s : read_csv(read_file(dir.file("p.csv")))) {
      if (s.ps > 100 && s.ps < 900) {
        worst_first = std::max(worst_first, std::fabs(s.reflection - G));
        worst_ohm = std::max(worst_ohm, std::fabs(s.ohm - Z));
      }
      if (s.ps > 1100 && s.ps < 1900) {
        worst_second = std::max(worst_second, std::fabs(s.reflection - G * G * G));
      }
    }
    EXPECT_LT(worst_first, 3e-4 * std::fabs(G)) << Z;
    EXPECT_LT(worst_second, 3e-4 * std::fabs(G)) << Z;
    // In ohms: dZ = 2 R1 / (1 - G)^2 dG.
    EXPECT_LT(worst_ohm, 100 / ((1 - G) * (1 - G)) * 3e-4 * std::fabs(G)) << Z;
  }
}

// The rise time asked for is the step's 10% to 90% rise, within 2%, at the
// junction 150 mm in (a 50 ohm section first, then 100 ohm), centred at its
// round trip of 1000 ps within a sample.
TEST(TdrProfile, StepRisesInTheRiseTimeAskedFor) {
  for (const char* ps : {"20", "40", "100"}) {
    TempDir dir;
    write_file(dir.file("tran.dat"),
               "0 1000 2000\n0 0 0 0 0\n50 50 2 1 0\n1000\n150 1\n50 1\n0\n150 1\n100 1\n0\n");
    const auto run = run_tran(dir.path(), {"--tdr", "p.csv", "--rise-time", ps});
    ASSERT_EQ(run.status, 0) << run.err;
    const std::vector<Sample> rows = read_csv(read_file(dir.file("p.csv")));
    const double full = 1.0 / 3;  // (100 - 50) / (100 + 50)
    // The time where the step first reaches `level` of its height.
    const auto crossing = [&](double level) {
      for (std::size_t k = 1; k < rows.size(); ++k) {
        if (rows[k].reflection >= level * full) {
          const double f = (level * full - rows[k - 1].reflection) /
                           (rows[k].reflection - rows[k - 1].reflection);
          return rows[k - 1].ps + f * (rows[k].ps - rows[k - 1].ps);
        }
      }
      return std::nan("");
    };
    const double rise = std::stod(ps);
    EXPECT_NEAR(crossing(0.9) - crossing(0.1), rise, 0.02 * rise) << ps;
    EXPECT_NEAR(crossing(0.5), 1000, rows[1].ps - rows[0].ps) << ps;
    // Distance is half the round trip at the model's wave speed.
    EXPECT_NEAR(rows.back().mm, rows.back().ps * 0.15, 1e-3 * rows.back().mm);
  }
}

TEST(TdrProfile, PictureMarksTheJunctionsAndNamesTheWindow) {
  TempDir dir;
  write_file(dir.file("tran.dat"), one_section(75));
  const auto run = run_tran(dir.path(), {"--tdr", "p.svg"});
  ASSERT_EQ(run.status, 0) << run.err;
  const std::string svg = read_file(dir.file("p.svg"));
  for (const char* text : {"Kaiser window (beta 6)", ">J1<", ">J2<", "class=\"impedance\"",
                           "Distance along the part (mm)", "Time of the round trip (ps)"}) {
    EXPECT_NE(svg.find(text), std::string::npos) << text;
  }
}

// A part long for the rise time caps the harmonics at 3000: the profile is
// written, and a note says what the shorter period costs.
TEST(TdrProfile, PartLongForTheRiseTimeIsSaid) {
  const struct {
    const char* ps;
    const char* note;
  } cases[] = {
      {"10", "later echoes fold back"}, {"100", "the value at DC is less exact"}, {"700", nullptr}};
  for (const auto& c : cases) {
    TempDir dir;
    write_file(dir.file("tran.dat"),
               "0 1000 2000\n0 0 0 0 0\n50 50 1 1 0\n1000\n5000 1\n75 1\n0\n");
    const auto run = run_tran(dir.path(), {"--tdr", "p.csv", "--rise-time", c.ps});
    EXPECT_EQ(run.status, 0) << run.err;
    EXPECT_EQ(run.err.find("the part is long for the rise time") != std::string::npos,
              c.note != nullptr)
        << run.err;
    if (c.note) {
      EXPECT_NE(run.err.find(c.note), std::string::npos) << run.err;
    }
    EXPECT_GT(read_csv(read_file(dir.file("p.csv"))).size(), 100u);
  }
}

TEST(TdrProfile, ErrorsAreOneLineAndWriteNothing) {
  const struct {
    std::vector<std::string> args;
    const char* problem;
    int status;
    const char* message;
  } cases[] = {
      // No band, no sweep, no positive frequency: no rise time to take.
      {{"--tdr", "p.csv"},
       "0 0 0\n0 0 0 0 0\n50 50 1 1 0\n-5\n150 1\n75 1\n0\n",
       1,
       "give it with --rise-time PS"},
      {{"--rise-time", "10"}, nullptr, 2, "--rise-time needs --tdr"},
      {{"--tdr", "p.csv", "--rise-time", "-1"}, nullptr, 2, "invalid --rise-time"},
      {{"--tdr", "tran1.dat"}, nullptr, 2, "--tdr would overwrite"},
      {{"--tdr", "p.csv", "--check"}, nullptr, 2, "--check does not combine with --tdr"},
  };
  for (const auto& c : cases) {
    TempDir dir;
    write_file(dir.file("tran.dat"), c.problem ? c.problem : one_section(75));
    const auto run = run_tran(dir.path(), c.args);
    EXPECT_EQ(run.status, c.status) << c.message << run.err;
    EXPECT_NE(run.err.find(c.message), std::string::npos) << run.err;
    EXPECT_FALSE(testing::read_file_if_exists(dir.file("p.csv"))) << c.message;
  }
}

}  // namespace
}  // namespace tran
