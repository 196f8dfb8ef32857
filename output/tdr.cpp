#include "output/tdr.h"

#include <algorithm>
#include <cmath>
#include <complex>
#include <limits>
#include <numbers>
#include <stdexcept>

#include "base/number_text.h"
#include "structure/problem_state.h"
#include "structure/response.h"

namespace tran {

namespace {

constexpr int kLeastHarmonics = 64, kMostHarmonics = 3000;
constexpr int kSamplesPerHarmonic = 16;  // samples of the period per harmonic: 16 per rise time
constexpr double kRiseTimesAfter = 4;    // shown after the round trip
// The period holds 64 round trips and 40 rise times: the response has died
// away within it, and S11 changes little over the first four harmonics
// (a sixteenth of a turn of the round trip's phase), from which its value
// at DC is extrapolated.
constexpr double kRoundTripsInPeriod = 64, kRiseTimesInPeriod = 40;

// The top frequency (MHz) the default rise time is taken from.
double top_frequency(const std::optional<SweepSpec>& sweep) {
  if (CLF.FMIN < CLF.FMAX) return CLF.FMAX;
  if (sweep) return sweep->stop;
  double top = 0;
  for (const real f : listed_frequencies()) top = std::max<double>(top, f);
  if (!(top > 0)) {
    throw std::invalid_argument(
        "no band (FMIN < FMAX), no --sweep and no positive listed frequency to take the rise "
        "time from; give it with --rise-time PS");
  }
  return top;
}

std::vector<double> kaiser_half(int harmonics) {
  std::vector<double> w(harmonics + 1);
  const double norm = std::cyl_bessel_i(0.0, kTdrKaiserBeta);
  for (int k = 0; k <= harmonics; ++k) {
    const double x = static_cast<double>(k) / (harmonics + 1);
    w[k] = std::cyl_bessel_i(0.0, kTdrKaiserBeta * std::sqrt(1 - x * x)) / norm;
  }
  return w;
}

}  // namespace

TdrProfile tdr_profile(CircuitModel& model, std::optional<double> rise_time,
                       const std::optional<SweepSpec>& sweep) {
  TdrProfile p;
  p.rise_time = rise_time ? *rise_time : kRiseTimeByTop / (top_frequency(sweep) * 1e6);
  p.top = kRiseTimeByTop / p.rise_time;
  if (!(p.top / 1e6 < std::numeric_limits<real>::max())) {
    throw std::invalid_argument("the rise time asks for harmonics beyond the single range");
  }
  p.speed = model.wave_speed();
  double length = 0;  // mm
  p.junction_mm.push_back(0);
  for (int i = 1; i <= COMMQQ.IMAX; ++i) {
    length += OPT1.PAR(i);
    p.junction_mm.push_back(length);
  }
  // Negative lengths (which the problem file allows) shorten nothing here.
  const double round_trip = 2 * std::max(length, 0.0) * 1e-3 / p.speed;  // s
  const double shown = round_trip + kRiseTimesAfter * p.rise_time;
  const double wanted =
      std::ceil((kRoundTripsInPeriod * round_trip + kRiseTimesInPeriod * p.rise_time) * p.top);
  p.harmonics = static_cast<int>(std::clamp<double>(wanted, kLeastHarmonics, kMostHarmonics));
  // Capped harmonics: say what it costs where it matters.
  const double period = p.harmonics / p.top;  // s
  if (period / 2 < shown) {
    p.note = format_text(
        "the part is long for the rise time: the profile ends at half the period of %d "
        "harmonics, %.6g ps, before the round trip of %.6g ps, and later echoes fold back into "
        "it; give a longer --rise-time",
        p.harmonics, period / 2 * 1e12, round_trip * 1e12);
  } else if (period < 16 * round_trip) {
    p.note = format_text(
        "the part is long for the rise time: %d harmonics give a period of %.3g round trips "
        "(64 wanted), so the value at DC is less exact; a longer --rise-time helps",
        p.harmonics, period / round_trip);
  }
  p.step = p.top / p.harmonics;
  for (int k = 1; k <= p.harmonics; ++k) p.F.push_back(static_cast<real>(k * p.step / 1e6));
  const std::vector<ResponsePoint> s = response_at(model, p.F);
  std::vector<std::complex<double>> X(p.harmonics + 1);
  // Re S11 is even in the frequency: the cubic in f^2 through the first four
  // harmonics, at f = 0.
  constexpr double kAtZero[] = {1.6, -0.8, 8.0 / 35, -1.0 / 35};
  p.dc = 0;
  for (int k = 0; k < 4; ++k) p.dc += kAtZero[k] * s[k].s.S11.re;
  X[0] = p.dc;
  for (int k = 1; k <= p.harmonics; ++k) X[k] = {s[k - 1].s.S11.re, s[k - 1].s.S11.im};
  const std::vector<double> w = kaiser_half(p.harmonics);
  for (int k = 0; k <= p.harmonics; ++k) X[k] *= w[k];
  // The impulse response at the times i / (n step), i = -n/2 .. n/2 - 1, as
  // numpy's irfft of n points shifted; summed from the period's start.
  const int n = kSamplesPerHarmonic * (p.harmonics + 1);
  std::vector<std::complex<double>> turn(n);
  for (int q = 0; q < n; ++q) turn[q] = std::polar(1.0, 2 * std::numbers::pi * q / n);
  // The sum over the negative times in closed form: per harmonic k the
  // geometric sum of its turns over i = -n/2 .. -1, ((-1)^k - 1) / (1 - z).
  const int half = n / 2;  // n is even
  double sum = X[0].real() * half;
  for (int k = 1; k <= p.harmonics; k += 2) {
    sum += 2 * (X[k] * (-2.0 / (1.0 - turn[k]))).real();
  }
  sum /= n;
  const double dt = 1 / (n * p.step);
  for (int i = 0; i < n / 2; ++i) {
    double h = X[0].real();
    for (int k = 1; k <= p.harmonics; ++k) {
      h += 2 * (X[k] * turn[(static_cast<long long>(k) * i) % n]).real();
    }
    sum += h / n;
    const double t = i * dt;
    if (t > shown) break;
    p.time.push_back(t);
    p.reflection.push_back(sum);
    p.impedance.push_back(CLF.R1 * (1 + sum) / (1 - sum));
  }
  return p;
}

std::string tdr_csv(const TdrProfile& p) {
  std::string text = format_text(
      "# low-pass step response of S11: %d harmonics of %.17g Hz up to %.17g Hz, rise time "
      "%.17g s, Kaiser window beta %g, S11 at DC %.17g\n",
      p.harmonics, p.step, p.top, p.rise_time, kTdrKaiserBeta, p.dc);
  text += "time (ps),distance (mm),impedance (ohm),reflection\n";
  for (std::size_t k = 0; k < p.time.size(); ++k) {
    text += format_text("%.6g,%.6g,%.9g,%.9g\n", p.time[k] * 1e12, p.speed * p.time[k] / 2 * 1e3,
                        p.impedance[k], p.reflection[k]);
  }
  return text;
}

}  // namespace tran
