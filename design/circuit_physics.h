// The physics of a circuit model in the form the design works with: double
// precision, smooth in the section values, with derivatives. The classic
// model's formulas (its step capacitance, its wave speed and its PI) or the
// field model's, cascaded as transfer (ABCD) matrices. The same structure as
// the walks of the report: at each junction the shunt step capacitance at the
// junction plane, then the impedance step, a lossless delay along each
// section. The design only steers by it: every figure it reports and every
// choice between designs is made with the exact walk of the chosen model.
#pragma once

#include <array>
#include <memory>
#include <optional>
#include <span>

#include "design/part_steps.h"
#include "model/field/field_model.h"
#include "structure/circuit_model.h"

namespace tran::design {

// The model names its physics (CircuitModel::smooth_physics).
using Physics = SmoothPhysics;

inline constexpr int kMostSections = 9;

// A structure as the design varies it. Units: ohm, mm.
struct Lines {
  int sections = 0;                               // 0 to kMostSections
  std::array<double, kMostSections> length{};     // section lengths (mm)
  std::array<double, kMostSections> impedance{};  // section impedances (ohm, > 0)
};

// A part's lines beyond their impedances (the field model): line 0 the
// input, 1..sections the sections, sections + 1 the output.
struct PartLines {
  int sections = 0;
  std::array<double, kMostSections + 2> outer{};         // mm, > 0
  std::array<double, kMostSections + 2> permittivity{};  // >= 1
};

class CircuitPhysics {
 public:
  // The model, the input and output lines (ohm, > 0) and the outer diameter
  // (mm; 0 leaves out the step capacitances).
  CircuitPhysics(Physics physics, double R1, double R2, double diameter);

  // The field model of a part: each line with its bore and filling (the
  // dielectric loss left out, as the conductor loss), each section's wave
  // speed c / sqrt(er), each junction by design/part_steps.h for the band up
  // to fmax (MHz).
  CircuitPhysics(double R1, double R2, const PartLines& part, double fmax);

  // Takes the structure: its step capacitances and their derivatives (those
  // of the field model rise with the frequency, as its walk takes them; the
  // conductor loss is left out). A structure with a length or impedance
  // that is not finite, or an impedance that is not positive, has the
  // response NaN (and derivatives 0).
  void set(const Lines& lines);

  // |S11|^2 of the structure at f (MHz), port 1 referred to R1, port 2 to R2.
  double reflection_power(double f) const;

  // The same, with d|S11|^2/d length(i) (1/mm) in d_length and
  // d|S11|^2/d impedance(i) (1/ohm) in d_impedance, i = 0..sections-1.
  // With empty spans only |S11|^2, the same value as with them (which may
  // differ from the one above in its last bits).
  double reflection_power(double f, std::span<double> d_length,
                          std::span<double> d_impedance) const;

  // The section length (mm) that is a quarter wave at f (MHz) in this model
  // (in air; in section i, 0-based, with its filling).
  double quarter_wave(double f) const;
  double quarter_wave(double f, int i) const;

  // The part's lines (none for a structure of air lines under one bore).
  const std::optional<PartLines>& part() const { return part_; }

  double R1() const { return R1_; }
  double R2() const { return R2_; }
  double diameter() const { return diameter_; }
  Physics physics() const { return physics_; }

 private:
  Physics physics_;
  double R1_, R2_, diameter_;
  double phase_per_mm_mhz_;  // electrical length (rad) per mm and MHz
  double omega_per_mhz_;     // angular frequency (rad/s) per MHz for the susceptance
  Lines lines_;
  bool valid_ = false;
  // Junction j (0..sections): C and its derivatives by the impedance on the
  // input side and on the output side; the classic model's, which do not
  // depend on the frequency.
  std::array<double, kMostSections + 1> C_{}, dC_in_{}, dC_out_{};
  // The field model's steps, whose capacitance rises with the frequency: at
  // the lines, and with either line's impedance h_in or h_out up and down.
  struct FieldSteps {
    field::FieldStep at, in_up, in_down, out_up, out_down;
    double h_in = 0, h_out = 0;
  };
  std::array<FieldSteps, kMostSections + 1> field_steps_{};
  // A part: its lines, sqrt(er) of each section, the junctions solved at
  // their nodes (shared by the copies), and of the structure set which
  // junctions take the table (the others their cell).
  std::optional<PartLines> part_;
  std::array<double, kMostSections> root_permittivity_{};
  std::shared_ptr<PartJunctionNodes> nodes_;
  std::array<bool, kMostSections + 1> table_{};
  std::array<JunctionCell, kMostSections + 1> cells_{};
  struct Capacitances {
    std::array<double, kMostSections + 1> C{}, d_in{}, d_out{};
  };
  // Every junction's capacitance (F) and, with `derivatives`, its
  // derivatives at f (MHz).
  void capacitances(double f, Capacitances& c, bool derivatives = true) const;
};

// The classic step capacitance (F) of the junction from the line Zin to the
// line Zout (ohm) under the outer diameter B (mm), in double precision, and
// its derivatives by Zin and Zout (F/ohm): the classic formula, 0 where it is
// negative.
struct StepCapacitance {
  double C = 0, d_in = 0, d_out = 0;
};
StepCapacitance classic_step_capacitance(double Zin, double Zout, double B);

}  // namespace tran::design
