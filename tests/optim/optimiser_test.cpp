// The random search with objectives of the test's own: which parameters draw
// and in what order, the limits of a trial, acceptance and the batch centre,
// the plan of stages and the bar, the stop, and the control values the
// search cannot work with.
#include <gtest/gtest.h>

#include <array>
#include <cmath>
#include <cstdio>
#include <functional>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "optim/celf.h"
#include "optim/control_values.h"
#include "optim/ffmk.h"
#include "optim/random_generator.h"
#include "optim/search_state.h"
#include "structure/problem_state.h"
#include "tests/support/recording_screen.h"
#include "tests/support/test_support.h"

namespace tran {
namespace {

// The two-section point left in PAR and DPAR.
void expect_point(real par1, real par2, real dpar1, real dpar2) {
  EXPECT_EQ(OPT1.PAR(1), par1);
  EXPECT_EQ(OPT1.PAR(2), par2);
  EXPECT_EQ(OPT1.DPAR(1), dpar1);
  EXPECT_EQ(OPT1.DPAR(2), dpar2);
}

using testing::RecordingScreen;

const std::string kBlock = "\xE2\x96\x88";  // U+2588, as the recording shows code 219

// One objective call: the point it saw, the threshold it got, what it returned.
struct Call {
  RealArray10 par;
  RealArray10 dpar;
  real threshold;
  real result;
};

std::vector<Call> g_calls;
// The value of call n (0 is the evaluation of the starting point).
std::function<real(std::size_t n)> g_value;

void scripted_objective(real& F, const real& F0) {
  const std::size_t n = g_calls.size();
  F = g_value(n);
  g_calls.push_back({OPT1.PAR, OPT1.DPAR, F0, F});
}

void recording_celf(real& F, const real& F0) {
  CELF(F, F0);
  g_calls.push_back({OPT1.PAR, OPT1.DPAR, F0, F});
}

// Values by call: the first entries of `values`, then `rest` for every later call.
std::function<real(std::size_t)> script(std::vector<real> values, real rest) {
  return [values = std::move(values), rest](std::size_t n) {
    return n < values.size() ? values[n] : rest;
  };
}

// A trial value as the search forms it: centre * HR * N1 + centre, rounded
// once, limited to twice the start and then floored (lengths: a value <= 0
// becomes 1e-06 mm; impedances: a value <= 5 ohm becomes 5).
real expected_trial(real centre, real start, bool length, real HR, real N1) {
  real x = static_cast<real>(static_cast<double>(centre) * HR * N1 + centre);
  const real upper = 2 * start;
  if (x >= upper) x = upper;
  if (length ? x <= 0 : x <= 5) x = length ? 1e-06f : 5;
  return x;
}

// The column of every block on row 11, in the order drawn; and every read-out.
struct Bar {
  std::vector<int> columns;
  std::vector<std::string> readouts;
};

Bar bar_of(const std::string& log) {
  Bar bar;
  std::size_t begin = 0;
  while (begin < log.size()) {
    const std::size_t end = log.find('\n', begin);
    const std::string line = log.substr(begin, end - begin);
    begin = end + 1;
    int row = 0;
    int col = 0;
    int used = 0;
    std::sscanf(line.c_str(), "%d %d %n", &row, &col, &used);
    const std::string text = line.substr(static_cast<std::size_t>(used));
    if (row == 11 && text == kBlock) {
      bar.columns.push_back(col);
    } else if (row == 8 && col == 41) {
      bar.readouts.push_back(text);
    } else {
      ADD_FAILURE() << "unexpected screen text: " << line;
    }
  }
  return bar;
}

class Optimiser : public ::testing::Test {
 protected:
  void SetUp() override {
    start_problem_state();
    OPT.H1 = 0.1f;
    OPT.RED = 0.5f;
    OPT.EPS = 0.06f;  // one stage: HR 0.1 -> 0.05
    OPT.LIM = 1;
    OPT.LIM1 = 1;
    OPT.OPTREG = 1;
    g_calls.clear();
    g_value = script({}, 0.5f);
    screen_ = std::make_unique<RecordingScreen>();
  }

  // Sections with these lengths (mm) and impedances (ohm); R2 = 100 ohm.
  static void sections(std::vector<real> par, std::vector<real> dpar) {
    COMMQQ.IMAX = static_cast<std::int32_t>(par.size());
    for (std::size_t i = 0; i < par.size(); ++i) {
      OPT1.PAR(static_cast<int>(i) + 1) = par[i];
      OPT1.DPAR(static_cast<int>(i) + 1) = dpar[i];
    }
    CLF.R2 = 100;
    OPT1.DPAR(COMMQQ.IMAX + 1) = CLF.R2;
  }

  RecordingScreen& screen() { return *screen_; }

 private:
  std::unique_ptr<RecordingScreen> screen_;
};

struct ModeCase {
  const char* name;
  std::int32_t optreg;
  std::array<real, 2> maska;
  std::array<real, 2> dmaska;
  std::array<bool, 4> varies;  // PAR(1), PAR(2), DPAR(1), DPAR(2)
};

// Every trial ties with the best value and is accepted, so each batch is
// drawn around the last trial of the batch before; the deviates are taken in
// the order PAR(1), PAR(2), DPAR(1), DPAR(2), skipping what does not vary.
TEST_F(Optimiser, ModesAndMasksChooseWhichParametersDraw) {
  const ModeCase cases[] = {
      {"all (4), masks ignored", 4, {0, 0}, {0, 0}, {true, true, true, true}},
      {"all (-1)", -1, {1, 0}, {0, 1}, {true, true, true, true}},
      {"lengths (1)", 1, {0, 0}, {0, 0}, {true, true, false, false}},
      {"impedances (2)", 2, {1, 1}, {0, 0}, {false, false, true, true}},
      {"masks (3): PAR(2), DPAR(1)", 3, {0, -1}, {-0.5f, 0}, {false, true, true, false}},
      {"masks (3): PAR(1), PAR(2), DPAR(2)", 3, {1, 0.25f}, {0, 1e-30f}, {true, true, false, true}},
      {"masks (3) all 0", 3, {0, 0}, {0, 0}, {false, false, false, false}},
  };
  for (const ModeCase& c : cases) {
    SCOPED_TRACE(c.name);
    SetUp();
    sections({10, 20}, {40, 60});
    OPT.OPTREG = c.optreg;
    OPT.LIM = 3;
    OPT.LIM1 = 2;
    for (int i = 0; i < 2; ++i) {
      OPT1.MASKA(i + 1) = c.maska[i];
      OPT1.DMASKA(i + 1) = c.dmaska[i];
    }
    // The rules the check's warnings apply to say the same as the draws.
    EXPECT_EQ(search_varies_length(1), c.varies[0]);
    EXPECT_EQ(search_varies_length(2), c.varies[1]);
    EXPECT_EQ(search_varies_impedance(1), c.varies[2]);
    EXPECT_EQ(search_varies_impedance(2), c.varies[3]);
    const std::array<real, 4> start = {10, 20, 40, 60};
    FFMK(screen(), scripted_objective);

    ASSERT_EQ(g_calls.size(), 1u + 2 * 3);
    std::array<real, 4> centre = start;
    std::array<real, 4> point = start;
    real S = 0.5f;
    for (int batch = 0; batch < 2; ++batch) {
      for (int k = 0; k < 3; ++k) {
        const Call& call = g_calls[1 + 3 * batch + k];
        for (int p = 0; p < 4; ++p) {
          if (!c.varies[p]) continue;
          S = next_generator_state(S);
          point[p] = expected_trial(centre[p], start[p], p < 2, 0.1f, generator_deviate(S));
        }
        SCOPED_TRACE("trial " + std::to_string(3 * batch + k + 1));
        EXPECT_EQ(call.par(1), point[0]);
        EXPECT_EQ(call.par(2), point[1]);
        EXPECT_EQ(call.dpar(1), point[2]);
        EXPECT_EQ(call.dpar(2), point[3]);
        EXPECT_EQ(call.dpar(3), 100.0f);
        EXPECT_EQ(call.threshold, 0.5f);
      }
      centre = point;
    }
    // The best point is the last tie; what does not vary is returned as it came.
    expect_point(point[0], point[1], point[2], point[3]);
    EXPECT_EQ(OPT1.DPAR(3), 100.0f);
    for (int p = 0; p < 4; ++p) {
      if (c.varies[p]) {
        EXPECT_NE(point[p], start[p]) << p;
      }
    }
  }
}

// With every mask 0 each trial evaluates the starting point again; the
// objective's early stop makes it tie with the best value exactly.
TEST_F(Optimiser, NoMaskedParameterEvaluatesTheStartAgainAndReturnsIt) {
  sections({30, 30}, {60, 85});
  CLF.R1 = 50;
  CLF.FMIN = 1000;
  CLF.FMAX = 3000;
  CLF.DIAM1 = 7;
  OPT.OPTREG = 3;
  OPT.EPS = 0.001f;
  OPT.LIM = 5;
  OPT.LIM1 = 2;
  FFMK(screen(), recording_celf);

  ASSERT_EQ(g_calls.size(), 1u + 7 * 2 * 5);
  const real start_value = g_calls[0].result;
  EXPECT_EQ(g_calls[0].threshold, 100.0f);
  EXPECT_GT(start_value, 0.0f);
  for (std::size_t n = 1; n < g_calls.size(); ++n) {
    SCOPED_TRACE(n);
    const Call& call = g_calls[n];
    EXPECT_EQ(call.par(1), 30.0f);
    EXPECT_EQ(call.par(2), 30.0f);
    EXPECT_EQ(call.dpar(1), 60.0f);
    EXPECT_EQ(call.dpar(2), 85.0f);
    EXPECT_EQ(call.threshold, start_value);
    EXPECT_EQ(call.result, start_value);
  }
  expect_point(30.0f, 30.0f, 60.0f, 85.0f);
}

struct AcceptCase {
  const char* name;
  std::array<real, 3> first_batch;  // objective of its three trials
  int centre;                       // trial (0..2) that becomes the next centre; -1: the start
};

// All three trials of a batch are drawn around the same centre, whatever is
// accepted on the way; a tie is accepted and moves the best point.
TEST_F(Optimiser, TiesAreAcceptedAndTheCentreMovesAtTheEndOfTheBatch) {
  const AcceptCase cases[] = {
      {"three ties: the last is the centre", {0.5f, 0.5f, 0.5f}, 2},
      {"better, then worse", {0.4f, 0.9f, 0.6f}, 0},
      {"better, then a tie with it", {0.4f, 0.4f, 0.9f}, 1},
      {"all worse", {0.6f, 0.7f, 0.8f}, -1},
  };
  for (const AcceptCase& c : cases) {
    SCOPED_TRACE(c.name);
    SetUp();
    sections({10}, {50});
    OPT.LIM = 3;
    OPT.LIM1 = 2;
    g_value = script({0.5f, c.first_batch[0], c.first_batch[1], c.first_batch[2]}, 0.9f);
    FFMK(screen(), scripted_objective);
    ASSERT_EQ(g_calls.size(), 7u);

    real S = 0.5f;
    std::array<real, 3> first{};
    for (int k = 0; k < 3; ++k) {
      S = next_generator_state(S);
      first[k] = expected_trial(10, 10, true, 0.1f, generator_deviate(S));
      EXPECT_EQ(g_calls[1 + k].par(1), first[k]) << "trial " << k + 1;
    }
    const real centre = c.centre < 0 ? 10.0f : first[c.centre];
    for (int k = 0; k < 3; ++k) {
      S = next_generator_state(S);
      EXPECT_EQ(g_calls[4 + k].par(1), expected_trial(centre, 10, true, 0.1f, generator_deviate(S)))
          << "trial " << k + 4;
    }
    real best = 0.5f;
    for (std::size_t n = 1; n < g_calls.size(); ++n) {
      EXPECT_EQ(g_calls[n].threshold, best) << "call " << n;
      if (g_calls[n].result <= best) best = g_calls[n].result;
    }
    EXPECT_EQ(OPT1.PAR(1), centre);
    EXPECT_EQ(OPT1.DPAR(1), 50.0f);
  }
}

// H1 = 10 throws most trials past the limits: at or above twice the start a
// value becomes twice the start, at or below the floor the floor. A start
// impedance of 2 ohm has its limit (4) below the floor, so every trial is 5;
// a start length of 0 gives every trial 1e-06 mm.
TEST_F(Optimiser, TrialsAreLimitedToTwiceTheStartAndFloored) {
  sections({0, 10}, {2, 50});
  OPT.OPTREG = 4;
  OPT.H1 = 10;
  OPT.EPS = 6;
  OPT.LIM = 20;
  g_value = script({0.5f}, 0.9f);
  FFMK(screen(), scripted_objective);
  ASSERT_EQ(g_calls.size(), 21u);

  int at_upper = 0;
  int at_floor = 0;
  real S = 0.5f;
  for (std::size_t n = 1; n < g_calls.size(); ++n) {
    SCOPED_TRACE("trial " + std::to_string(n));
    const Call& call = g_calls[n];
    std::array<real, 4> deviates{};
    for (real& d : deviates) {
      S = next_generator_state(S);
      d = generator_deviate(S);
    }
    EXPECT_EQ(call.par(1), 1e-06f);
    EXPECT_EQ(call.dpar(1), 5.0f);
    EXPECT_EQ(call.par(2), expected_trial(10, 10, true, 10, deviates[1]));
    EXPECT_EQ(call.dpar(2), expected_trial(50, 50, false, 10, deviates[3]));
    at_upper += (call.par(2) == 20.0f) + (call.dpar(2) == 100.0f);
    at_floor += (call.par(2) == 1e-06f) + (call.dpar(2) == 5.0f);
  }
  EXPECT_GT(at_upper, 0);
  EXPECT_GT(at_floor, 0);
  // Every trial was worse: the start comes back.
  expect_point(0.0f, 10.0f, 2.0f, 50.0f);
}

struct PlanCase {
  const char* name;
  float H1, RED, EPS;
  std::int32_t LIM, LIM1;
  std::int32_t NRED, LENN;
  int stages;
};

// The planned stages set the bar; the stages actually run set the number of
// objective calls (1 + stages * LIM1 * LIM) and of display calls
// (1 + stages * LENN + 1; no blocks after a stage when LENN <= 0).
TEST_F(Optimiser, StagePlanBarAndNumberOfCalls) {
  const PlanCase cases[] = {
      {"H1 0.1, RED 0.5, EPS 0.001", 0.1f, 0.5f, 0.001f, 3, 2, 7, 5, 7},
      {"H1 1, RED 0.9, EPS 1e-06", 1, 0.9f, 1e-06f, 1, 1, 132, 0, 132},
      {"EPS = H1", 0.1f, 0.5f, 0.1f, 2, 2, 1, 35, 1},
      {"EPS = H1 / RED^2: negative estimate", 0.25f, 0.5f, 1, 2, 1, -1, -35, 1},
      {"EPS above H1 / RED^2: negative estimate", 0.25f, 0.5f, 2, 1, 2, -2, -17, 1},
      {"negative H1 and EPS: one stage", -0.1f, 0.5f, -0.001f, 1, 1, 7, 5, 1},
      {"negative H1 and EPS, RED 2: seven stages", -0.001f, 2, -0.1f, 1, 1, 7, 5, 7},
  };
  for (const PlanCase& c : cases) {
    SCOPED_TRACE(c.name);
    SetUp();
    sections({10}, {50});
    OPT.H1 = c.H1;
    OPT.RED = c.RED;
    OPT.EPS = c.EPS;
    OPT.LIM = c.LIM;
    OPT.LIM1 = c.LIM1;

    const StagePlan plan = plan_stages(c.H1, c.RED, c.EPS);
    EXPECT_EQ(plan.NRED, c.NRED);
    EXPECT_EQ(plan.LENN, c.LENN);

    FFMK(screen(), scripted_objective);
    EXPECT_EQ(g_calls.size(), static_cast<std::size_t>(1 + c.stages * c.LIM1 * c.LIM));
    const int per_stage = c.LENN > 0 ? c.LENN : 0;
    std::vector<int> columns = {23};
    for (int col = 24; col < 24 + c.stages * per_stage; ++col) columns.push_back(col);
    columns.push_back(24 + c.stages * per_stage);
    const Bar bar = bar_of(screen().log());
    EXPECT_EQ(bar.columns, columns);
    EXPECT_EQ(bar.readouts, std::vector<std::string>(columns.size(), "3.000"));
  }
}

// LIM or LIM1 below 1: no trial at all, but the stages still run and fill the bar.
TEST_F(Optimiser, NoTrialsWhenLimOrLim1IsBelowOne) {
  const std::array<std::int32_t, 2> cases[] = {{0, 2}, {2, 0}, {-3, 1}, {1, -1}};
  for (const auto& [lim, lim1] : cases) {
    SCOPED_TRACE("LIM " + std::to_string(lim) + ", LIM1 " + std::to_string(lim1));
    SetUp();
    sections({10, 20}, {40, 60});
    OPT.OPTREG = 4;
    OPT.EPS = 0.001f;
    OPT.LIM = lim;
    OPT.LIM1 = lim1;
    FFMK(screen(), scripted_objective);
    EXPECT_EQ(g_calls.size(), 1u);
    const Bar bar = bar_of(screen().log());
    ASSERT_EQ(bar.columns.size(), 37u);
    EXPECT_EQ(bar.columns.front(), 23);
    EXPECT_EQ(bar.columns.back(), 59);
    expect_point(10.0f, 20.0f, 40.0f, 60.0f);
  }
}

// Every display call of one search: the block at row 11 and the read-out of
// the best value at that moment at row 8, column 41.
TEST_F(Optimiser, EveryDisplayCallOfASearch) {
  sections({10}, {50});
  OPT.EPS = 0.001f;
  // The start, then one trial per stage; 0.6 and 0.1 are worse than the best.
  g_value = script({0.8f, 0.5f, 0.6f, 0.2f, 0.2f, 0, 0.1f, 0}, 0.9f);
  FFMK(screen(), scripted_objective);

  const char* after_stage[] = {"3.000", "3.000", "1.500", "1.500", "1.000", "1.000", "1.000"};
  std::string expected = "11 23 " + kBlock + "\n8 41 9.000\n";
  int col = 24;
  for (const char* readout : after_stage) {
    for (int j = 0; j < 5; ++j, ++col) {
      expected += "11 " + std::to_string(col) + " " + kBlock + "\n8 41 " + readout + "\n";
    }
  }
  expected += "11 59 " + kBlock + "\n8 41 1.000\n";
  EXPECT_EQ(screen().log(), expected);
}

struct StopCase {
  const char* name;
  real start;  // objective of the starting point
  real trial;  // objective of the first trial
  bool stops;
};

// Only a trial above 100 ends the run; exactly 100, and a starting point
// above 100, do not.
TEST_F(Optimiser, StopsOnlyOnATrialAbove100) {
  const StopCase cases[] = {
      {"trial exactly 100", 0.5f, 100, false},
      {"trial just above 100", 0.5f, std::nextafter(100.0f, 200.0f), true},
      {"trial 1e30", 0.5f, 1e30f, true},
      {"start above 100", 150, 50, false},
  };
  for (const StopCase& c : cases) {
    SCOPED_TRACE(c.name);
    SetUp();
    sections({10}, {50});
    OPT.LIM = 2;
    g_value = script({c.start, c.trial}, 0.9f);
    if (c.stops) {
      EXPECT_THROW(FFMK(screen(), scripted_objective), OptimiserStop);
      EXPECT_EQ(g_calls.size(), 2u);
      EXPECT_EQ(bar_of(screen().log()).columns, std::vector<int>{23});
    } else {
      FFMK(screen(), scripted_objective);
      EXPECT_EQ(g_calls.size(), 3u);
      EXPECT_EQ(bar_of(screen().log()).columns.size(), 37u);
    }
  }
}

TEST(OptimiserStopReport, WritesTheStopLineToStandardOutput) {
  std::FILE* out = std::tmpfile();
  std::FILE* err = std::tmpfile();
  ASSERT_NE(out, nullptr);
  ASSERT_NE(err, nullptr);
  EXPECT_EQ(OptimiserStop().report(out, err), 0);
  auto content = [](std::FILE* f) {
    std::rewind(f);
    std::string text;
    for (int ch; (ch = std::fgetc(f)) != EOF;) text += static_cast<char>(ch);
    std::fclose(f);
    return text;
  };
  EXPECT_EQ(content(out), "Stop - Program terminated.\r\n");
  EXPECT_EQ(content(err), "");
}

struct BestOfOneCase {
  const char* name;
  float EPS;
  std::int32_t LIM;
  std::vector<real> values;      // objective by call
  std::vector<real> thresholds;  // what each call receives
  std::size_t accepted;          // the call whose point is returned
};

// A best value of exactly 1 becomes 0.99 at the next display call, and from
// then on a trial needs 0.99 or less.
TEST_F(Optimiser, BestValueOfExactlyOneBecomes099AtADisplayCall) {
  const BestOfOneCase cases[] = {
      {"at the start", 0.06f, 2, {1, 1, 0.99f}, {100, 0.99f, 0.99f}, 2},
      {"after the first stage", 0.03f, 1, {1.5f, 1, 1}, {100, 1.5f, 0.99f}, 1},
  };
  for (const BestOfOneCase& c : cases) {
    SCOPED_TRACE(c.name);
    SetUp();
    sections({10}, {50});
    OPT.EPS = c.EPS;
    OPT.LIM = c.LIM;
    g_value = script(c.values, 2);
    FFMK(screen(), scripted_objective);
    ASSERT_EQ(g_calls.size(), c.values.size());
    for (std::size_t n = 0; n < g_calls.size(); ++n) {
      EXPECT_EQ(g_calls[n].threshold, c.thresholds[n]) << "call " << n;
    }
    EXPECT_EQ(OPT1.PAR(1), g_calls[c.accepted].par(1));
    EXPECT_NE(OPT1.PAR(1), 10.0f);
    for (const std::string& readout : bar_of(screen().log()).readouts) EXPECT_EQ(readout, "*****");
  }
}

struct RejectCase {
  const char* name;
  float H1, RED, EPS;
};

const RejectCase kRejected[] = {
    {"H1 = 0", 0, 0.5f, 0.001f},
    {"EPS = 0", 0.1f, 0.5f, 0},
    {"EPS / H1 < 0", 0.1f, 0.5f, -0.001f},
    {"EPS / H1 < 0, negative H1", -0.1f, 0.5f, 0.001f},
    {"RED = 0", 0.1f, 0, 0.001f},
    {"RED < 0", 0.1f, -0.5f, 0.001f},
    {"RED = 1", 0.1f, 1, 0.001f},
    {"estimate 0: EPS = 2 H1", 0.1f, 0.5f, 0.2f},
    {"estimate 0: H1 < EPS < H1 / RED^2", 0.1f, 0.5f, 0.3f},
    {"RED > 1 and EPS < H1: never ends", 0.1f, 2, 0.001f},
    {"RED so close to 1 that HR never changes", 1e-40f, 0.99999994f, 1e-41f},
    {"negative H1 and EPS: HR runs into -0", -0.001f, 0.5f, -0.1f},
    {"estimate beyond a 32-bit integer", 1e38f, 0.99999994f, 1e-38f},
};

// Unusable control values are rejected with a one-line message before the
// search evaluates or shows anything.
TEST_F(Optimiser, UnusableControlValuesAreRejected) {
  for (const RejectCase& c : kRejected) {
    SCOPED_TRACE(c.name);
    SetUp();
    sections({10}, {50});
    OPT.H1 = c.H1;
    OPT.RED = c.RED;
    OPT.EPS = c.EPS;
    try {
      plan_stages(c.H1, c.RED, c.EPS);
      ADD_FAILURE() << "plan_stages accepted it";
    } catch (const UnusableControlValues& e) {
      const std::string message = e.what();
      EXPECT_FALSE(message.empty());
      EXPECT_EQ(message.find_first_of("\r\n"), std::string::npos) << message;
    }
    EXPECT_THROW(FFMK(screen(), scripted_objective), UnusableControlValues);
    EXPECT_TRUE(g_calls.empty());
    EXPECT_EQ(screen().log(), "");
    EXPECT_EQ(OPT1.PAR(1), 10.0f);
  }
}

// Through the program: one line on the standard error, status 1, nothing on
// the standard output and no report.
TEST(OptimiserControlValues, RejectionEndsTheProgramWithOneLine) {
  const char* records[] = {"0 0.5 0.001 15 2", "0.1 1 0.001 15 2", "0.1 2 0.001 15 2",
                           "0.1 0.5 0.3 15 2", "0.1 0 0.001 15 2"};
  for (const char* record : records) {
    SCOPED_TRACE(record);
    const std::string problem = std::string("1 1500 2500\n") + record +
                                "\n75 50 2 2 16\n1500\n2500\n30 1\n68 1\n0\n30 1\n55 1\n0\n";
    const testing::RunResult run = testing::run_tran_with(problem);
    EXPECT_EQ(run.status, 1);
    EXPECT_EQ(run.out, "");
    ASSERT_GE(run.err.size(), 3u);
    EXPECT_EQ(run.err.substr(run.err.size() - 2), "\r\n");
    EXPECT_EQ(run.err.find('\n'), run.err.size() - 1) << run.err;
    EXPECT_FALSE(run.report.has_value());
  }
}

// The message names the problem file, the values and the reason.
TEST(OptimiserControlValues, RejectionNamesTheFileTheValuesAndTheReason) {
  const struct {
    const char* record;
    const char* err;
  } cases[] = {
      {"0 0.5 0.001 15 2",
       "tran.dat: H1 = 0, RED = 0.5, EPS = 0.001: the number of stages ln(EPS/H1)/ln(RED) + 1 "
       "is undefined\r\n"},
      {"0.1 2 0.001 15 2",
       "tran.dat: H1 = 0.1, RED = 2, EPS = 0.001: the step size never falls "
       "to EPS\r\n"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.record);
    const std::string problem =
        std::string("1 1500 2500\n") + c.record + "\n75 50 1 1 16\n1500\n30 1\n68 1\n0\n";
    const testing::InProcessRun run = testing::run_in_process(problem);
    EXPECT_EQ(run.status, 1);
    EXPECT_EQ(run.err, c.err);
    EXPECT_EQ(run.screen, "");
  }
}

}  // namespace
}  // namespace tran
