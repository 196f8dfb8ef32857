#include <algorithm>
#include <cmath>
#include <optional>
#include <stdexcept>
#include <vector>

#include "base/sign_change_root.h"
#include "model/coax_diameter.h"
#include "model/field/coax_modes.h"
#include "model/field/field_model.h"

namespace tran::field {

namespace {

// Derivatives of the Bessel functions of order 1.
double j1_prime(double x) { return std::cyl_bessel_j(0.0, x) - std::cyl_bessel_j(1.0, x) / x; }
double y1_prime(double x) { return std::cyl_neumann(0.0, x) - std::cyl_neumann(1.0, x) / x; }

// The TE11 condition for k b = x with c = a / b: zero at the cut-off.
double cross_product(double x, double c) {
  return j1_prime(x * c) * y1_prime(x) - j1_prime(x) * y1_prime(x * c);
}

// The lowest root of J1'(x) = 0: TE11 of the hollow tube.
constexpr double kHollowRoot = 1.8411837813406593;

// The TM0n condition for k b = x with c = a / b: zero at the cut-offs. The
// TM01 cut-off of the air lines (their warnings, the design's decay floor)
// keeps the standard library's functions, so its figures stay as they were;
// the mode matching's roots (tm0n_roots) take those of tm0n_phi.
double tm_condition(double x, double c) {
  return std::cyl_bessel_j(0.0, x * c) * std::cyl_neumann(0.0, x) -
         std::cyl_neumann(0.0, x * c) * std::cyl_bessel_j(0.0, x);
}

// k b at the TM01 cut-off of the line with a / b = c.
double tm01_root(double c) {
  // A gap this narrow is a parallel-plate line: half a wavelength across it.
  if (1 - c < 1e-6) return kPi / (1 - c);
  // A wire too thin to represent: the hollow tube's J0 root.
  if (c < 1e-300) return 2.404825557695773;
  // The root lies above 2.4 (the hollow tube's) and near pi / (1 - c); steps
  // of a sixteenth of that meet the first sign change alone, and 64 of them
  // reach past it for every c.
  const double h = kPi / (1 - c) / 16;
  const auto f = [c](double kb) { return tm_condition(kb, c); };
  const std::optional<SignChange> change = first_sign_change(
      f, std::min(2.0, kPi / (1 - c) / 2), [h](double kb) { return kb + h; }, 64);
  return change ? bisect_sign_change(f, *change) : kPi / (1 - c);
}

}  // namespace

namespace {

// The root in a sign change of f by the Illinois form of false position:
// superlinear for a smooth f, always inside the bracket; ends when the
// bracket is narrower than 1e-15 of its end or after 100 steps.
template <typename F>
double illinois_root(F&& f, SignChange bracket) {
  double lo = bracket.lo, hi = bracket.hi, f_lo = bracket.f_lo, f_hi = f(hi);
  int side = 0;  // which end stayed last time: -1 lo, +1 hi
  for (int step = 0; step < 100 && hi - lo > 1e-15 * hi; ++step) {
    double x = (lo * f_hi - hi * f_lo) / (f_hi - f_lo);
    if (!(x > lo && x < hi)) x = 0.5 * (lo + hi);
    const double fx = f(x);
    if (fx == 0) return x;
    if ((fx < 0) == (f_lo < 0)) {
      lo = x;
      f_lo = fx;
      if (side == -1) f_hi /= 2;
      side = -1;
    } else {
      hi = x;
      f_hi = fx;
      if (side == 1) f_lo /= 2;
      side = 1;
    }
  }
  return 0.5 * (lo + hi);
}

}  // namespace

std::vector<double> tm0n_roots(double c, int count) {
  if (!(c > 0 && c < 1)) throw std::invalid_argument("tm0n_roots: inner radius outside (0, 1)");
  std::vector<double> roots;
  // The roots lie about pi / (1 - c) apart, the first one above 2.4 (the
  // hollow tube's) for every c; a scan in steps of a sixteenth of that
  // spacing meets each sign change alone.
  const double h = kPi / (1 - c) / 16;
  const auto f = [c](double kb) { return -tm0n_phi(kb, c, 1); };
  double from = std::min(2.0, kPi / (1 - c) / 2);
  while (static_cast<int>(roots.size()) < count) {
    // The next root lies about 16 steps on; past the first, the spacing is
    // close to pi / (1 - c) and steps of a quarter of it are safe.
    const double step = roots.size() < 2 ? h : 4 * h;
    const std::optional<SignChange> change = first_sign_change(
        f, from, [step](double kb) { return kb + step; }, 64);
    if (!change) throw std::runtime_error("tm0n_roots: no sign change where the next root lies");
    roots.push_back(illinois_root(f, *change));
    from = change->hi;
  }
  return roots;
}

double tm01_cutoff(double Z, double D) {
  const double b = D / 2 * 1e-3;  // m
  return tm01_root(std::exp(-Z / 60)) / b * kSpeedOfLight / (2 * kPi) * 1e-6;
}

double tm01_decay(double Z, double D, double L, double f) {
  const double fc = tm01_cutoff(Z, D);
  if (f >= fc) return 1;
  const double to_k = 2 * kPi * 1e6 / kSpeedOfLight;           // rad/m per MHz
  const double alpha = to_k * std::sqrt((fc - f) * (fc + f));  // 1/m
  return std::exp(-alpha * L * 1e-3);
}

double te11_root(double c) {
  if (c < 1e-6) {
    // A wire this thin no longer moves the root of the tube noticeably.
    return kHollowRoot;
  }
  if (1 - c < 1e-6) {
    // A gap this narrow: the mean circumference is the wavelength, and the
    // cross product would be lost in rounding.
    return 2 / (1 + c);
  }
  // k (a + b) is close to 2; the lowest root lies between the tube's
  // (thin wire) and 2 / (1 + c) times a little more. Scan for its sign
  // change in steps of 1% (400 of them reach 50 times the start), then
  // halve the bracket.
  const auto f = [c](double kb) { return cross_product(kb, c); };
  const std::optional<SignChange> change = first_sign_change(
      f, 0.8 * std::min(kHollowRoot, 2 / (1 + c)), [](double kb) { return kb * 1.01; }, 400);
  return change ? bisect_sign_change(f, *change) : 2 / (1 + c);
}

double te11_cutoff(double Z, double D) {
  const double x = te11_root(diameter_ratio(Z));  // k b at the cut-off
  const double b = D / 2 * 1e-3;                  // m
  return x / b * kSpeedOfLight / (2 * kPi) * 1e-6;
}

LineCutoffs line_cutoffs(double d, double D, double permittivity) {
  const double c = d / D, b = D / 2 * 1e-3;  // m
  const double to_mhz = kSpeedOfLight / (2 * kPi * b * std::sqrt(permittivity)) * 1e-6;
  return {te11_root(c) * to_mhz, tm01_root(c) * to_mhz};
}

}  // namespace tran::field
