// tran --summary: its numbers against values computed here from the report,
// from closed forms and from the formula of the inner diameter; the
// objective's six points against the optimiser's own read-out; --sweep;
// columns that stay apart; a fault of the run that leaves no summary, and one
// of the summary's own walk that leaves out only its part.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdio>
#include <filesystem>
#include <nlohmann/json.hpp>
#include <numbers>
#include <sstream>
#include <string>
#include <vector>

#include "optim/ffmk.h"
#include "problem/problem_file.h"
#include "structure/problem_state.h"
#include "tests/support/recording_screen.h"
#include "tests/support/test_support.h"

namespace tran::testing {
namespace {

namespace fs = std::filesystem;

std::vector<std::string> lines_of(const std::string& text) {
  std::vector<std::string> lines;
  std::istringstream in(text);
  for (std::string line; std::getline(in, line);) {
    if (!line.empty() && line.back() == '\r') line.pop_back();
    lines.push_back(line);
  }
  return lines;
}

std::vector<std::string> words(const std::string& line) {
  std::vector<std::string> w;
  std::istringstream in(line);
  for (std::string word; in >> word;) w.push_back(word);
  return w;
}

// The lines of the block whose heading contains `heading`, up to the next
// empty line.
std::vector<std::vector<std::string>> block(const std::string& out, const std::string& heading) {
  std::vector<std::vector<std::string>> rows;
  bool inside = false;
  for (const std::string& line : lines_of(out)) {
    if (inside && line.empty()) break;
    if (inside) rows.push_back(words(line));
    if (line.find(heading) != std::string::npos) inside = true;
  }
  return rows;
}

double number(const std::string& text) { return std::stod(text); }

struct ReportLine {
  double re, im, magnitude;
};

struct Report {
  std::vector<ReportLine> S11, S21;
  std::vector<std::pair<double, double>> sections;  // PAR, DPAR
};

Report parse_report(const std::string& text, int nef) {
  Report r;
  const std::vector<std::string> lines = lines_of(text);
  for (std::size_t m = 0; m < static_cast<std::size_t>(nef); ++m) {
    const auto s11 = words(lines[3 * m]);
    const auto s21 = words(lines[3 * m + 1]);
    r.S11.push_back({number(s11[0]), number(s11[1]), number(s11[2])});
    r.S21.push_back({number(s21[0]), number(s21[1]), number(s21[2])});
  }
  for (std::size_t k = 3 * static_cast<std::size_t>(nef); k < lines.size(); ++k) {
    const auto w = words(lines[k]);
    r.sections.push_back({number(w[0]), number(w[1])});
  }
  return r;
}

RunResult summary_of(const std::string& problem, const std::vector<std::string>& more = {}) {
  TempDir dir;
  write_file(dir.file("tran.dat"), problem);
  std::vector<std::string> args = {"--summary"};
  args.insert(args.end(), more.begin(), more.end());
  return run_tran(dir.path(), args);
}

double angle_difference(double a, double b) { return std::remainder(a - b, 360.0); }

// Every number of the summary of each bundled example against the report of
// the same run: return loss and VSWR from the report's |S11|, |S21| in dB and
// its phase, the section values, and the diameters from DIAM1 exp(-Z/60).
TEST(DesignSummary, NumbersAgreeWithTheReport) {
  int examples = 0;
  for (const auto& entry : fs::directory_iterator(source_dir() + "/examples")) {
    if (!fs::exists(entry.path() / "tran.dat")) continue;  // a part's example
    ++examples;
    SCOPED_TRACE(entry.path().filename().string());
    const std::string problem = read_file(entry.path().string() + "/tran.dat");
    start_problem_state();
    read_problem_text(problem);
    const double DIAM1 = CLF.DIAM1;
    const int nef = DRIVER.NEF;
    const int imax = COMMQQ.IMAX;
    const bool band = CLF.FMIN < CLF.FMAX;
    const double centre = (static_cast<double>(CLF.FMIN) + CLF.FMAX) / 2;

    const RunResult run = summary_of(problem);
    ASSERT_EQ(run.status, 0) << run.err;
    ASSERT_TRUE(run.report.has_value());
    EXPECT_EQ(*run.report, read_file(entry.path().string() + "/tran1.dat"));
    const Report report = parse_report(*run.report, nef);
    EXPECT_TRUE(run.out.starts_with("model: classic\n")) << run.out;

    const auto rows = block(run.out, "return loss (dB)");
    ASSERT_EQ(rows.size(), static_cast<std::size_t>(nef));
    for (int m = 0; m < nef; ++m) {
      const double s11 = report.S11[m].magnitude;
      const double s21 = report.S21[m].magnitude;
      ASSERT_EQ(rows[m].size(), 5u);
      EXPECT_EQ(number(rows[m][0]), DRIVER.F(m + 1));
      EXPECT_NEAR(number(rows[m][1]), -20 * std::log10(s11), 0.0051) << "return loss";
      EXPECT_NEAR(number(rows[m][2]), (1 + s11) / (1 - s11), 0.000051) << "VSWR";
      EXPECT_NEAR(number(rows[m][3]), 20 * std::log10(s21), 0.000051) << "|S21| (dB)";
      const double phase = std::atan2(report.S21[m].im, report.S21[m].re) * 180 / std::numbers::pi;
      EXPECT_NEAR(angle_difference(number(rows[m][4]), phase), 0, 0.0051) << "phase";
    }

    const auto lines = block(run.out, "impedance (ohm)");
    ASSERT_EQ(lines.size(), static_cast<std::size_t>(imax) + 3);  // input, sections, output, total
    const auto diameter_of = [&](double Z) { return DIAM1 * std::exp(-Z / 60); };
    const std::size_t with_diameter = DIAM1 != 0 ? 1 : 0;
    ASSERT_EQ(lines[0].size(), 3 + with_diameter);  // "input line Z [D]"
    EXPECT_NEAR(number(lines[0][2]), CLF.R1, 0.00005);
    if (DIAM1 != 0) {
      EXPECT_NEAR(number(lines[0][3]), diameter_of(CLF.R1), 0.00005);
    }
    double total = 0;
    for (int i = 0; i < imax; ++i) {
      const auto& row = lines[1 + i];
      const auto [length, Z] = report.sections[i];
      // "section I length Z [D] [degrees]"
      ASSERT_EQ(row.size(), 4 + with_diameter + (band ? 1 : 0));
      EXPECT_NEAR(number(row[2]), length, 0.00005 + length * 1e-7);
      EXPECT_NEAR(number(row[3]), Z, 0.00005 + Z * 1e-7);
      if (DIAM1 != 0) {
        EXPECT_NEAR(number(row[4]), diameter_of(Z), 0.00005 + 1e-7);
      }
      if (band) {
        // A wavelength at 3e8 m/s is 3e5 / f mm (f in MHz).
        EXPECT_NEAR(number(row.back()), 360 * length / (3e5 / centre), 0.0051) << "degrees";
      }
      total += length;
    }
    EXPECT_NEAR(number(lines[1 + imax][2]), CLF.R2, 0.00005);
    const auto& total_row = lines[2 + imax];
    ASSERT_EQ(total_row.size(), 3u);
    EXPECT_NEAR(number(total_row[2]), total, 0.0001 + total * 1e-7);
  }
  EXPECT_GE(examples, 6);
}

// A bare step from 50 to 100 ohm: |S11| = 1/3 at every frequency, so VSWR 2
// and return loss 9.54 dB; |S21| = 2 sqrt(2)/3, with no phase.
TEST(DesignSummary, BareStepMatchesItsClosedForm) {
  const RunResult run = summary_of("0 100 200\n0 0 0 0 0\n50 100 0 2 0\n100\n150\n");
  ASSERT_EQ(run.status, 0) << run.err;
  const auto rows = block(run.out, "return loss (dB)");
  ASSERT_EQ(rows.size(), 2u);
  const std::string s21_db = std::to_string(20 * std::log10(2 * std::sqrt(2.0) / 3)).substr(0, 7);
  for (const auto& row : rows) {
    EXPECT_EQ(row[1], "9.54");
    EXPECT_EQ(row[2], "2.0000");
    EXPECT_EQ(row[3], s21_db);
    EXPECT_EQ(row[4], "0.00");
  }
  const auto band = block(run.out, "band 100 to 200 MHz");
  ASSERT_EQ(band.size(), 2u);
  for (const auto& row : band) {
    const std::size_t n = row.size();
    ASSERT_GE(n, 4u);
    EXPECT_EQ(row[n - 4], "0.33333");
    EXPECT_EQ(row[n - 3], "9.54");
    EXPECT_EQ(row[n - 2], "2.0000");
    EXPECT_EQ(row[n - 1], "100");  // the first of equal values
  }
}

// The step capacitances of 7 mm line, from the known values of the model: the
// walk passes the output side first, so 50 -> 25 ohm gives C(25, 50) and
// 25 -> 50 ohm C(50, 25); a step as small as 50 -> 45 ohm has none.
TEST(DesignSummary, StepCapacitancePerJunction) {
  const RunResult run = summary_of("0 0 0\n0 0 0 0 0\n50 45 2 0 7\n10 1\n25 1\n0\n10 1\n50 1\n0\n");
  ASSERT_EQ(run.status, 0) << run.err;
  const auto rows = block(run.out, "capacitance (fF)");
  ASSERT_EQ(rows.size(), 3u);
  const double expected[] = {30.22, 30.60, 0};
  for (int i = 0; i < 3; ++i) {
    ASSERT_EQ(rows[i].size(), 4u);
    EXPECT_EQ(rows[i][0], std::to_string(i + 1));
    EXPECT_NEAR(number(rows[i][3]), expected[i], 0.01) << "junction " << i + 1;
  }
}

// After an optimisation the worst of the objective's six points is the best
// value the optimiser found: its VSWR is the read-out of the run's screen.
// The dense sweep of the band sees at least as much as the six points and the
// listed frequencies inside the band.
TEST(DesignSummary, BandWorstAgainstTheOptimiserAndTheReport) {
  for (const char* name : {"optim-all-three-sections", "optim-lengths-only", "optim-masks"}) {
    SCOPED_TRACE(name);
    const std::string folder = source_dir() + "/tests/reference/" + name;
    const std::string problem = read_file(folder + "/tran.dat");
    std::string readout, first_readout;
    for (const std::string& line : lines_of(read_file(folder + "/expected/screen.txt"))) {
      if (!line.starts_with("8 41 ")) continue;
      readout = line.substr(5);
      if (first_readout.empty()) first_readout = readout;
    }
    start_problem_state();
    read_problem_text(problem);
    const double FMIN = CLF.FMIN;
    const double FMAX = CLF.FMAX;
    const int nef = DRIVER.NEF;
    std::vector<double> F;
    for (int m = 1; m <= nef; ++m) F.push_back(DRIVER.F(m));

    const RunResult run = summary_of(problem);
    ASSERT_EQ(run.status, 0) << run.err;
    const auto band = block(run.out, "|S11|");
    ASSERT_EQ(band.size(), 4u);
    const auto& six = band[0];
    const auto& dense = band[1];
    // The start's six points are the search's first read-out, before any
    // trial; the dense sweep sees at least as much there too.
    const auto& start_six = band[2];
    const auto& start_dense = band[3];
    EXPECT_EQ(start_six[0], "start:");
    EXPECT_NEAR(number(start_six[start_six.size() - 2]), number(first_readout), 0.00051);
    EXPECT_GE(number(start_dense[start_dense.size() - 4]),
              number(start_six[start_six.size() - 4]) - 0.00001);
    EXPECT_GE(number(start_six[start_six.size() - 4]), number(six[six.size() - 4]))
        << "the search keeps the best point";
    const double six_s11 = number(six[six.size() - 4]);
    const double dense_s11 = number(dense[dense.size() - 4]);
    EXPECT_NEAR(number(six[six.size() - 2]), number(readout), 0.00051);
    const double six_f = number(six.back());
    bool on_a_point = false;
    for (int m = 0; m < 6; ++m) {
      on_a_point = on_a_point || std::fabs(six_f - (FMIN + m * (FMAX - FMIN) / 5)) < 1e-3;
    }
    EXPECT_TRUE(on_a_point) << six_f;
    EXPECT_GE(dense_s11, six_s11 - 0.00001);
    const Report report = parse_report(*run.report, nef);
    for (int m = 0; m < nef; ++m) {
      if (F[m] >= FMIN && F[m] <= FMAX) {
        EXPECT_GE(dense_s11, report.S11[m].magnitude - 0.00001);
      }
    }
  }
}

// --sweep replaces the frequencies of the summary, not of the report, and the
// sweep's values are the same walk's.
TEST(DesignSummary, SweepGivesTheFrequencies) {
  const std::string folder = source_dir() + "/examples/quarter-wave-50-to-25";
  const std::string problem = read_file(folder + "/tran.dat");
  const RunResult listed = summary_of(problem);
  const RunResult swept = summary_of(problem, {"--sweep", "1000:3000:5"});
  ASSERT_EQ(swept.status, 0) << swept.err;
  EXPECT_EQ(swept.report, read_file(folder + "/tran1.dat"));
  EXPECT_NE(swept.out.find("at the 5 frequencies of --sweep\n"), std::string::npos);
  const auto rows = block(swept.out, "return loss (dB)");
  const auto listed_rows = block(listed.out, "return loss (dB)");
  ASSERT_EQ(rows.size(), 5u);
  const char* frequencies[] = {"1000", "1500", "2000", "2500", "3000"};
  for (std::size_t k = 0; k < 5; ++k) {
    EXPECT_EQ(rows[k][0], frequencies[k]);
    // The listed frequencies are 1000, 1250, ..., 3000.
    EXPECT_EQ(rows[k], listed_rows[2 * k]);
  }
}

// A fault of the run ends as the plain run does, with no summary.
TEST(DesignSummary, FaultOfTheRunLeavesNoSummary) {
  for (const char* name : {"fault-zero-impedance", "fault-negative-impedance"}) {
    SCOPED_TRACE(name);
    const std::string problem = read_file(source_dir() + "/tests/reference/" + name + "/tran.dat");
    const RunResult plain = run_tran_with(problem);
    const RunResult run = summary_of(problem);
    EXPECT_NE(plain.status, 0);
    EXPECT_EQ(run.status, plain.status);
    EXPECT_EQ(run.out, plain.out);
    EXPECT_EQ(run.err, plain.err);
    EXPECT_EQ(run.report, plain.report);
  }
}

// The band's dense sweep is computed once for the summary, the JSON document
// and the picture, the response at the --sweep frequencies once for the
// summary and the JSON document: a fault of either is met by each output,
// each saying it in its own words.
TEST(DesignSummary, AFaultOfTheSharedBandSweepIsMetByEveryOutput) {
  struct Case {
    std::string problem;
    std::vector<std::string> options;
    std::string err;
  };
  const Case cases[] = {
      {"0 0 3e38\n0 0 0 0 0\n50 25 1 1 7\n1000\n30 1\n40 1\n0\n",
       {"--json", "j.json", "--plot", "p.svg"},
       "tran: --summary: the objective's band point at 6e+37 MHz: floating-point error: "
       "overflow\n"
       "tran: --summary: the band sweep at 3e+35 MHz: cos: TLOSS error\n"
       "tran: --summary: the goal's sweep at 3.0007262e+35 MHz: cos: TLOSS error\n"
       "tran: --summary: the power handling (the worst |S11| of the band): cos: TLOSS error\n"
       "tran: --plot p.svg: the structure cannot be evaluated at these frequencies: cos: "
       "TLOSS error\n"
       "tran: --json: the band: cos: TLOSS error\n"
       "tran: --json: the power: cos: TLOSS error\n"},
      {"0 0 0\n0 0 0 0 0\n50 25 1 1 7\n1000\n30 1\n40 1\n0\n",
       {"--sweep", "3e35:3e36:2", "--json", "j.json"},
       "tran: --summary: the response at the --sweep frequencies at 3e+35 MHz: cos: TLOSS "
       "error\n"
       "tran: --summary: the power handling (the worst |S11| of the band): cos: TLOSS error\n"
       "tran: --json: the frequencies: cos: TLOSS error\n"
       "tran: --json: the power: cos: TLOSS error\n"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.problem);
    const RunResult run = summary_of(c.problem, c.options);
    EXPECT_EQ(run.status, 1);
    EXPECT_EQ(run.err, c.err);
  }
}

// The figures the summary and the JSON document share are worked out once
// for the run: the summary's rows of the band's worsts (the dense sweep's and
// the objective's six points), its line of the insertion loss, its table of
// the listed frequencies and its table of step capacitances are the JSON
// document's figures, formatted.
TEST(DesignSummary, TheBandsFiguresAreTheJsonDocuments) {
  TempDir dir;
  write_file(dir.file("tran.dat"), read_file(source_dir() + "/examples/field-50-to-150/tran.dat"));
  const RunResult run = run_tran(
      dir.path(), {"--model", "field", "--metal", "copper", "--summary", "--json", "j.json"});
  ASSERT_EQ(run.status, 0) << run.err;
  const nlohmann::json document = nlohmann::json::parse(read_file(dir.file("j.json")));
  const nlohmann::json& band = document["band"];
  const auto text = [](const char* format, auto... values) {
    char buffer[200];
    std::snprintf(buffer, sizeof buffer, format, values...);
    return std::string(buffer);
  };
  // The summary's row that begins with `label`: its words are the label's
  // and those of the document's `worst`, formatted as the summary gives them.
  const auto expect_worst_row = [&](const std::string& label, const nlohmann::json& worst) {
    std::vector<std::string> row = words(label);
    for (const auto& [format, key] : {std::pair{"%.5f", "s11"},
                                      {"%.2f", "return_loss"},
                                      {"%.4f", "vswr"},
                                      {"%g", "frequency"}}) {
      row.push_back(text(format, worst[key].get<double>()));
    }
    bool found = false;
    for (const std::string& line : lines_of(run.out)) {
      if (line.rfind(label, 0) == 0) {
        EXPECT_EQ(words(line), row);
        found = true;
      }
    }
    EXPECT_TRUE(found) << label << "\n" << run.out;
  };
  expect_worst_row("worst of 1001 points", band["dense_worst"]);
  expect_worst_row("worst of the 6 objective points", band["objective_worst"]);
  const nlohmann::json& loss = band["insertion_loss"];
  EXPECT_NE(run.out.find(text("insertion loss of 1001 points: %.4f dB at %g MHz to %.4f dB at %g "
                              "MHz\n",
                              loss["least"].get<double>(), loss["least_frequency"].get<double>(),
                              loss["most"].get<double>(), loss["most_frequency"].get<double>())),
            std::string::npos)
      << run.out;
  const nlohmann::json& listed = document["frequencies"];
  const auto frequency_rows = block(run.out, "phase S21 (deg)");
  ASSERT_EQ(listed.size(), 17u);
  ASSERT_GE(frequency_rows.size(), listed.size());
  for (std::size_t k = 0; k < listed.size(); ++k) {
    const nlohmann::json& p = listed[k];
    ASSERT_EQ(frequency_rows[k].size(), 5u);
    EXPECT_EQ(std::stof(frequency_rows[k][0]), p["frequency"].get<float>());
    EXPECT_EQ(
        std::vector<std::string>(frequency_rows[k].begin() + 1, frequency_rows[k].end()),
        (std::vector<std::string>{
            text("%.2f", p["return_loss"].get<double>()), text("%.4f", p["vswr"].get<double>()),
            text("%.4f", p["S21_db"].get<double>()), text("%.2f", p["S21_phase"].get<double>())}));
  }
  const nlohmann::json& junctions = document["capacitances"];
  const auto rows = block(run.out, "capacitance (fF)");
  ASSERT_EQ(rows.size(), junctions.size());
  ASSERT_EQ(rows.size(), 3u);
  for (std::size_t k = 0; k < rows.size(); ++k) {
    const nlohmann::json& j = junctions[k];
    EXPECT_EQ(rows[k],
              (std::vector<std::string>{std::to_string(j["junction"].get<int>()),
                                        text("%.4f", j["input_side"].get<double>()),
                                        text("%.4f", j["output_side"].get<double>()),
                                        text("%.3f", j["capacitance"].get<double>() * 1e15)}));
  }
}

// A structure the walk cannot evaluate where the run itself never walks it
// (no frequency, or a band that is not optimised): the report is written,
// the summary gives what it can and names, in one line, what met a fault.
TEST(DesignSummary, FaultOfTheSummarysWalk) {
  struct Case {
    std::string problem;
    std::string given;     // a line the summary still has
    std::string left_out;  // a heading the summary has not
    std::string err;
  };
  const Case cases[] = {
      {"0 0 0\n0 0 0 0 0\n50 25 1 0 7\n10 1\n0 1\n0\n", "no frequencies listed", "capacitance (fF)",
       "tran: --summary: the step capacitance of junction 1: floating-point error: divide by 0\n"},
      {"0 0 3e38\n0 0 0 0 0\n50 25 1 1 7\n1000\n30 1\n40 1\n0\n",
       "       2            40.0000            25.0000            17.320", "band 0 to",
       "tran: --summary: the objective's band point at 6e+37 MHz: floating-point error: overflow\n"
       "tran: --summary: the band sweep at 3e+35 MHz: cos: TLOSS error\n"
       "tran: --summary: the goal's sweep at 3.0007262e+35 MHz: cos: TLOSS error\n"
       "tran: --summary: the power handling (the worst |S11| of the band): cos: TLOSS error\n"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.problem);
    const RunResult plain = run_tran_with(c.problem);
    ASSERT_EQ(plain.status, 0);
    const RunResult run = summary_of(c.problem);
    EXPECT_EQ(run.status, 1);
    // After the warnings of the file (DPAR(1) = 0 ohm in the first).
    EXPECT_NE(run.out.find("model: classic\nstructure: R1 = 50 ohm"), std::string::npos) << run.out;
    EXPECT_NE(run.out.find(c.given + "\n"), std::string::npos) << run.out;
    EXPECT_EQ(run.out.find(c.left_out), std::string::npos) << run.out;
    EXPECT_EQ(run.err, c.err);
    EXPECT_EQ(run.report, plain.report);
  }
}

// Every value keeps a blank before it however large it is; infinite return
// losses and VSWRs read "inf".
TEST(DesignSummary, ColumnsStayApartForAnyValue) {
  struct Case {
    std::string problem;
    std::vector<std::string> row;   // the words of the frequency table's row
    std::vector<std::string> band;  // the last four words of the band's rows
  };
  const Case cases[] = {
      {"0 0 0\n0 0 0 0 0\n50 1e9 0 1 0\n1000\n",
       {"1000", "0.00", "1.6777e+07", "-66.9897", "0.00"},
       {}},
      {"0 1000 2000\n0 0 0 0 0\n50 50 0 1 0\n1500\n",
       {"1500", "inf", "1.0000", "0.0000", "0.00"},
       {"0.00000", "inf", "1.0000", "1000"}},
      {"0 1000 2000\n0 0 0 0 0\n50 1e30 0 1 0\n1500\n",
       {"1500", "0.00", "inf", "-276.9897", "0.00"},
       {"1.00000", "0.00", "inf", "1000"}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.problem);
    const RunResult run = summary_of(c.problem);
    ASSERT_EQ(run.status, 0) << run.err;
    const auto rows = block(run.out, "return loss (dB)");
    ASSERT_FALSE(rows.empty()) << run.out;
    EXPECT_EQ(rows[0], c.row) << run.out;
    const auto band = block(run.out, "|S11|");
    EXPECT_EQ(band.size(), c.band.empty() ? 0u : 2u);
    for (const auto& r : band) {
      ASSERT_GE(r.size(), 4u);
      EXPECT_EQ(std::vector<std::string>(r.end() - 4, r.end()), c.band);
    }
  }
  // A section impedance of 1e30 ohm, in the sections' table.
  const RunResult run = summary_of("0 0 0\n0 0 0 0 0\n50 50 1 0 0\n10 1\n1e30 1\n0\n");
  ASSERT_EQ(run.status, 0) << run.err;
  EXPECT_NE(run.out.find("\nsection 1          10.0000       1.0000e+30\n"), std::string::npos)
      << run.out;
}

// The line of the summary that starts with `head`, or "".
std::string line_starting(const std::string& out, const std::string& head) {
  for (const std::string& line : lines_of(out)) {
    if (line.starts_with(head)) return line;
  }
  return "";
}

int objective_calls = 0;
void counting_objective(real& F, const real&) {
  ++objective_calls;
  F = 0.5f;
}

// The search record: the number of trials is what the search itself does (one
// objective call per trial after the start's), and the values it could vary
// follow the mode and masks as the file format defines them.
TEST(DesignSummary, SearchRecordAgainstTheSearchItself) {
  const std::string odd_schedule =
      "3 1000 2000\n0.3 0.7 0.01 7 3\n50 25 2 1 7\n1500\n30 1\n40 0\n0\n30 0\n30 -0.5\n0\n";
  const std::pair<std::string, std::string> cases[] = {
      {"optimise-50-to-25", read_file(source_dir() + "/examples/optimise-50-to-25/tran.dat")},
      {"optimise-masked", read_file(source_dir() + "/examples/optimise-masked/tran.dat")},
      {"two-section-50-to-100",
       read_file(source_dir() + "/examples/two-section-50-to-100/tran.dat")},
      {"a schedule of 7 trials per batch, masks of either sign", odd_schedule},
  };
  for (const auto& [name, problem] : cases) {
    SCOPED_TRACE(name);
    const RunResult run = summary_of(problem);
    ASSERT_EQ(run.status, 0) << run.err;

    start_problem_state();
    read_problem_text(problem);
    std::vector<std::string> varied, kept;
    for (const bool length : {true, false}) {
      for (int i = 1; i <= COMMQQ.IMAX; ++i) {
        const int mode = OPT.OPTREG;
        const float mask = length ? OPT1.MASKA(i) : OPT1.DMASKA(i);
        const bool varies = mode == 3 ? mask != 0 : (length ? mode != 2 : mode != 1);
        const std::string item = std::string(length ? "PAR(" : "DPAR(") + std::to_string(i) + ")";
        (varies ? varied : kept).push_back(item);
      }
    }
    RecordingScreen screen;
    objective_calls = 0;
    FFMK(screen, counting_objective);
    const int trials = objective_calls - 1;

    const std::string head = "search: OPTREG = " + std::to_string(OPT.OPTREG) + ", " +
                             std::to_string(trials) + " trials (";
    EXPECT_NE(line_starting(run.out, head), "") << run.out;
    const auto listed = [](const std::string& line) {
      std::vector<std::string> names = words(line);
      if (!names.empty()) names.erase(names.begin());
      for (std::string& n : names) {
        if (n.back() == ',') n.pop_back();
      }
      return names;
    };
    EXPECT_EQ(listed(line_starting(run.out, "  varied:")), varied) << run.out;
    EXPECT_EQ(listed(line_starting(run.out, "  kept:")), kept) << run.out;
  }
  const RunResult analysis =
      summary_of(read_file(source_dir() + "/examples/quarter-wave-50-to-25/tran.dat"));
  EXPECT_NE(line_starting(analysis.out, "search: none (OPTREG = 0)"), "");
}

// The stretch around the band where the return loss meets the goal, for one
// quarter-wave section between 50 and 25 ohm without step capacitances: its
// reflection is 1 / sqrt(1 + 4 Z0 ZL / (ZL - Z0)^2 / cos^2 theta) with theta =
// (pi / 2) f / f0, so the goal's reflection G is met for |cos theta| up to
// 2 G sqrt(Z0 ZL) / (|ZL - Z0| sqrt(1 - G^2)).
TEST(DesignSummary, GoalStretchOfAQuarterWaveSectionIsItsClosedForm) {
  // 37.5 mm is a quarter wave at 2000 MHz at 3e8 m/s.
  const std::string quarter_wave =
      "0 1800 2200\n0 0 0 0 0\n50 25 1 1 0\n2000\n37.5 0\n35.35534 0\n0\n";
  const double f0 = 2000;
  const auto edge = [&](double goal_db) {
    const double G = std::pow(10, -goal_db / 20);
    const double c = 2 * G * std::sqrt(50.0 * 25) / (25 * std::sqrt(1 - G * G));
    return f0 * std::acos(c) / (std::numbers::pi / 2);
  };
  for (const double goal : {20.0, 40.0, 17.0}) {
    SCOPED_TRACE(goal);
    const RunResult run = summary_of(quarter_wave, {"--goal", std::to_string(goal)});
    ASSERT_EQ(run.status, 0) << run.err;
    const std::vector<std::string> w = words(line_starting(run.out, "return loss "));
    ASSERT_GE(w.size(), 9u) << run.out;
    // "return loss G dB or more: F1 to F2 MHz around ..."; steps of 0.4 MHz.
    EXPECT_NEAR(number(w[6]), edge(goal), 0.41);
    EXPECT_NEAR(number(w[8]), 2 * f0 - edge(goal), 0.41);
    EXPECT_EQ(w[10], "around");
  }
  // At most 9.54 dB anywhere: below 9 dB everywhere met, 20 dB nowhere for a
  // bare step of the same lines.
  EXPECT_NE(summary_of(quarter_wave, {"--goal", "9"})
                .out.find("return loss 9 dB or more: 1400.0 MHz or below to 2600.0 MHz or above"),
            std::string::npos);
  EXPECT_NE(summary_of("0 1800 2200\n0 0 0 0 0\n50 25 0 1 0\n2000\n")
                .out.find("return loss 20 dB or more: nowhere\n"),
            std::string::npos);
}

// The stretch's frequencies to the resolution of its grid (whole MHz for a
// 1 MHz step), not with the digits of their single values.
TEST(DesignSummary, GoalStretchInTheResolutionOfItsGrid) {
  const RunResult run =
      summary_of("0 1000.3 2000.3\n0 0 0 0 0\n50 25 1 1 7\n1500\n50 1\n35 1\n0\n");
  ASSERT_EQ(run.status, 0) << run.err;
  EXPECT_NE(run.out.find("return loss 20 dB or more: 1224 to 1770 MHz around the band's centre\n"
                         "  (looked for from 0 to 3000 MHz in steps of 1 MHz)\n"),
            std::string::npos)
      << run.out;
}

// A cut-off is warned of once, where it first comes up: the file's warnings,
// the frequencies and the band reach the same TE11 and TM01 cut-offs.
TEST(DesignSummary, EachCutoffIsWarnedOfOnce) {
  const RunResult run =
      summary_of("4 10000 30000\n0.1 0.5 0.001 20 5\n50 25 1 2 20\n20000\n30000\n3 1\n35 1\n0\n");
  ASSERT_EQ(run.status, 0) << run.err;
  for (const char* cutoff :
       {"the cut-off of TE11 of line R2 (25 ohm)", "the cut-off of TM01 of line R1 (50 ohm)"}) {
    SCOPED_TRACE(cutoff);
    std::size_t count = 0;
    for (std::size_t at = run.out.find(cutoff); at != std::string::npos;
         at = run.out.find(cutoff, at + 1)) {
      ++count;
    }
    EXPECT_EQ(count, 1u) << run.out;
  }
}

// Under the field model the inner diameters follow from the wave impedance
// of free space, 376.730313668 ohm, and the electrical lengths from c; the
// lowest TE11 cut-off is given whether or not a frequency reaches it, near
// the estimate c / (pi (a + b)) of the thickest line.
TEST(DesignSummary, FieldDiametersElectricalLengthsAndTheCutoff) {
  const std::string problem = read_file(source_dir() + "/examples/quarter-wave-50-to-25/tran.dat");
  const RunResult run = summary_of(problem, {"--model", "field"});
  ASSERT_EQ(run.status, 0) << run.err;
  const auto lines = block(run.out, "impedance (ohm)");
  ASSERT_GE(lines.size(), 3u);
  const double per_neper = 376.730313668 / (2 * std::numbers::pi);
  EXPECT_NEAR(number(lines[0][3]), 7 * std::exp(-50 / per_neper), 0.00005);
  const auto& section = lines[1];
  ASSERT_EQ(section.size(), 6u);
  const double centre = 2000;  // of 1000 to 3000 MHz
  EXPECT_NEAR(number(section[4]), 7 * std::exp(-number(section[3]) / per_neper), 0.00006);
  EXPECT_NEAR(number(section[5]), 360 * number(section[2]) / (299792.458 / centre), 0.0051);

  const std::vector<std::string> cutoff = words(line_starting(run.out, "TE11 cut-off: "));
  ASSERT_GE(cutoff.size(), 3u) << run.out;
  const double b = 3.5, a = b * std::exp(-25.0 / 60);                 // the 25 ohm output line
  const double estimate = 299792.458 / (std::numbers::pi * (a + b));  // MHz, a and b in mm
  EXPECT_NEAR(number(cutoff[2]), estimate, 0.03 * estimate);
}

}  // namespace
}  // namespace tran::testing
