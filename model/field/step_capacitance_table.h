// The table of the coaxial step capacitance from the field solution. Its data
// are model/field/tables/step_capacitance_table.csv, written by
// tools/step_capacitance/generate_step_capacitance_table; the build writes the
// table's source from them (model/field/tables/emit_step_table).
//
// It holds the ratio q of the step capacitance to 2 pi eps0 b P(alpha), where
// P is the exact step capacitance per unit width of a parallel-plate line
// (divided by eps0) with the ratio alpha of the two gaps b - a: q is 1 in the
// limit of thin gaps and varies slowly elsewhere. The axes are the smaller
// impedance Zs (ohm) and the natural logarithm of the difference Zl - Zs of
// the two impedances (ohm); each node carries q and its derivatives along the
// axes for bicubic Hermite interpolation.
#pragma once

namespace tran::field {

inline constexpr int kTableZ = 27;                              // nodes along Zs
inline constexpr int kTableStep = 31;                           // nodes along ln(Zl - Zs)
inline constexpr double kTableZFirst = 5;                       // ohm
inline constexpr double kTableZSpacing = 7.5;                   // ohm: up to 200 ohm
inline constexpr double kTableStepFirst = -4.6051701859880914;  // ln(0.01 ohm)
inline constexpr double kTableStepLast = 5.2729995585637468;    // ln(195 ohm)
inline constexpr double kTableStepSpacing = (kTableStepLast - kTableStepFirst) / (kTableStep - 1);

struct StepTableNode {
  double q;     // C / (2 pi eps0 b P(alpha))
  double q_z;   // dq / dZs (per ohm)
  double q_s;   // dq / d ln(Zl - Zs)
  double q_zs;  // the mixed derivative
};

// node[i][k] is at Zs = kTableZFirst + i kTableZSpacing and
// ln(Zl - Zs) = kTableStepFirst + k kTableStepSpacing.
struct StepCapacitanceTable {
  StepTableNode node[kTableZ][kTableStep];
};

extern const StepCapacitanceTable kStepCapacitanceTable;

}  // namespace tran::field
