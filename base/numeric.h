// The arithmetic of the whole program.
//
// Every variable is an IEEE single-precision value (`real`, `Complex`). Inside
// one formula every intermediate is carried in x87 extended precision (`xreal`,
// `XComplex`) and is rounded to single only where a value is stored, through
// store(). Each operation here detects its own faults (invalid operation,
// division by zero, overflow of a stored value, an argument outside a
// function's domain) at the operation where they happen, so the first fault of
// a run is the one that is reported.
//
// Naming: a name in upper case (TN, DS, ALF, S11) is a stored single value,
// as the physics names it; the same name in lower case (tn, ds, alf) is its
// copy widened to extended precision for the formulas that use it, and
// lower-case names in general are extended intermediates. The exceptions keep
// the names of the physics: the imaginary unit IM1, exact in either
// precision, and VCS's logarithms L1 and L2, which are never stored.
#pragma once

#include <cmath>
#include <cstdint>
#include <limits>

#include "base/fault.h"

namespace tran {

static_assert(std::numeric_limits<long double>::digits == 64,
              "intermediates need the x87 extended format with a 64-bit significand");
static_assert(std::numeric_limits<float>::is_iec559, "stored values are IEEE single precision");

using real = float;
using xreal = long double;

// A stored single-precision complex value.
struct Complex {
  real re = 0;
  real im = 0;
};

// A complex intermediate at extended precision.
struct XComplex {
  xreal re;
  xreal im;
};

// Rounds an intermediate to single precision (to nearest) for storing it; a
// result too large for single precision is the overflow fault. Underflow is
// not a fault: the value becomes subnormal or zero.
inline real store(xreal x) {
  const real r = static_cast<real>(x);
  if (!std::isfinite(r)) [[unlikely]] {
    raise_fp_fault(std::isnan(r) ? FpFaultKind::invalid : FpFaultKind::overflow);
  }
  return r;
}

inline Complex store(XComplex z) {
  const real re = store(z.re);
  const real im = store(z.im);
  return {re, im};
}

inline XComplex ext(Complex z) { return {z.re, z.im}; }

// a / b: 0/0 (or NaN/0) is an invalid operation, anything else over 0 a
// division by zero.
inline xreal quot(xreal a, xreal b) {
  if (b == 0) [[unlikely]] {
    raise_fp_fault(a == 0 || std::isnan(a) ? FpFaultKind::invalid : FpFaultKind::divide_by_zero);
  }
  return a / b;
}

// (a + bi)(c + di) = (ac - bd) + (ad + bc)i
inline XComplex operator*(XComplex x, XComplex y) {
  return {x.re * y.re - x.im * y.im, x.re * y.im + x.im * y.re};
}

// A complex value times a real one, part by part.
inline XComplex operator*(XComplex x, xreal y) { return {x.re * y, x.im * y}; }

// c^2 + d^2, the real divisor of a complex division by c + di.
inline xreal divisor(XComplex y) { return y.re * y.re + y.im * y.im; }

// x / y with the divisor den = divisor(y) already formed, for several
// quotients by the same y.
inline XComplex divide(XComplex x, XComplex y, xreal den) {
  const xreal re = x.re * y.re + x.im * y.im;
  const xreal im = x.im * y.re - x.re * y.im;
  const xreal q_re = quot(re, den);
  const xreal q_im = quot(im, den);
  return {q_re, q_im};
}

// ((ac + bd) + (bc - ad)i) / (c^2 + d^2): the plain formula, no scaling.
inline XComplex operator/(XComplex x, XComplex y) { return divide(x, y, divisor(y)); }

inline XComplex operator+(XComplex x, XComplex y) { return {x.re + y.re, x.im + y.im}; }
inline XComplex operator-(XComplex x) { return {-x.re, -x.im}; }

// The mathematical functions at extended precision, each stopping the run
// with its own report when the argument lies outside its domain.
inline xreal xlog(xreal x) {
  if (!(x > 0)) [[unlikely]] {
    raise_math_error(x == 0 ? MathErrorKind::singularity : MathErrorKind::domain, "log");
  }
  return logl(x);
}

inline xreal xsqrt(xreal x) {
  if (x < 0) [[unlikely]]
    raise_math_error(MathErrorKind::domain, "sqrt");
  return sqrtl(x);
}

inline xreal xexp(xreal x) {
  const xreal r = expl(x);
  if (std::isinf(r)) [[unlikely]]
    raise_math_error(MathErrorKind::overflow, "exp");
  return r;
}

// The x87 reduction of cos and sin gives up at 2^63: total loss of precision.
inline constexpr xreal kTrigLimit = 9223372036854775808.0L;  // 2^63

// cos and sin of one argument; the C library's sincosl gives the very values
// of cosl and sinl, with one argument reduction instead of two.
inline void xcossin(xreal x, xreal& c, xreal& s) {
  if (std::fabs(x) >= kTrigLimit) [[unlikely]]
    raise_math_error(MathErrorKind::total_loss, "cos");
  sincosl(x, &s, &c);
}

// exp(bi) = cos b + i sin b: the complex exponential of an argument whose
// real part is zero (of either sign), where e^0 = 1 is exact.
inline XComplex xcexp_imaginary(xreal b) {
  XComplex z;
  xcossin(b, z.re, z.im);
  return z;
}

// |a + bi| = sqrt(a^2 + b^2)
inline xreal xabs(Complex z) {
  const xreal re = z.re;
  const xreal im = z.im;
  return sqrtl(re * re + im * im);
}

}  // namespace tran
