/*
 * Asks the circuit model for the delay of S21 frequency by frequency, reduces the band's dense
 * sweep to its extremes, and words the result for the summary and the Touchstone comment. Delays
 * stay in seconds and become picoseconds only when text is made. Frequencies and delays share one
 * index, and a point without a delay stays in the list but cannot become an extreme.
 */
#include "output/group_delay_figures.h"

#include <cmath>
#include <utility>

#include "base/number_text.h"
#include "structure/problem_state.h"
#include "structure/structure.h"
#include "structure/sweep_frequencies.h"

namespace tran {

namespace {

// A delay (s) in ps with 3 decimals, "-" where there is none.
std::string picoseconds(double delay) {
  // For example, 1.2345e-10 s is printed as 123.450.
  return std::isfinite(delay) ? format_text("%.3f", delay * 1e12) : std::string("-");
}

}  // namespace

// The structure is read from the problem state once, before the loop, so all the delays belong to
// the same dimensions.
std::vector<double> group_delays(const CircuitModel& model, const std::vector<real>& F) {
  const Structure s = problem_structure();
  std::vector<double> delays;
  delays.reserve(F.size());
  for (const real f : F) delays.push_back(model.group_delay(s, f));
  return delays;
}

std::vector<DelayAt> delays_at(const CircuitModel& model, const std::vector<real>& F) {
  std::vector<DelayAt> listed;
  const std::vector<double> delays = group_delays(model, F);
  for (std::size_t k = 0; k < F.size(); ++k) listed.push_back({F[k], delays[k]});
  return listed;
}

BandDelay band_delay(const CircuitModel& model) {
  BandDelay d;
  // Written as a negation so that a NaN limit also counts as no band; both extremes then stay
  // empty.
  if (!(CLF.FMIN < CLF.FMAX)) return d;
  const std::vector<real> band = band_sweep_frequencies();
  const std::vector<double> delays = group_delays(model, band);
  for (std::size_t k = 0; k < band.size(); ++k) {
    // A NaN taken as the first extreme would stay there, since comparisons with it are false.
    if (!std::isfinite(delays[k])) continue;
    if (!d.least || delays[k] < d.least->delay) d.least = DelayAt{band[k], delays[k]};
    if (!d.most || delays[k] > d.most->delay) d.most = DelayAt{band[k], delays[k]};
  }
  return d;
}

DelayFigures delay_figures(std::vector<DelayAt> listed, const BandDelay& band) {
  return {std::move(listed), band.least, band.most};
}

std::string group_delay_text(const DelayFigures& d) {
  std::string text = "group delay of S21, -d phase / d omega (ps)\n";
  text += format_text("%15s%18s\n", "frequency (MHz)", "group delay (ps)");
  for (const DelayAt& p : d.listed) {
    text += format_text("%15s%18s\n", shortest_text(p.F).c_str(), picoseconds(p.delay).c_str());
  }
  if (d.least && d.most) {
    text += "over " + std::to_string(kBandSweepPoints) +
            " points of the band: " + picoseconds(d.least->delay) + " ps at " +
            shortest_text(d.least->F) + " MHz to " + picoseconds(d.most->delay) + " ps at " +
            shortest_text(d.most->F) + " MHz, a spread of " +
            picoseconds(d.most->delay - d.least->delay) + " ps\n";
  }
  return text;
}

std::string group_delay_comment(const DelayFigures& d) {
  if (d.least && d.most) {
    return "group delay of S21 in the band " + shortest_text(CLF.FMIN) + " to " +
           shortest_text(CLF.FMAX) + " MHz: " + picoseconds(d.least->delay) + " to " +
           picoseconds(d.most->delay) + " ps";
  }
  // Without band extremes the listed points serve; with one frequency, front and back are the same
  // point.
  if (d.listed.empty()) return "";
  const DelayAt& a = d.listed.front();
  const DelayAt& b = d.listed.back();
  return "group delay of S21: " + picoseconds(a.delay) + " ps at " + shortest_text(a.F) + " MHz, " +
         picoseconds(b.delay) + " ps at " + shortest_text(b.F) + " MHz";
}

}  // namespace tran
