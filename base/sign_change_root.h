// The root of a function of one real variable where it changes sign: a scan
// for the first change of sign, then bisection of that bracket. Both compare
// only signs (whether f < 0), so a value of 0 or NaN counts as positive; the
// caller chooses a scan that cannot step over two roots at once.
#pragma once

#include <optional>

namespace tran {

// Two successive points of a scan with f < 0 at one and not at the other.
struct SignChange {
  double lo;
  double hi;
  double f_lo;  // f(lo)
};

// The first sign change of f along x0, next(x0), next(next(x0)), ...: the
// first two successive points at which f < 0 differs, looking at most `most`
// steps beyond x0; nothing when there is none among them.
template <typename F, typename Next>
std::optional<SignChange> first_sign_change(F&& f, double x0, Next&& next, int most) {
  double lo = x0;
  double f_lo = f(lo);
  for (int k = 0; k < most; ++k) {
    const double hi = next(lo);
    const double f_hi = f(hi);
    if ((f_lo < 0) != (f_hi < 0)) return SignChange{lo, hi, f_lo};
    lo = hi;
    f_lo = f_hi;
  }
  return std::nullopt;
}

// The root in a sign change of f (lo < hi, finite) by bisection: the bracket
// is halved at its midpoint, keeping the half whose ends differ in sign,
// until it is no wider than relative_width * hi or, with relative_width = 0,
// until its midpoint is one of its ends (as narrow as doubles allow). Returns
// the midpoint of the last bracket.
template <typename F>
double bisect_sign_change(F&& f, SignChange bracket, double relative_width = 0) {
  double lo = bracket.lo, hi = bracket.hi, f_lo = bracket.f_lo;
  for (;;) {
    const double mid = 0.5 * (lo + hi);
    if (mid == lo || mid == hi || hi - lo <= relative_width * hi) return mid;
    const double f_mid = f(mid);
    if ((f_lo < 0) == (f_mid < 0)) {
      lo = mid;
      f_lo = f_mid;
    } else {
      hi = mid;
    }
  }
}

}  // namespace tran
