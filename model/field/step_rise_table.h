// The rise of the coaxial step capacitance with frequency, from the mode
// matching solution of the step. Its data are
// model/field/tables/step_rise_table.csv, written by
// tools/step_capacitance/generate_step_rise_table; the build writes the
// table's source from them (model/field/tables/emit_step_table).
//
// The evanescent TM0n fields next to the step store more energy as the
// frequency nears their cut-off, so C(f) = C(0) (1 + rho). With x01 the
// lowest TM0n cut-off k b of the wider gap (the line of the larger
// impedance, whose TM01 cut-off is the lower one) and u = (k b / x01)^2,
//
//   rho = c1 u + c2 u^2 + c3 u^3 + c4 u^4 + c5 g + c6 g^2,
//   g = 1 / sqrt(1 - u) - 1,
//
// fitted by least squares on 0 < u <= kRiseFitLimit. The functions of u are
// the same at every node, so the coefficients are a fixed linear map of the
// rise and vary as smoothly over the grid as it does. The grid is over
// ln Zs (the rise changes fastest for narrow gaps) and ln(Zl - Zs), as the
// static table's second axis; each node carries x01 (b - aS) / b (close to
// pi for every line) and c1..c6 with their derivatives for bicubic Hermite
// interpolation.
#pragma once

#include "model/field/step_capacitance_table.h"

namespace tran::field {

inline constexpr int kRiseValues = 7;                      // x01 (b - aS) / b, c1..c6
inline constexpr int kRiseZ = 41;                          // nodes along ln Zs
inline constexpr double kRiseZFirst = 1.6094379124341003;  // ln(5 ohm)
inline constexpr double kRiseZLast = 5.2983173665480363;   // ln(200 ohm)
inline constexpr double kRiseZSpacing = (kRiseZLast - kRiseZFirst) / (kRiseZ - 1);
inline constexpr double kRiseFitLimit = 0.95 * 0.95;  // u: up to 95% of the TM01 cut-off

struct StepRiseNode {
  double v[kRiseValues];     // the values
  double v_z[kRiseValues];   // d / d ln Zs
  double v_s[kRiseValues];   // d / d ln(Zl - Zs)
  double v_zs[kRiseValues];  // the mixed derivative
};

// node[i][k] at ln Zs = kRiseZFirst + i kRiseZSpacing and ln(Zl - Zs) =
// kTableStepFirst + k kTableStepSpacing.
struct StepRiseTable {
  StepRiseNode node[kRiseZ][kTableStep];
};

extern const StepRiseTable kStepRiseTable;

}  // namespace tran::field
