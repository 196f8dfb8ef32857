// The optimiser's pseudo-random generator: its fixed start, its period and the
// state 0 it has to step over, the agreement of the double and extended
// deviates over the whole usable stream and beyond, and the table of one
// period that the threads of a search draw from.
#include <gtest/gtest.h>

#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <thread>
#include <vector>

#include "display/text_screen.h"
#include "optim/ffmk.h"
#include "optim/generator_table.h"
#include "optim/random_generator.h"
#include "structure/problem_state.h"

namespace tran {
namespace {

float parse(const char* text) { return std::strtof(text, nullptr); }

std::uint32_t bits(float v) {
  std::uint32_t b;
  std::memcpy(&b, &v, sizeof b);
  return b;
}

// Every state is a multiple of 2^-22: the step 11 S + 3.141592 lands in
// [3.14, 14.15), where single precision spaces its values 2^-22, 2^-21 or
// 2^-20 apart. Stepping the integer k = S * 2^22 therefore needs no floating
// point at all: 11 k + m (m = 3.141592f * 2^22), rounded to the spacing of its
// binade with ties to even, modulo 2^22.
constexpr std::int64_t kOne = std::int64_t{1} << 22;

std::int64_t raw_step(std::int64_t k) {
  const std::int64_t m = static_cast<std::int64_t>(std::ldexp(3.141592f, 22));
  const std::int64_t n = 11 * k + m;
  const std::int64_t spacing = n < 4 * kOne ? 1 : n < 8 * kOne ? 2 : 4;
  std::int64_t q = n / spacing;
  const std::int64_t r = n % spacing;
  if (2 * r > spacing || (2 * r == spacing && q % 2 == 1)) ++q;
  return (q * spacing) % kOne;
}

float state_of(std::int64_t k) { return std::ldexp(static_cast<float>(k), -22); }

TEST(Generator, FirstFiveStatesAndDeviatesFromTheStartValue) {
  const char* states[] = {"0.641592", "0.19910431", "0.33173943", "0.7907257", "0.8395748"};
  const char* deviates[] = {"-2.6868758", "-0.45912707", "0.3716954", "-0.94716614", "-0.9689109"};
  RandomGenerator random;
  real S = 0.5f;
  for (int i = 0; i < 5; ++i) {
    SCOPED_TRACE(i + 1);
    S = next_generator_state(S);
    EXPECT_EQ(bits(S), bits(parse(states[i])));
    EXPECT_EQ(bits(generator_deviate(S)), bits(parse(deviates[i])));
    EXPECT_EQ(bits(random.draw()), bits(parse(deviates[i])));
    EXPECT_EQ(bits(random.state()), bits(S));
  }
  random = RandomGenerator();  // a generator starts at 0.5, whatever came before
  EXPECT_EQ(random.state(), 0.5f);
  EXPECT_EQ(bits(random.draw()), bits(parse(deviates[0])));
}

real g_first_trial_length = 0;

void record_first_trial(real& F, const real&) {
  static int calls = 0;
  if (++calls == 2) g_first_trial_length = OPT1.PAR(1);
  F = 0.5f;
}

TEST(Generator, FirstTrialLengthOfTheSearch) {
  start_problem_state();
  COMMQQ.IMAX = 1;
  OPT.H1 = 0.1f;
  OPT.RED = 0.5f;
  OPT.EPS = 0.001f;
  OPT.LIM = 1;
  OPT.LIM1 = 1;
  OPT.OPTREG = 1;
  OPT1.PAR(1) = 10;
  OPT1.DPAR(1) = 50;
  OPT1.DPAR(2) = 50;
  NoScreen screen;
  FFMK(screen, record_first_trial);
  EXPECT_EQ(bits(g_first_trial_length), bits(parse("7.313124")));
}

TEST(Generator, StateZeroOnDraw131072IsSteppedOver) {
  std::int64_t k = kOne / 2;  // 0.5
  real S = 0.5f;
  std::int64_t draw = 0;
  while (true) {
    k = raw_step(k);
    ++draw;
    if (k == 0) break;
    S = next_generator_state(S);
    if (bits(S) != bits(state_of(k))) {
      FAIL() << "state " << draw << ": " << S << " instead of " << state_of(k);
    }
  }
  EXPECT_EQ(draw, 131072);

  // From state 131,071 the plain step gives 0; the generator draws on from 0.
  const real after = next_generator_state(S);
  EXPECT_NE(after, 0.0f);
  EXPECT_EQ(bits(after), bits(state_of(raw_step(0))));
  EXPECT_EQ(bits(after), bits(3.141592f - 3));
}

// The deviate of a state in extended precision, the arithmetic of the rest
// of the program.
real generator_deviate_extended(real S) {
  static const xreal e9 = expl(9.0L);
  const xreal s = S;
  xreal cosine = 0, sine = 0;
  xcossin(e9 * s, cosine, sine);
  const real n = store(xsqrt(-2 * xlog(s)) * cosine);
  return store(2 * static_cast<xreal>(n) - 1);
}

// Counts the states in the next `draws` steps from S whose deviates differ
// between double and extended precision; S moves on.
struct Disagreement {
  std::int64_t count = 0;
  std::int64_t first = 0;
  real first_state = 0;
};

Disagreement compare_deviates(real& S, std::int64_t draws) {
  Disagreement d;
  for (std::int64_t i = 1; i <= draws; ++i) {
    S = next_generator_state(S);
    if (bits(generator_deviate(S)) != bits(generator_deviate_extended(S))) {
      if (d.count++ == 0) {
        d.first = i;
        d.first_state = S;
      }
    }
  }
  return d;
}

TEST(Generator, DoubleAndExtendedDeviatesAgreeBitForBit) {
  real S = 0.5f;
  const Disagreement usable = compare_deviates(S, 131071);
  EXPECT_EQ(usable.count, 0) << "first at draw " << usable.first << ", state "
                             << usable.first_state;
  const Disagreement beyond = compare_deviates(S, 200000);
  EXPECT_EQ(beyond.count, 0) << "first at draw 131071 + " << beyond.first << ", state "
                             << beyond.first_state;
}

// From 0.5, with the state 0 stepped over, the state is 0.5 again after
// 262,143 draws and at no draw before.
TEST(GeneratorTable, ThePeriodIs262143Draws) {
  real S = 0.5f;
  std::int64_t draws = 0;
  do {
    S = next_generator_state(S);
    ++draws;
  } while (S != 0.5f && draws <= 2 * GeneratorTable::kPeriod);
  EXPECT_EQ(draws, 262143);
  EXPECT_EQ(GeneratorTable::kPeriod, 262143);
}

// The built table of states is the generator's own stream.
TEST(GeneratorTable, StatesAreTheGeneratorsStates) {
  real S = 0.5f;
  for (std::int64_t n = 0; n < GeneratorTable::kPeriod; ++n) {
    S = next_generator_state(S);
    ASSERT_EQ(bits(GeneratorTable::state(n)), bits(S)) << "draw " << n + 1;
  }
}

// Every draw of two periods and a bit, taken from the table from the start,
// equals the generator's own draw; so do draws taken from the table from a
// later draw on, across the end of the period.
TEST(GeneratorTable, TableGivesTheGeneratorsDrawsOverTwoPeriods) {
  auto table = std::make_unique<GeneratorTable>();

  const std::int64_t draws = 2 * GeneratorTable::kPeriod + 1000;
  std::vector<real> direct(static_cast<std::size_t>(draws));
  RandomGenerator random;
  for (real& N1 : direct) N1 = random.draw();

  TableDraws from_start(*table, 0);
  std::int64_t differing = 0;
  for (std::int64_t n = 0; n < draws; ++n) {
    differing += bits(from_start()) != bits(direct[static_cast<std::size_t>(n)]);
  }
  EXPECT_EQ(differing, 0);

  for (const std::int64_t first : {std::int64_t{1}, GeneratorTable::kPeriod - 5,
                                   GeneratorTable::kPeriod, 2 * GeneratorTable::kPeriod - 1}) {
    SCOPED_TRACE(first);
    TableDraws later(*table, first);
    for (std::int64_t n = first; n < first + 900; ++n) {
      ASSERT_EQ(bits(later()), bits(direct[static_cast<std::size_t>(n)])) << "draw " << n;
    }
  }
}

// The deviates are computed by whichever thread asks first: threads asking
// for the same positions at once, in different orders, all get the
// generator's draws.
TEST(GeneratorTable, ThreadsAskingAtOnceGetTheSameDeviates) {
  auto table = std::make_unique<GeneratorTable>();
  constexpr std::int64_t kDraws = 20000;
  std::vector<real> direct(kDraws);
  RandomGenerator random;
  for (real& N1 : direct) N1 = random.draw();

  constexpr int kThreads = 4;
  std::vector<std::int64_t> differing(kThreads, 0);
  std::vector<std::thread> threads;
  threads.reserve(kThreads);
  for (int t = 0; t < kThreads; ++t) {
    threads.emplace_back([&, t] {
      for (std::int64_t i = 0; i < kDraws; ++i) {
        const std::int64_t n = t % 2 ? kDraws - 1 - i : (i * 7919 + t) % kDraws;
        differing[t] += bits(table->deviate(n)) != bits(direct[static_cast<std::size_t>(n)]);
      }
    });
  }
  for (auto& thread : threads) thread.join();
  for (int t = 0; t < kThreads; ++t) EXPECT_EQ(differing[t], 0) << "thread " << t;
}

}  // namespace
}  // namespace tran
