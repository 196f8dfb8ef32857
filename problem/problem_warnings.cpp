/*
 * Judges the problem held in the global problem state and words a warning for each value that is
 * probably not what was meant. The state must already be filled, since the checks read OPT, CLF,
 * OPT1, DRIVER and COMMQQ directly. Each check hands the address of the offending item to one
 * Collector, which asks the ItemSource where that item stood in the file. The checks run by topic,
 * and the Collector sorts their findings into file order at the end.
 */
#include "problem/problem_warnings.h"

#include <algorithm>
#include <optional>
#include <string_view>
#include <vector>

#include "base/fault.h"
#include "base/number_text.h"
#include "optim/control_values.h"
#include "optim/search_state.h"
#include "problem/problem_file.h"
#include "structure/line_cutoff.h"
#include "structure/problem_state.h"

namespace tran {

namespace {

std::string indexed(const char* name, int i) {
  return std::string(name) + "(" + std::to_string(i) + ")";
}

std::string value_text(const std::string& name, real value, const char* unit) {
  return name + " = " + shortest_text(value) + " " + unit;
}

// Gathers warnings and places each by its item. It keeps only a reference to the source, which
// must outlive it.
class Collector {
 public:
  explicit Collector(const ItemSource& source) : source_(source) {}
  void add(const RecordItem& item, std::string text) {
    warnings_.push_back({source_(item).at, std::move(text)});
  }
  bool given(const RecordItem& item) const { return source_(item).given; }
  std::vector<ProblemWarning> take() {
    std::stable_sort(
        warnings_.begin(), warnings_.end(), [](const ProblemWarning& a, const ProblemWarning& b) {
          return a.at.line != b.at.line ? a.at.line < b.at.line : a.at.column < b.at.column;
        });
    return std::move(warnings_);
  }

 private:
  const ItemSource& source_;
  std::vector<ProblemWarning> warnings_;
};

// Every nonzero OPTREG counts, including values outside 1 to 4.
bool optimising() { return OPT.OPTREG != 0; }

bool length_varies(int i) { return optimising() && search_varies_length(i); }

bool impedance_varies(int i) { return optimising() && search_varies_impedance(i); }

std::string mode_text() { return "OPTREG = " + std::to_string(OPT.OPTREG); }

// The random search's schedule.
void warn_control_values(Collector& c) {
  // plan_stages() is called only to see whether it throws; the schedule itself is dropped.
  try {
    plan_stages(OPT.H1, OPT.RED, OPT.EPS);
  } catch (const UnusableControlValues& unusable) {
    c.add(&OPT.H1,
          "the optimiser cannot work with " + std::string(unusable.what()) + "; the run stops");
  }
  // LIM is tested first, and LIM1 is mentioned only when LIM is at least 1, so one warning covers
  // both.
  if (OPT.LIM < 1) {
    c.add(&OPT.LIM, "LIM = " + std::to_string(OPT.LIM) +
                        ": the optimiser makes no trial and changes nothing");
  } else if (OPT.LIM1 < 1) {
    c.add(&OPT.LIM1, "LIM1 = " + std::to_string(OPT.LIM1) +
                         ": the optimiser makes no trial and changes nothing");
  }
}

void warn_optimiser(Collector& c, SearchKind search) {
  if (OPT.OPTREG < 0 || OPT.OPTREG > 4) {
    c.add(&OPT.OPTREG, mode_text() +
                           " is not a mode of its own: it varies every length and "
                           "impedance, as 4 does");
  }
  if (!optimising()) return;
  // Equality is taken out first, so the next branch sees only a reversed band, or a NaN bound, for
  // which `<` is false.
  if (CLF.FMIN == CLF.FMAX) {
    c.add(&CLF.FMAX, "FMIN = FMAX = " + shortest_text(CLF.FMAX) + " MHz while " + mode_text() +
                         ": the optimiser's six band points are one frequency");
  } else if (!(CLF.FMIN < CLF.FMAX)) {
    c.add(&CLF.FMAX, value_text("FMIN", CLF.FMIN, "MHz") +
                         " is not below FMAX = " + shortest_text(CLF.FMAX) + " MHz while " +
                         mode_text() + ": the optimiser's band runs downwards");
  }
  // H1, RED, EPS, LIM and LIM1 are judged only when the random search will use them.
  if (search == SearchKind::random) warn_control_values(c);
  if (COMMQQ.IMAX == 0) {
    c.add(&COMMQQ.IMAX, "IMAX = 0 while " + mode_text() + ": there is no section to optimise");
  } else if (OPT.OPTREG == 3) {
    bool any = false;
    for (int i = 1; i <= COMMQQ.IMAX; ++i) any = any || length_varies(i) || impedance_varies(i);
    if (!any) c.add(&OPT.OPTREG, "OPTREG = 3 with every mask 0: the optimiser changes nothing");
  }
}

void warn_impedance(Collector& c, const RecordItem& item, const std::string& name, real Z) {
  // Written as a negation so that a NaN is reported along with zero and negative values.
  if (!(Z > 0)) c.add(item, value_text(name, Z, "ohm") + " is not a positive impedance");
}

// A warning's text without its "warning: ".
std::string without_prefix(std::string text) {
  constexpr std::string_view kPrefix = "warning: ";
  if (text.starts_with(kPrefix)) text.erase(0, kPrefix.size());
  return text;
}

void warn_frequencies(Collector& c, const PartGeometry& geometry) {
  if (DRIVER.NEF < 0) {
    c.add(&DRIVER.NEF,
          "NEF = " + std::to_string(DRIVER.NEF) + " is negative: no frequency is listed");
  }
  // False for an equal or reversed band, which warn_optimiser() reports; no frequency is then
  // compared with it.
  const bool band = optimising() && CLF.FMIN < CLF.FMAX;
  for (int k = 1; k <= DRIVER.NEF; ++k) {
    const real f = DRIVER.F(k);
    const std::string name = indexed("F", k);
    // F(1) holds a preset value before its record is read, so an omitted value shows only in the
    // source's `given` flag. This branch comes first, so the preset is not judged further in this
    // chain.
    if (k == 1 && !c.given(&DRIVER.F(k))) {
      c.add(&DRIVER.F(k), "F(1) is not given and stays " + shortest_text(f) + " MHz");
    } else if (f == 0) {
      c.add(&DRIVER.F(k), name + " = 0 MHz: the structure is swept at zero frequency");
    } else if (f < 0) {
      c.add(&DRIVER.F(k), value_text(name, f, "MHz") + " is a negative frequency");
    } else if (band && (f < CLF.FMIN || f > CLF.FMAX)) {
      c.add(&DRIVER.F(k), value_text(name, f, "MHz") + " lies outside the band " +
                              shortest_text(CLF.FMIN) + " to " + shortest_text(CLF.FMAX) +
                              " MHz that is optimised");
    }
  }
  // A band far below every listed frequency was most likely typed in GHz.
  if (band && DRIVER.NEF > 0) {
    real lowest = DRIVER.F(1);
    for (int k = 2; k <= DRIVER.NEF; ++k) lowest = std::min(lowest, DRIVER.F(k));
    // With FMAX = 2, a lowest frequency of 200 triggers this and 199 does not. The product is
    // formed in double.
    if (static_cast<double>(lowest) >= 100.0 * CLF.FMAX) {
      c.add(&CLF.FMIN, "the band " + shortest_text(CLF.FMIN) + " to " + shortest_text(CLF.FMAX) +
                           " MHz lies far below every listed frequency (from " +
                           shortest_text(lowest) + " MHz): typed in GHz? tran.dat takes MHz");
    }
  }
  // The first listed frequency above the lowest TE11 cut-off of the lines and
  // the first above the lowest TM01 cut-off, and the band the optimiser
  // works over when it reaches above them.
  std::vector<real> listed;
  for (int k = 1; k <= DRIVER.NEF; ++k) listed.push_back(DRIVER.F(k));
  for (const CutoffWarning& warning : cutoff_warnings(listed, geometry)) {
    // The index counts from 0 within `listed`, while F counts from 1: index 0 is F(1).
    const int k = static_cast<int>(warning.index) + 1;
    c.add(&DRIVER.F(k), indexed("F", k) + " = " + without_prefix(warning.text));
  }
  if (band) {
    for (const CutoffWarning& warning :
         cutoff_warnings(std::span<const real>(&CLF.FMAX, 1), geometry)) {
      c.add(&CLF.FMAX, "FMAX = " + without_prefix(warning.text));
    }
  }
  // Junctions too close for their TM01 fields, at the highest frequency.
  real top = band ? CLF.FMAX : 0;
  for (const real f : listed) top = std::max(top, f);
  if (top > 0) {
    for (const InteractionWarning& warning : interaction_warnings(top, geometry)) {
      c.add(&OPT1.PAR(warning.section), without_prefix(warning.text));
    }
  }
}

void warn_sections(Collector& c) {
  for (int i = 1; i <= COMMQQ.IMAX; ++i) {
    const real length = OPT1.PAR(i);
    const std::string par = indexed("PAR", i);
    if (length < 0) {
      // Reported whether or not the length varies; a zero length matters only when the optimiser
      // varies it.
      c.add(&OPT1.PAR(i), value_text(par, length, "mm") + " is a negative length");
    } else if (length == 0 && length_varies(i)) {
      c.add(&OPT1.PAR(i), par + " = 0 mm: every trial length of this section is " +
                              shortest_text(kMinLength) + " mm");
    }
    const real Z = OPT1.DPAR(i);
    const std::string dpar = indexed("DPAR", i);
    warn_impedance(c, &OPT1.DPAR(i), dpar, Z);
    // The floor matters only to an impedance the optimiser varies.
    if (Z > 0 && Z <= kMinImpedance && impedance_varies(i)) {
      const std::string floor = shortest_text(kMinImpedance);
      c.add(&OPT1.DPAR(i),
            format_text("%s is at or below the optimiser's floor of %s ohm: no trial goes below "
                        "%s ohm",
                        value_text(dpar, Z, "ohm").c_str(), floor.c_str(), floor.c_str()));
    }
  }
}

}  // namespace

std::vector<ProblemWarning> problem_warnings(const ItemSource& source, SearchKind search,
                                             double conductivity, const PartGeometry& geometry) {
  Collector c(source);
  warn_optimiser(c, search);
  warn_impedance(c, &CLF.R1, "R1", CLF.R1);
  warn_impedance(c, &CLF.R2, "R2", CLF.R2);
  if (CLF.DIAM1 < 0) c.add(&CLF.DIAM1, value_text("DIAM1", CLF.DIAM1, "mm") + " is negative");
  // A zero diameter is reported only for a lossy model; the default conductivity of 0 turns this
  // check off.
  if (CLF.DIAM1 == 0 && conductivity > 0) {
    c.add(&CLF.DIAM1,
          "DIAM1 = 0 mm: the conductor loss needs the outer diameter; the run rejects it");
  }
  warn_frequencies(c, geometry);
  warn_sections(c);
  return c.take();
}

}  // namespace tran
