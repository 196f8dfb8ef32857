// Speed of the search: one full objective evaluation (classic and field
// model), one lookup of the field model's step capacitance, one draw of the
// generator, whole runs of the bundled optimisation problems, the design mode
// (--design) on each of them with either model, the design of the bundled N
// to 3.5 mm adapter (a part) and its yield design, and the tolerance analysis of nine sections
// (1000 samples over 1001 points).
//
//   build/bench/tran_bench                 all figures
//   build/bench/tran_bench --benchmark_filter=Run/heavy9
//   build/bench/tran_bench --benchmark_filter=Design/heavy9
//   build/bench/tran_bench --benchmark_filter=DesignGoal   (shortest, fewest, yield; wide9's
//   shortest)
//
// Each whole run is measured with the search on one thread and on one thread
// per processor; the processors are those the bench may run on, so
//
//   taskset -c 0-7 build/bench/tran_bench --benchmark_filter=Run/large9
//
// gives the figures for eight processors.
#include <benchmark/benchmark.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "cli/command_run.h"
#include "cli/program.h"
#include "display/text_screen.h"
#include "model/field/field_model.h"
#include "optim/celf.h"
#include "optim/ffmk.h"
#include "optim/random_generator.h"
#include "optim/search_threads.h"
#include "problem/problem_file.h"
#include "structure/circuit_model.h"
#include "structure/field_objective.h"
#include "structure/field_walk.h"
#include "structure/problem_state.h"
#include "tolerance/tolerance_analysis.h"

namespace {

namespace fs = std::filesystem;

// A nine-section 50 to 25 ohm transformer in 7 mm line, step capacitances on.
void set_up_nine_sections() {
  tran::start_problem_state();
  tran::COMMQQ.IMAX = 9;
  tran::CLF.R1 = 50;
  tran::CLF.R2 = 25;
  tran::CLF.DIAM1 = 7;
  tran::CLF.FMIN = 1000;
  tran::CLF.FMAX = 4000;
  for (int i = 1; i <= 9; ++i) {
    tran::OPT1.PAR(i) = 25;
    tran::OPT1.DPAR(i) = 50 - 2.5f * static_cast<float>(i);
  }
  tran::OPT1.DPAR(10) = 25;
}

// One objective evaluation over all six band points (threshold 100). Every
// length and impedance changes from one call to the next, as in a search that
// varies them all, so no value computed before can be taken again.
// Evaluations of `objective` on the nine sections, nudged at every call.
void evaluate_nudged_nine_sections(benchmark::State& state,
                                   const tran::SearchObjective& objective) {
  set_up_nine_sections();
  float F = 0;
  const float threshold = 100;
  int k = 0;
  for (auto _ : state) {
    const float nudge = 1 + 1e-4f * static_cast<float>(++k & 1023);
    for (int i = 1; i <= 9; ++i) {
      tran::OPT1.PAR(i) = 25 * nudge;
      tran::OPT1.DPAR(i) = (50 - 2.5f * static_cast<float>(i)) * nudge;
    }
    objective(F, threshold);
    benchmark::DoNotOptimize(F);
  }
  state.counters["evaluations/s"] =
      benchmark::Counter(static_cast<double>(state.iterations()), benchmark::Counter::kIsRate);
}

void BM_CelfFullNineSections(benchmark::State& state) {
  evaluate_nudged_nine_sections(state, tran::SearchObjective::celf());
}
BENCHMARK(BM_CelfFullNineSections);

// One lookup of the field model's step capacitance table, at steps that
// change from one call to the next.
void BM_FieldStepCapacitance(benchmark::State& state) {
  double z = 5;
  for (auto _ : state) {
    z = z < 190 ? z + 0.37 : 5;
    benchmark::DoNotOptimize(tran::field::step_capacitance(z, 205 - z, 7));
  }
}
BENCHMARK(BM_FieldStepCapacitance);

// One objective evaluation of the field model, as BM_CelfFullNineSections.
void BM_FieldObjectiveNineSections(benchmark::State& state) {
  evaluate_nudged_nine_sections(state,
                                tran::SearchObjective(std::make_shared<tran::FieldObjective>()));
}
BENCHMARK(BM_FieldObjectiveNineSections);

// The nine sections' band in 1001 points, 3 MHz apart.
std::vector<float> nine_sections_band() {
  std::vector<float> F;
  F.reserve(1001);
  for (int k = 0; k < 1001; ++k) F.push_back(1000 + 3.0f * static_cast<float>(k));
  return F;
}

// The tolerance analysis of the nine sections over 1001 band points: 1000
// samples with every length, inner diameter and the outer diameter varied,
// on `threads` threads (0: one per processor).
void BM_Tolerance(benchmark::State& state, tran::ModelKind model, int threads) {
  set_up_nine_sections();
  const tran::Structure nominal = tran::problem_structure();
  const std::vector<float> F = nine_sections_band();
  tran::ToleranceRequest request;
  request.tolerance = {0.02, 0.02, 0.02};
  const int count = threads > 0 ? threads : tran::processor_threads();
  for (auto _ : state) {
    const auto a = tran::analyse_tolerances(nominal, model, F, request, count, false);
    benchmark::DoNotOptimize(a.p50);
  }
  state.counters["samples/s"] = benchmark::Counter(
      static_cast<double>(state.iterations() * request.samples), benchmark::Counter::kIsRate);
}
BENCHMARK_CAPTURE(BM_Tolerance, classic_one_thread, tran::ModelKind::classic, 1)
    ->Unit(benchmark::kMillisecond)
    ->UseRealTime();
BENCHMARK_CAPTURE(BM_Tolerance, classic_all_processors, tran::ModelKind::classic, 0)
    ->Unit(benchmark::kMillisecond)
    ->UseRealTime();
BENCHMARK_CAPTURE(BM_Tolerance, field_one_thread, tran::ModelKind::field, 1)
    ->Unit(benchmark::kMillisecond)
    ->UseRealTime();
BENCHMARK_CAPTURE(BM_Tolerance, field_all_processors, tran::ModelKind::field, 0)
    ->Unit(benchmark::kMillisecond)
    ->UseRealTime();
// The tolerance analysis of a nine-section part over 1001 points of 0.1-18
// GHz: N to 3.5 mm, beads of PTFE, Rexolite and PTFE, bores of 7, 5 and 3.5
// mm; 1000 samples with every length, inner diameter and bore varied.
void BM_PartTolerance(benchmark::State& state, int threads) {
  tran::Structure s{50, 7, 9, {}, {}};
  const double lengths[] = {3, 4, 4, 3, 4, 4, 2, 4, 4};
  const double impedances[] = {50, 55, 52, 50, 50, 48, 50, 50, 51, 50};
  for (int i = 1; i <= 9; ++i) s.PAR(i) = static_cast<tran::real>(lengths[i - 1]);
  for (int i = 1; i <= 10; ++i) s.DPAR(i) = static_cast<tran::real>(impedances[i - 1]);
  tran::ModelSetup setup;
  setup.geometry.line[1].filling = setup.geometry.line[7].filling = {2.08, 4e-4};
  setup.geometry.line[4].filling = {2.54, 4.8e-4};
  for (std::size_t i = 5; i <= 10; ++i) setup.geometry.line[i].outer = i < 8 ? 5 : 3.5;
  std::vector<float> F;
  F.reserve(1001);
  for (int k = 0; k <= 1000; ++k) F.push_back(100 + 17.9f * static_cast<float>(k));
  tran::ToleranceRequest request;
  request.tolerance = {0.02, 0.02, 0.02};
  const int count = threads > 0 ? threads : tran::processor_threads();
  for (auto _ : state) {
    const auto a =
        tran::analyse_tolerances(s, tran::ModelKind::field, F, request, count, false, {}, setup);
    benchmark::DoNotOptimize(a.p50);
  }
}
BENCHMARK_CAPTURE(BM_PartTolerance, one_thread, 1)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK_CAPTURE(BM_PartTolerance, all_processors, 0)
    ->Unit(benchmark::kMillisecond)
    ->UseRealTime();
// The samples' part of the above alone: 1000 walks of the nine sections over
// the 1001 band points in the sampling arithmetic, every length nudged from
// one walk to the next.
void BM_ToleranceSamples(benchmark::State& state) {
  set_up_nine_sections();
  tran::Structure s = tran::problem_structure();
  const std::vector<float> F = nine_sections_band();
  std::vector<float> S11(F.size());
  const auto sampling =
      tran::make_band_reflection(tran::ModelKind::classic, tran::Arithmetic::sampling);
  for (auto _ : state) {
    for (int m = 0; m < 1000; ++m) {
      for (int i = 1; i <= 9; ++i) s.PAR(i) = 25 + 0.001f * static_cast<float>(m % 7);
      sampling->reflections(s, F, S11);
      benchmark::DoNotOptimize(S11.data());
    }
  }
}
BENCHMARK(BM_ToleranceSamples)->Unit(benchmark::kMillisecond)->UseRealTime();
// The same with the conductor loss of copper.
void BM_FieldObjectiveNineSectionsWithLoss(benchmark::State& state) {
  evaluate_nudged_nine_sections(
      state, tran::SearchObjective(std::make_shared<tran::FieldObjective>(5.8e7)));
}
BENCHMARK(BM_FieldObjectiveNineSectionsWithLoss);

// A nine-section part in a 7 mm line: a PTFE bead at each end (the pin
// undercut to 50 ohm in it), a bore step to 3.5 mm in the middle, inner
// steps between; a 1001-point analysis of 0.1-18 GHz through the model,
// every junction solved (mode matching, kept per distinct junction) in each
// iteration, with a fresh model instance.
void BM_PartAnalysis1001(benchmark::State& state) {
  tran::Structure s{50, 7, 9, {}, {}};
  const double lengths[] = {4, 3, 3, 3, 1, 3, 3, 3, 4};
  const double impedances[] = {50, 60, 70, 60, 50, 60, 70, 60, 50, 50};
  for (int i = 1; i <= 9; ++i) s.PAR(i) = static_cast<tran::real>(lengths[i - 1]);
  for (int i = 1; i <= 10; ++i) s.DPAR(i) = static_cast<tran::real>(impedances[i - 1]);
  tran::ModelSetup setup;
  setup.geometry.line[1].filling = setup.geometry.line[9].filling = {2.05, 2e-4};
  for (int i = 5; i <= 10; ++i) setup.geometry.line[static_cast<std::size_t>(i)].outer = 3.5;
  for (auto _ : state) {
    const std::unique_ptr<tran::CircuitModel> model =
        tran::make_circuit_model(tran::ModelKind::field, setup);
    double sum = 0;
    for (int k = 0; k <= 1000; ++k)
      sum += model->response(s, static_cast<tran::real>(100 + 17.9 * k)).S11.re;
    benchmark::DoNotOptimize(sum);
  }
}
BENCHMARK(BM_PartAnalysis1001)->Unit(benchmark::kMillisecond);

void BM_GeneratorDraw(benchmark::State& state) {
  tran::RandomGenerator generator;
  for (auto _ : state) benchmark::DoNotOptimize(generator.draw());
}
BENCHMARK(BM_GeneratorDraw);

// A whole run of the program on a problem folder: read, search, report; the
// search on `threads` threads (0: one per processor).
void BM_Run(benchmark::State& state, const fs::path& problem, long trials, int threads) {
  const int count = threads > 0 ? threads : tran::processor_threads();
  const fs::path work = fs::temp_directory_path() / ("tran-bench-" + std::to_string(::getpid()));
  fs::create_directories(work);
  fs::copy_file(problem / "tran.dat", work / "tran.dat", fs::copy_options::overwrite_existing);
  const fs::path home = fs::current_path();
  fs::current_path(work);
  std::FILE* sink = std::fopen("/dev/null", "w");
  tran::NoScreen screen;
  for (auto _ : state) {
    if (tran::run_and_report(screen, sink, sink, count) != 0) state.SkipWithError("run failed");
  }
  std::fclose(sink);
  fs::current_path(home);
  fs::remove_all(work);
  state.counters["trials/s"] = benchmark::Counter(static_cast<double>(state.iterations() * trials),
                                                  benchmark::Counter::kIsRate);
}

// A whole run with --design (read, design, report) and the options `args`
// (--design[=GOAL], the model, ...) on `threads` threads (0: one per
// processor).
void BM_Design(benchmark::State& state, const fs::path& problem,
               const std::vector<std::string>& args, int threads, const char* file = "tran.dat") {
  // The run reads its threads from the environment, as the program does.
  if (threads > 0) {
    ::setenv("TRAN_THREADS", std::to_string(threads).c_str(), 1);
  } else {
    ::unsetenv("TRAN_THREADS");
  }
  const fs::path work =
      fs::temp_directory_path() / ("tran-bench-design-" + std::to_string(::getpid()));
  fs::create_directories(work);
  fs::copy_file(problem / file, work / file, fs::copy_options::overwrite_existing);
  const fs::path home = fs::current_path();
  fs::current_path(work);
  std::FILE* sink = std::fopen("/dev/null", "w");
  tran::NoScreen screen;
  const std::vector<std::string_view> views(args.begin(), args.end());
  for (auto _ : state) {
    // A goal not met ends with 1 and is still a whole design.
    if (tran::run_command_line(views, screen, false, sink, sink) > 1) {
      state.SkipWithError("design failed");
    }
  }
  std::fclose(sink);
  ::unsetenv("TRAN_THREADS");
  fs::current_path(home);
  fs::remove_all(work);
}

// The number of trials of a problem: its stages times LIM1 times LIM.
long trials_of(const fs::path& problem) {
  std::ifstream in(problem / "tran.dat", std::ios::binary);
  const std::string text((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  tran::reset_problem_state();
  tran::read_problem_text(text);
  long stages = 0;
  float hr = tran::OPT.H1;
  do {
    ++stages;
    hr = static_cast<float>(static_cast<long double>(tran::OPT.RED) * hr);
  } while (tran::OPT.EPS < hr && stages < 1000000);
  return stages * tran::OPT.LIM1 * tran::OPT.LIM;
}

void register_runs() {
  const fs::path root = TRAN_SOURCE_DIR;
  if (TRAN_HAVE_DESIGN) {
    // The bundled N to 3.5 mm adapter (a bead, two bore steps) designed for
    // 0.1-18 GHz on one processor: every junction by mode matching.
    benchmark::RegisterBenchmark("DesignPart/n-to-3.5mm-adapter/one_thread",
                                 [root](benchmark::State& s) {
                                   BM_Design(s, root / "examples/n-to-3.5mm-adapter",
                                             {"--part", "part.toml", "--design"}, 1, "part.toml");
                                 })
        ->Unit(benchmark::kMillisecond)
        ->UseRealTime();
    // Its highest yield at 34 dB of the analysis's samples machined to
    // +-0.02 mm, on all processors: every candidate's sampling basis solves
    // its junctions anew.
    benchmark::RegisterBenchmark("DesignGoal/n-to-3.5mm-adapter/yield/all_processors",
                                 [root](benchmark::State& s) {
                                   BM_Design(s, root / "examples/n-to-3.5mm-adapter",
                                             {"--part", "part.toml", "--design=yield",
                                              "--tolerance", "0.02,0.02", "--goal", "34"},
                                             0, "part.toml");
                                 })
        ->Unit(benchmark::kMillisecond)
        ->UseRealTime();
  }
  std::vector<fs::path> problems;
  for (const char* dir : {"examples", "bench/problems"}) {
    for (const auto& entry : fs::directory_iterator(root / dir)) {
      if (fs::exists(entry.path() / "tran.dat")) problems.push_back(entry.path());
    }
  }
  for (const auto& problem : problems) {
    const long trials = trials_of(problem);
    if (tran::OPT.OPTREG == 0) continue;
    for (const char* model : {"classic", "field"}) {
      if (!TRAN_HAVE_DESIGN) break;  // tran is built without --design
      const std::string name = "Design/" + problem.filename().string() + "/" + model;
      benchmark::RegisterBenchmark(name.c_str(), [problem, model](benchmark::State& s) {
        BM_Design(s, problem, {"--design", "--model", model}, 1);
      })->Unit(benchmark::kMillisecond);
    }
    std::vector<std::pair<std::string, std::vector<std::string>>> goals;
    if (problem.filename() == "heavy9") {
      // The goals on the nine sections (minimax 55.72 dB): the shortest part
      // and the fewest sections meeting 40 dB on one processor, and the
      // highest yield at 33 dB of 1000 samples machined to +-0.02 mm on all.
      goals = {{"shortest", {"--design=shortest", "--goal", "40"}},
               {"fewest", {"--design=fewest", "--goal", "40"}},
               {"yield", {"--design=yield", "--goal", "33", "--tolerance", "0.02,0.02"}}};
    } else if (problem.filename() == "wide9") {
      // Nine sections 50 to 150 ohm over 2-18 GHz without step capacitances:
      // the shortest part meeting 15 dB (35.22 mm), with the many maxima of
      // a wide band.
      goals = {{"shortest", {"--design=shortest", "--goal", "15"}}};
    }
    if (TRAN_HAVE_DESIGN && !goals.empty()) {
      // Named, not bound: clang 14 captures no structured binding.
      for (const auto& entry : goals) {
        const std::string& goal = entry.first;
        const std::vector<std::string>& args = entry.second;
        const int threads = goal == "yield" ? 0 : 1;
        const std::string name = "DesignGoal/" + problem.filename().string() + "/" + goal +
                                 (threads == 1 ? "/one_thread" : "/all_processors");
        benchmark::RegisterBenchmark(
            name.c_str(),
            [problem, args, threads](benchmark::State& s) { BM_Design(s, problem, args, threads); })
            ->Unit(benchmark::kMillisecond)
            ->UseRealTime();
      }
    }
    for (const int threads : {1, 0}) {
      const std::string name =
          "Run/" + problem.filename().string() + (threads == 1 ? "/one_thread" : "/all_processors");
      benchmark::RegisterBenchmark(name.c_str(), [problem, trials, threads](benchmark::State& s) {
        BM_Run(s, problem, trials, threads);
      })->Unit(benchmark::kMillisecond);
    }
  }
}

}  // namespace

int main(int argc, char** argv) {
  register_runs();
  benchmark::Initialize(&argc, argv);
  if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 1;
  benchmark::RunSpecifiedBenchmarks();
  benchmark::Shutdown();
  return 0;
}
