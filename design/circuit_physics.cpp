#include "design/circuit_physics.h"

#include <bit>
#include <cmath>
#include <complex>

#include "model/constants.h"
#include "model/field/field_model.h"

namespace tran::design {

namespace {

using Cx = std::complex<double>;

// A value with its derivatives by two inputs.
struct D2 {
  double v = 0, d0 = 0, d1 = 0;
};
D2 operator+(D2 a, D2 b) { return {a.v + b.v, a.d0 + b.d0, a.d1 + b.d1}; }
D2 operator-(D2 a, D2 b) { return {a.v - b.v, a.d0 - b.d0, a.d1 - b.d1}; }
D2 operator*(D2 a, D2 b) { return {a.v * b.v, a.d0 * b.v + a.v * b.d0, a.d1 * b.v + a.v * b.d1}; }
D2 operator/(D2 a, D2 b) {
  const double q = a.v / b.v;
  return {q, (a.d0 - q * b.d0) / b.v, (a.d1 - q * b.d1) / b.v};
}
D2 constant(double c) { return {c, 0, 0}; }
D2 exp(D2 a) {
  const double e = std::exp(a.v);
  return {e, e * a.d0, e * a.d1};
}
D2 log(D2 a) { return {std::log(a.v), a.d0 / a.v, a.d1 / a.v}; }

// A transfer matrix [[a, b], [c, d]]: voltage and current at the input from
// those at the output.
struct Abcd {
  Cx a{1}, b{0}, c{0}, d{1};
};
Abcd operator*(const Abcd& x, const Abcd& y) {
  return {x.a * y.a + x.b * y.c, x.a * y.b + x.b * y.d, x.c * y.a + x.d * y.c,
          x.c * y.b + x.d * y.d};
}

const Cx j{0, 1};

Abcd shunt(double susceptance) { return {1, 0, j * susceptance, 1}; }

Abcd line(double Z, double theta) {
  const double c = std::cos(theta), s = std::sin(theta);
  return {c, j * (Z * s), j * (s / Z), c};
}

// The products with a line-like element {c, j zs, j sz, c} (c, zs, sz real)
// and with a shunt {1, 0, j y, 1}, without the complex products' terms of
// their parts that are zero: the same values as the whole products (only an
// exact zero may differ in its sign).
struct LineLike {
  double c = 1, zs = 0, sz = 0;
};
Abcd times(const Abcd& x, const LineLike& e) {
  return {{x.a.real() * e.c - x.b.imag() * e.sz, x.a.imag() * e.c + x.b.real() * e.sz},
          {x.b.real() * e.c - x.a.imag() * e.zs, x.a.real() * e.zs + x.b.imag() * e.c},
          {x.c.real() * e.c - x.d.imag() * e.sz, x.c.imag() * e.c + x.d.real() * e.sz},
          {x.d.real() * e.c - x.c.imag() * e.zs, x.c.real() * e.zs + x.d.imag() * e.c}};
}
Abcd times(const LineLike& e, const Abcd& x) {
  return {{e.c * x.a.real() - e.zs * x.c.imag(), e.c * x.a.imag() + e.zs * x.c.real()},
          {e.c * x.b.real() - e.zs * x.d.imag(), e.c * x.b.imag() + e.zs * x.d.real()},
          {e.c * x.c.real() - e.sz * x.a.imag(), e.c * x.c.imag() + e.sz * x.a.real()},
          {e.c * x.d.real() - e.sz * x.b.imag(), e.c * x.d.imag() + e.sz * x.b.real()}};
}
Abcd times_shunt(const Abcd& x, double y) {
  return {{x.a.real() - x.b.imag() * y, x.a.imag() + x.b.real() * y},
          x.b,
          {x.c.real() - x.d.imag() * y, x.c.imag() + x.d.real() * y},
          x.d};
}
Abcd shunt_times(double y, const Abcd& x) {
  return {x.a,
          x.b,
          {x.c.real() - y * x.a.imag(), x.c.imag() + y * x.a.real()},
          {x.d.real() - y * x.b.imag(), x.d.imag() + y * x.b.real()}};
}

// The classic model's PI, as its frequencies use it.
constexpr double kClassicPi = 3.141592f;

}  // namespace

StepCapacitance classic_step_capacitance(double Zin, double Zout, double B) {
  // The classic formula with the output side's line first (its diameter
  // ratio enters the correction term); d0: by Zin, d1: by Zout.
  const D2 zin{Zin, 1, 0}, zout{Zout, 0, 1};
  const D2 b = constant(B);
  const D2 D1 = b * exp(constant(0) - zout / constant(kAirLineImpedance));
  const D2 D2v = b * exp(constant(0) - zin / constant(kAirLineImpedance));
  D2 alf = (b - D2v) / (b - D1);
  const D2 ratio = b / D1;
  if (alf.v > 1) alf = constant(1) / alf;
  const D2 L1 = log((alf + constant(1)) / (constant(kFirstLogGuard) - alf));
  const D2 L2 =
      log(constant(4) * alf / (constant(kSecondLogGuard) - alf * alf) + constant(kSecondLogFloor));
  const D2 vcs1 =
      constant(kPermittivityOverPi) * ((alf * alf + constant(1)) * L1 / alf - constant(2) * L2) +
      constant(kCorrectionCapacitance) * (constant(kCorrectionGapRatio) - alf) *
          (ratio - constant(kCorrectionDiameterRatio));
  const D2 C = b * vcs1 * constant(kCircumferencePi) / constant(kMillimetresPerCentimetre);
  if (!(C.v > 0)) return {};
  return {C.v, C.d0, C.d1};
}

CircuitPhysics::CircuitPhysics(Physics physics, double R1, double R2, double diameter)
    : physics_(physics), R1_(R1), R2_(R2), diameter_(diameter) {
  if (physics == Physics::classic) {
    // theta = (PAR FC) 3.333333e-06 with FC = 2 PI f; the susceptance FC C 10^6.
    phase_per_mm_mhz_ = 2 * kClassicPi * static_cast<double>(kInverseWaveSpeed);
    omega_per_mhz_ = 2 * kClassicPi * 1e6;
  } else {
    phase_per_mm_mhz_ = 2 * field::kPi * 1e6 * 1e-3 / field::kSpeedOfLight;
    omega_per_mhz_ = 2 * field::kPi * 1e6;
  }
}

CircuitPhysics::CircuitPhysics(double R1, double R2, const PartLines& part, double fmax)
    : CircuitPhysics(Physics::field, R1, R2, part.outer[0]) {
  part_ = part;
  for (int i = 0; i < part.sections; ++i) {
    root_permittivity_[static_cast<std::size_t>(i)] =
        std::sqrt(part.permittivity[static_cast<std::size_t>(i) + 1]);
  }
  nodes_ = std::make_shared<PartJunctionNodes>(omega_per_mhz_ * fmax);
}

double CircuitPhysics::quarter_wave(double f) const {
  return (field::kPi / 2) / (phase_per_mm_mhz_ * f);
}

double CircuitPhysics::quarter_wave(double f, int i) const {
  const double q = quarter_wave(f);
  return part_ ? q / root_permittivity_[static_cast<std::size_t>(i)] : q;
}

void CircuitPhysics::set(const Lines& lines) {
  lines_ = lines;
  const int n = lines.sections;
  // A step of the solver may leave the physical range: no response there.
  valid_ = true;
  for (int i = 0; i < n; ++i) {
    valid_ = valid_ && std::isfinite(lines.length[i]) && std::isfinite(lines.impedance[i]) &&
             lines.impedance[i] > 0;
  }
  if (!valid_) return;
  for (int k = 0; k <= n; ++k) {
    const auto kk = static_cast<std::size_t>(k);
    if (part_) {
      // An inner step in air under one bore: the table, as below.
      const auto side = [&](int line) {
        const double Z = line == 0 ? R1_ : line == n + 1 ? R2_ : lines.impedance[line - 1];
        const auto l = static_cast<std::size_t>(line);
        return PartLineSide{Z, part_->outer[l], part_->permittivity[l]};
      };
      const PartLineSide in = side(k), out = side(k + 1);
      table_[kk] = in.permittivity == 1 && out.permittivity == 1 && in.outer == out.outer;
      if (!table_[kk]) {
        cells_[kk] = nodes_->cell(in, out);
        continue;
      }
    }
    C_[k] = dC_in_[k] = dC_out_[k] = 0;
    if (diameter_ == 0) continue;
    const double Zin = k == 0 ? R1_ : lines.impedance[k - 1];
    const double Zout = k == n ? R2_ : lines.impedance[k];
    const double D = part_ ? part_->outer[kk] : diameter_;
    if (physics_ == Physics::classic) {
      const StepCapacitance s = classic_step_capacitance(Zin, Zout, diameter_);
      C_[k] = s.C;
      dC_in_[k] = s.d_in;
      dC_out_[k] = s.d_out;
    } else {
      // The step as the field walk takes it, and the steps of the lines a
      // little apart for the derivatives (the tables are smooth: central
      // differences are exact enough to steer by).
      const double hi = 1e-6 * Zin, ho = 1e-6 * Zout;
      FieldSteps& f = field_steps_[k];
      f.at = field::field_step(Zin, Zout, D);
      f.in_up = field::field_step(Zin + hi, Zout, D);
      f.in_down = field::field_step(Zin - hi, Zout, D);
      f.out_up = field::field_step(Zin, Zout + ho, D);
      f.out_down = field::field_step(Zin, Zout - ho, D);
      f.h_in = hi;
      f.h_out = ho;
    }
  }
}

void CircuitPhysics::capacitances(double f, Capacitances& c, bool derivatives) const {
  const int n = lines_.sections;
  if (physics_ == Physics::classic || diameter_ == 0) {
    for (int k = 0; k <= n; ++k) c.C[k] = C_[k], c.d_in[k] = dC_in_[k], c.d_out[k] = dC_out_[k];
    return;
  }
  // The field model's step capacitance rises with the frequency.
  const double omega = 2 * field::kPi * f * 1e6;
  for (int k = 0; k <= n; ++k) {
    if (part_ && !table_[static_cast<std::size_t>(k)]) {
      const StepAt at = cells_[static_cast<std::size_t>(k)].at(omega);
      c.C[k] = at.C, c.d_in[k] = at.d_in, c.d_out[k] = at.d_out;
      continue;
    }
    const FieldSteps& s = field_steps_[k];
    const auto at = [omega](const field::FieldStep& step) {
      return field::capacitance_at(step, omega);
    };
    c.C[k] = at(s.at);
    if (!derivatives) continue;
    c.d_in[k] = (at(s.in_up) - at(s.in_down)) / (2 * s.h_in);
    c.d_out[k] = (at(s.out_up) - at(s.out_down)) / (2 * s.h_out);
  }
}

double CircuitPhysics::reflection_power(double f) const {
  if (!valid_) return NAN;
  const int n = lines_.sections;
  const double omega = omega_per_mhz_ * f;
  Capacitances c;
  capacitances(f, c, false);
  Abcd m = shunt(omega * c.C[0]);
  for (int i = 0; i < n; ++i) {
    const double k = part_ ? phase_per_mm_mhz_ * f * root_permittivity_[i] : phase_per_mm_mhz_ * f;
    m = m * line(lines_.impedance[i], k * lines_.length[i]);
    m = m * shunt(omega * c.C[i + 1]);
  }
  const Cx num = m.a * R2_ + m.b - m.c * (R1_ * R2_) - m.d * R1_;
  const Cx den = m.a * R2_ + m.b + m.c * (R1_ * R2_) + m.d * R1_;
  return std::norm(num) / std::norm(den);
}

namespace {

// The inputs of the cascade with its derivatives at one frequency: element
// 2i is the shunt of susceptance y[i], element 2i + 1 line i.
struct Cascade {
  const Lines& lines;
  double R1, R2, omega;
  bool shunts_vary;  // the step capacitances vary with the impedances (an outer diameter)
  std::array<double, kMostSections> k{};  // each section's wave number (rad/mm)
  std::array<double, kMostSections + 1> y{}, d_out{}, d_in{};  // S; F/ohm
  std::array<LineLike, kMostSections> line{};
  std::array<double, kMostSections> cosine{}, sine{};
};

// |S11|^2 and its derivatives by the prefix and suffix products of the
// elements: with whole complex products (`whole`), or without the terms of
// the elements' zero parts, whose values differ from those only where one is
// an exact zero (its sign) or not finite.
template <bool whole>
double cascade_power(const Cascade& w, std::span<double> d_length, std::span<double> d_impedance) {
  const int n = w.lines.sections;
  const int count = 2 * n + 1;  // shunt 0, line 0, shunt 1, ..., line n-1, shunt n
  const auto element = [&w](int q) {
    if (q % 2 == 0) return shunt(w.y[q / 2]);
    const LineLike& e = w.line[q / 2];
    return Abcd{e.c, j * e.zs, j * e.sz, e.c};
  };
  std::array<Abcd, 2 * kMostSections + 2> prefix, suffix;  // identities
  for (int q = 0; q < count; ++q) {
    if constexpr (whole) {
      prefix[q + 1] = prefix[q] * element(q);
    } else {
      prefix[q + 1] =
          q % 2 == 0 ? times_shunt(prefix[q], w.y[q / 2]) : times(prefix[q], w.line[q / 2]);
    }
  }
  const Abcd& m = prefix[count];

  const double R1 = w.R1, R2 = w.R2;
  const auto numerator = [R1, R2](const Abcd& x) {
    return x.a * R2 + x.b - x.c * (R1 * R2) - x.d * R1;
  };
  const auto denominator = [R1, R2](const Abcd& x) {
    return x.a * R2 + x.b + x.c * (R1 * R2) + x.d * R1;
  };
  const Cx num = numerator(m), den = denominator(m);
  const Cx inverse = std::conj(den) / std::norm(den);  // 1 / den
  const Cx s11 = num * inverse;
  if (d_length.empty()) return std::norm(s11);  // no derivatives asked for

  for (int q = count - 1; q >= 0; --q) {
    if constexpr (whole) {
      suffix[q] = element(q) * suffix[q + 1];
    } else {
      suffix[q] =
          q % 2 == 0 ? shunt_times(w.y[q / 2], suffix[q + 1]) : times(w.line[q / 2], suffix[q + 1]);
    }
  }
  // d|S11|^2 for a change dm of the whole matrix:
  // 2 Re(conj(S11) (dnum - S11 dden) / den).
  const Cx weight = std::conj(s11) * inverse;
  const auto power_change = [&](const Abcd& dm) {
    return 2 * std::real(weight * (numerator(dm) - s11 * denominator(dm)));
  };
  // The whole matrix's change for a change of element q: prefix de suffix;
  // for a shunt, whose change is only its c, an outer product.
  const auto through = [&](int q, const Abcd& de) { return prefix[q] * de * suffix[q + 1]; };
  const auto through_line = [&](int q, const LineLike& de) {
    return times(prefix[q], de) * suffix[q + 1];
  };
  const auto through_shunt = [&](int q, double dC) {
    const Cx dc = j * (w.omega * dC);
    const Abcd& P = prefix[q];
    const Abcd& S = suffix[q + 1];
    const Cx pb = P.b * dc, pd = P.d * dc;
    return Abcd{pb * S.a, pb * S.b, pd * S.a, pd * S.b};
  };

  for (int i = 0; i < n; ++i) {
    const double k = w.k[i];
    const double Z = w.lines.impedance[i];
    const double c = w.cosine[i], s = w.sine[i];
    Abcd total;
    if constexpr (whole) {
      const Abcd by_length{-s * k, j * (Z * c * k), j * (c / Z * k), -s * k};
      d_length[i] = power_change(through(2 * i + 1, by_length));
      const Abcd by_z{0, j * s, -j * (s / (Z * Z)), 0};
      total = through(2 * i + 1, by_z);
    } else {
      d_length[i] = power_change(through_line(2 * i + 1, {-s * k, Z * c * k, c / Z * k}));
      total = through_line(2 * i + 1, {0, s, -(s / (Z * Z))});
    }
    if (w.shunts_vary) {
      const Abcd a = through_shunt(2 * i, w.d_out[i]);
      const Abcd b = through_shunt(2 * i + 2, w.d_in[i + 1]);
      total = {total.a + a.a + b.a, total.b + a.b + b.b, total.c + a.c + b.c, total.d + a.d + b.d};
    }
    d_impedance[i] = power_change(total);
  }
  return std::norm(s11);
}

// Whether every value is finite and not zero.
bool all_finite_nonzero(double p, std::span<const double> a, std::span<const double> b, int n) {
  bool all = std::isfinite(p) && p != 0;
  for (int i = 0; i < n; ++i) {
    all = all && std::isfinite(a[i]) && a[i] != 0 && std::isfinite(b[i]) && b[i] != 0;
  }
  return all;
}

}  // namespace

double CircuitPhysics::reflection_power(double f, std::span<double> d_length,
                                        std::span<double> d_impedance) const {
  const int n = lines_.sections;
  if (!valid_) {
    for (std::size_t i = 0; i < d_length.size() && i < static_cast<std::size_t>(n); ++i) {
      d_length[i] = d_impedance[i] = 0;
    }
    return NAN;
  }
  Cascade w{lines_, R1_, R2_, omega_per_mhz_ * f, diameter_ != 0};
  // Each section's wave number: that in air, or a part's in its filling.
  const double k = phase_per_mm_mhz_ * f;
  for (int i = 0; i < n; ++i) w.k[i] = part_ ? k * root_permittivity_[i] : k;
  Capacitances caps;
  capacitances(f, caps, !d_length.empty());
  for (std::size_t i = 0; i <= static_cast<std::size_t>(n); ++i) {
    w.y[i] = w.omega * caps.C[i];
    w.d_out[i] = caps.d_out[i];
    w.d_in[i] = caps.d_in[i];
  }
  for (int i = 0; i < n; ++i) {
    const double Z = lines_.impedance[i], theta = w.k[i] * lines_.length[i];
    w.cosine[i] = std::cos(theta);
    w.sine[i] = std::sin(theta);
    w.line[i] = {w.cosine[i], Z * w.sine[i], w.sine[i] / Z};
  }
  // The products without the zero parts' terms give the whole products'
  // values wherever a value is finite and not zero (those have the same
  // magnitude either way); where one is not, the whole products decide, so
  // that every value is theirs to the bit, a zero's sign included.
  const double p = cascade_power<false>(w, d_length, d_impedance);
  if (all_finite_nonzero(p, d_length, d_impedance, d_length.empty() ? 0 : n)) return p;
  return cascade_power<true>(w, d_length, d_impedance);
}

}  // namespace tran::design
