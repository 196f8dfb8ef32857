// The design of a part against an independent optimiser written here: a
// minimax by NLopt's derivative-free COBYLA (not the design's SLSQP, nor its
// physics: no gradients, no interpolated junctions), the worst |S11| as the
// bound t of one constraint per frequency of a dense grid, each |S11| from
// the field model's exact walk of the part (make_circuit_model with the
// part's geometry, made anew for each bore it tries), from a few random
// starts in a box of its own. The built program's --design must come within
// 0.1 dB of it on the same grid, never be worse than the part as drawn (nor,
// with an outer diameter free, than the design with it fixed), and say of
// its design the worst the walk gives it.
#include <gtest/gtest.h>
#include <nlopt.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <memory>
#include <ostream>
#include <random>
#include <string>
#include <vector>

#include "base/fault.h"
#include "model/field/coax_modes.h"
#include "part/part_file.h"
#include "structure/circuit_model.h"
#include "structure/problem_state.h"
#include "structure/structure.h"
#include "tests/support/test_support.h"

namespace tran::testing {
namespace {

// The grid the optimiser and the comparison judge by (MHz, edges included).
constexpr int kGridPoints = 61;

// Point k of the grid (MHz).
double band_frequency(int k) {
  const double fmin = CLF.FMIN, fmax = CLF.FMAX;
  return fmin + (fmax - fmin) * k / (kGridPoints - 1);
}

// The band's worst |S11| on the grid of the part in the problem state with
// the lengths PAR and impedances DPAR, by the model's walk.
double grid_worst(CircuitModel& model, const RealArray10& PAR, const RealArray10& DPAR) {
  Structure s = problem_structure();
  s.PAR = PAR;
  s.DPAR = DPAR;
  double worst = 0;
  for (int k = 0; k < kGridPoints; ++k) {
    const double f = band_frequency(k);
    worst = std::max(worst, static_cast<double>(xabs(model.response(s, static_cast<real>(f)).S11)));
  }
  return worst;
}

double db(double magnitude) { return -20 * std::log10(magnitude); }

// The optimiser's problem: the free lengths (mm), the logarithms of the
// free impedances (ohm) and the free outer diameters (mm) of a part, and the
// bound t on |S11| as the last variable.
enum class Free { length, impedance, outer };
struct Oracle {
  explicit Oracle(const PartProblem& part) : drawn(part) {}
  const PartProblem& drawn;
  std::vector<std::pair<Free, int>> vars;  // (what, section 1-based)
  std::unique_ptr<CircuitModel> model = make_circuit_model(ModelKind::field, {drawn.geometry});
  std::vector<double> frequencies;  // MHz
  Structure structure = problem_structure();

  void set(const double* x) {
    structure.PAR = drawn.problem.values.PAR;
    structure.DPAR = drawn.problem.values.DPAR;
    PartGeometry geometry = drawn.geometry;
    bool bores = false;
    for (std::size_t v = 0; v < vars.size(); ++v) {
      const auto [what, i] = vars[v];
      if (what == Free::length) {
        structure.PAR(i) = static_cast<real>(x[v]);
      } else if (what == Free::impedance) {
        structure.DPAR(i) = static_cast<real>(std::exp(x[v]));
      } else {
        geometry.line[static_cast<std::size_t>(i)].outer = x[v];
        bores = true;
      }
    }
    if (bores) model = make_circuit_model(ModelKind::field, {geometry});
  }
};

double bound_t(unsigned n, const double* x, double* grad, void*) {
  if (grad) return NAN;  // derivative-free only
  return x[n - 1];
}

// |S11|(f_k) - t <= 0 for every frequency of the grid.
void below_t(unsigned m, double* result, unsigned n, const double* x, double* grad, void* data) {
  auto& o = *static_cast<Oracle*>(data);
  if (grad) return;
  o.set(x);
  try {
    for (unsigned k = 0; k < m; ++k) {
      const auto s11 = static_cast<double>(
          xabs(o.model->response(o.structure, static_cast<real>(o.frequencies[k])).S11));
      result[k] = s11 - x[n - 1];
    }
  } catch (const Fault&) {
    // Bores that leave a junction no aperture: far outside.
    for (unsigned k = 0; k < m; ++k) result[k] = 10 - x[n - 1];
  }
}

// The oracle's best worst |S11| on the grid, from `random_starts` random
// points of the box (not the part as drawn, where the design starts) (lengths 0.3 to 10 mm,
// impedances 30 to 80 ohm: inside the design's default floors; bores 3.6 to
// 9 mm).
double oracle_worst(Oracle& o, int random_starts) {
  for (int k = 0; k < kGridPoints; ++k) {
    o.frequencies.push_back(band_frequency(k));
  }
  const auto nv = static_cast<unsigned>(o.vars.size() + 1);
  std::vector<double> lower, upper;
  for (const auto& [what, i] : o.vars) {
    lower.push_back(what == Free::length ? 0.3 : what == Free::outer ? 3.6 : std::log(30.0));
    upper.push_back(what == Free::length ? 10.0 : what == Free::outer ? 9.0 : std::log(80.0));
  }
  lower.push_back(0);
  upper.push_back(1);
  std::mt19937 random(26);
  double best = INFINITY;
  for (int start = 0; start < random_starts; ++start) {
    std::vector<double> x;
    for (std::size_t v = 0; v < o.vars.size(); ++v) {
      x.push_back(std::uniform_real_distribution<double>(lower[v], upper[v])(random));
    }
    x.push_back(1);
    {  // t starts at the start's worst
      o.set(x.data());
      std::vector<double> r(o.frequencies.size());
      below_t(static_cast<unsigned>(r.size()), r.data(), nv, x.data(), nullptr, &o);
      x.back() = 1 + *std::max_element(r.begin(), r.end());
    }
    nlopt_opt opt = nlopt_create(NLOPT_LN_COBYLA, nv);
    nlopt_set_min_objective(opt, bound_t, nullptr);
    const std::vector<double> tolerances(o.frequencies.size(), 1e-9);
    nlopt_add_inequality_mconstraint(opt, static_cast<unsigned>(o.frequencies.size()), below_t, &o,
                                     tolerances.data());
    nlopt_set_lower_bounds(opt, lower.data());
    nlopt_set_upper_bounds(opt, upper.data());
    nlopt_set_xtol_rel(opt, 1e-7);
    nlopt_set_maxeval(opt, 150);
    double t = 0;
    nlopt_optimize(opt, x.data(), &t);
    nlopt_destroy(opt);
    o.set(x.data());
    try {
      best = std::min(best, grid_worst(*o.model, o.structure.PAR, o.structure.DPAR));
    } catch (const Fault&) {
      // An end without an aperture is no result.
    }
  }
  return best;
}

// The return loss (dB) of a row of the summary's band table.
double row_db(const std::string& summary, const std::string& label) {
  const std::size_t at = summary.find(label);
  if (at == std::string::npos) {
    ADD_FAILURE() << "no row '" << label << "' in\n" << summary;
    return NAN;
  }
  double magnitude = 0, loss = 0;
  std::sscanf(summary.c_str() + at + label.size(), "%lf %lf", &magnitude, &loss);
  return loss;
}

struct Case {
  const char* name;
  const char* part;
  int random_starts;  // of the oracle
  // The same part with its outer diameters fixed, or none.
  const char* fixed_outer = nullptr;
  // A design of several seconds, some hundred times as long under the
  // sanitizers (beyond a test's time there): run without them only. The
  // sanitizers meet the same code in the smaller parts with a free bore.
  bool heavy = false;
};

// Whether the build checks addresses (the sanitizer build).
#if defined(__SANITIZE_ADDRESS__)
constexpr bool kSanitized = true;
#elif defined(__has_feature)
#if __has_feature(address_sanitizer)
constexpr bool kSanitized = true;
#else
constexpr bool kSanitized = false;
#endif
#else
constexpr bool kSanitized = false;
#endif

// Small parts, each designed in a few seconds at most.
const Case kCases[] = {
    {"a PTFE bead in 7 mm with an undercut free pin and a free air line beside it",
     "[band]\nfrom = 100\nto = 18000\nfrequencies = [100, 18000]\n"
     "[input]\nconnector = \"N\"\n[output]\nconnector = \"N\"\n"
     "[[section]]\nlength = 3.0\nimpedance = 50\nmaterial = \"PTFE\"\nfree = [\"inner\"]\n"
     "[[section]]\nlength = 2.0\ninner = 3.04\nfree = [\"length\", \"inner\"]\n",
     2},
    {"a step from the 7 mm to the 3.5 mm bore through one free 5 mm section",
     "[band]\nfrom = 100\nto = 18000\nfrequencies = [100, 18000]\n"
     "[input]\nconnector = \"N\"\n[output]\nconnector = \"3.5mm\"\n"
     "[[section]]\nlength = 4.0\ninner = 2.2\nouter = 5.0\nfree = [\"length\", \"inner\"]\n",
     1},
    {"the same step through one section of 50 ohm whose bore alone is free",
     "[band]\nfrom = 100\nto = 18000\nfrequencies = [100, 18000]\n"
     "[input]\nconnector = \"N\"\n[output]\nconnector = \"3.5mm\"\n"
     "[[section]]\nlength = 6.0\nimpedance = 50\nouter = 5.0\nfree = [\"outer\"]\n",
     1},
    {"a PTFE bead in 7 mm with a free pin and a free counterbore",
     "[band]\nfrom = 100\nto = 18000\nfrequencies = [100, 18000]\n"
     "[input]\nconnector = \"N\"\n[output]\nconnector = \"N\"\n"
     "[[section]]\nlength = 3.0\nimpedance = 50\nmaterial = \"PTFE\"\nfree = [\"inner\", "
     "\"outer\"]\n",
     1,
     "[band]\nfrom = 100\nto = 18000\nfrequencies = [100, 18000]\n"
     "[input]\nconnector = \"N\"\n[output]\nconnector = \"N\"\n"
     "[[section]]\nlength = 3.0\nimpedance = 50\nmaterial = \"PTFE\"\nfree = [\"inner\"]\n"},
    {"a step from the 7 mm to the 3.5 mm bore through one air section, its length, pin and bore "
     "free",
     "[band]\nfrom = 100\nto = 18000\nfrequencies = [100, 18000]\n"
     "[input]\nconnector = \"N\"\n[output]\nconnector = \"3.5mm\"\n"
     "[[section]]\nlength = 4.0\ninner = 2.2\nouter = 5.0\nfree = [\"length\", \"inner\", "
     "\"outer\"]\n",
     1, nullptr, true},
};

// The grid's worst of the part that --design saved in `dir` as "d.toml".
double saved_design_worst(const TempDir& dir) {
  const PartProblem designed =
      read_part_text(read_file(dir.file("d.toml")), "d.toml", ModelKind::field);
  load_problem_state(designed.problem);
  const std::unique_ptr<CircuitModel> model =
      make_circuit_model(ModelKind::field, {designed.geometry});
  return grid_worst(*model, designed.problem.values.PAR, designed.problem.values.DPAR);
}

// --design of `part`, saved as "d.toml" in `dir`.
RunResult design_of(const TempDir& dir, const char* part) {
  write_file(dir.file("part.toml"), part);
  return run_tran(dir.path(),
                  {"--part", "part.toml", "--design", "--summary", "--save-part", "d.toml"});
}

void PrintTo(const Case& c, std::ostream* os) { *os << c.name; }

// One test per part, so that each runs (and is timed) on its own.
class PartDesign : public ::testing::TestWithParam<Case> {};

TEST_P(PartDesign, WithinATenthOfADecibelOfAnIndependentOptimiserOfTheWalk) {
  if (!field::mode_matching_built()) GTEST_SKIP() << "built without the mode matching";
  if (GetParam().heavy && kSanitized) GTEST_SKIP() << "too long a design under the sanitizers";
  {
    const Case& c = GetParam();
    SCOPED_TRACE(c.name);
    TempDir dir;
    const RunResult run = design_of(dir, c.part);
    ASSERT_EQ(run.status, 0) << run.err;
    const double design = saved_design_worst(dir);

    const PartProblem drawn = read_part_text(c.part, "part.toml", ModelKind::field);
    load_problem_state(drawn.problem);
    const double start = grid_worst(*make_circuit_model(ModelKind::field, {drawn.geometry}),
                                    drawn.problem.values.PAR, drawn.problem.values.DPAR);

    Oracle oracle(drawn);
    for (int i = 1; i <= drawn.problem.IMAX; ++i) {
      const PartLine& line = drawn.lines[static_cast<std::size_t>(i)];
      if (line.free_length) oracle.vars.emplace_back(Free::length, i);
      if (line.free_inner) oracle.vars.emplace_back(Free::impedance, i);
      if (line.free_outer) oracle.vars.emplace_back(Free::outer, i);
    }
    const double reference = oracle_worst(oracle, c.random_starts);

    EXPECT_GE(db(design), db(reference) - 0.1) << run.out;
    EXPECT_GE(db(design), db(start)) << run.out;
    double fixed = NAN;
    if (c.fixed_outer != nullptr) {
      TempDir fixed_dir;
      ASSERT_EQ(design_of(fixed_dir, c.fixed_outer).status, 0);
      fixed = saved_design_worst(fixed_dir);
      EXPECT_GE(db(design), db(fixed)) << run.out;
    }
    // The summary's figure is the walk's continuous worst: no better than
    // its grid, and not far off it.
    const double said = row_db(run.out, "worst in band of the design");
    EXPECT_LE(said, db(design) + 0.005) << run.out;
    EXPECT_GE(said, db(design) - 0.05) << run.out;
    std::printf(
        "%s: drawn %.3f dB, designed %.3f dB (%.3f dB with the outer fixed), "
        "independent %.3f dB\n",
        c.name, db(start), db(design), db(fixed), db(reference));
  }
}

INSTANTIATE_TEST_SUITE_P(Parts, PartDesign, ::testing::ValuesIn(kCases),
                         [](const ::testing::TestParamInfo<Case>& info) {
                           return "part" + std::to_string(info.index + 1);
                         });

}  // namespace
}  // namespace tran::testing
