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

void CircuitPhysics::capacitances(double f, Capacitances& c) const {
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
    c.d_in[k] = (at(s.in_up) - at(s.in_down)) / (2 * s.h_in);
    c.d_out[k] = (at(s.out_up) - at(s.out_down)) / (2 * s.h_out);
  }
}

double CircuitPhysics::reflection_power(double f) const {
  if (!valid_) return NAN;
  const int n = lines_.sections;
  const double omega = omega_per_mhz_ * f;
  Capacitances c;
  capacitances(f, c);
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

double CircuitPhysics::reflection_power(double f, std::span<double> d_length,
                                        std::span<double> d_impedance) const {
  const int n = lines_.sections;
  if (!valid_) {
    for (int i = 0; i < n; ++i) d_length[i] = d_impedance[i] = 0;
    return NAN;
  }
  const int count = 2 * n + 1;  // shunt 0, line 0, shunt 1, ..., line n-1, shunt n
  const double omega = omega_per_mhz_ * f;
  const double k = phase_per_mm_mhz_ * f;
  std::array<Abcd, 2 * kMostSections + 1> e;
  std::array<double, kMostSections> cosine{}, sine{};
  Capacitances caps;
  capacitances(f, caps);
  for (std::size_t i = 0; i <= static_cast<std::size_t>(n); ++i)
    e[2 * i] = shunt(omega * caps.C[i]);
  // Each section's wave number (rad/mm): that in air, or a part's in its filling.
  std::array<double, kMostSections> wave{};
  for (int i = 0; i < n; ++i) wave[i] = part_ ? k * root_permittivity_[i] : k;
  for (int i = 0; i < n; ++i) {
    const double Z = lines_.impedance[i], theta = wave[i] * lines_.length[i];
    cosine[i] = std::cos(theta);
    sine[i] = std::sin(theta);
    e[2 * i + 1] = {cosine[i], j * (Z * sine[i]), j * (sine[i] / Z), cosine[i]};
  }
  std::array<Abcd, 2 * kMostSections + 2> prefix, suffix;  // identities
  for (int q = 0; q < count; ++q) prefix[q + 1] = prefix[q] * e[q];
  for (int q = count - 1; q >= 0; --q) suffix[q] = e[q] * suffix[q + 1];
  const Abcd& m = prefix[count];

  const auto numerator = [this](const Abcd& x) {
    return x.a * R2_ + x.b - x.c * (R1_ * R2_) - x.d * R1_;
  };
  const auto denominator = [this](const Abcd& x) {
    return x.a * R2_ + x.b + x.c * (R1_ * R2_) + x.d * R1_;
  };
  const Cx num = numerator(m), den = denominator(m);
  const Cx inverse = std::conj(den) / std::norm(den);  // 1 / den
  const Cx s11 = num * inverse;
  // d|S11|^2 for a change dm of the whole matrix:
  // 2 Re(conj(S11) (dnum - S11 dden) / den).
  const Cx weight = std::conj(s11) * inverse;
  const auto power_change = [&](const Abcd& dm) {
    return 2 * std::real(weight * (numerator(dm) - s11 * denominator(dm)));
  };
  // The whole matrix's change for a change of element q: prefix de suffix;
  // for a shunt, whose change is only its c, an outer product.
  const auto through = [&](int q, const Abcd& de) { return prefix[q] * de * suffix[q + 1]; };
  const auto through_shunt = [&](int q, double dC) {
    const Cx dc = j * (omega * dC);
    const Abcd& P = prefix[q];
    const Abcd& S = suffix[q + 1];
    const Cx pb = P.b * dc, pd = P.d * dc;
    return Abcd{pb * S.a, pb * S.b, pd * S.a, pd * S.b};
  };

  for (int i = 0; i < n; ++i) {
    const double Z = lines_.impedance[i];
    const double c = cosine[i], s = sine[i];
    const double ki = wave[i];
    const Abcd by_length{-s * ki, j * (Z * c * ki), j * (c / Z * ki), -s * ki};
    d_length[i] = power_change(through(2 * i + 1, by_length));

    const Abcd by_z{0, j * s, -j * (s / (Z * Z)), 0};
    Abcd total = through(2 * i + 1, by_z);
    if (diameter_ != 0) {
      const Abcd a = through_shunt(2 * i, caps.d_out[i]);
      const Abcd b = through_shunt(2 * i + 2, caps.d_in[i + 1]);
      total = {total.a + a.a + b.a, total.b + a.b + b.b, total.c + a.c + b.c, total.d + a.d + b.d};
    }
    d_impedance[i] = power_change(total);
  }
  return std::norm(s11);
}

}  // namespace tran::design
