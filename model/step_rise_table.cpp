/*
 * Defines the constant step rise table from an empty initialiser.
 */
#include "model/step_rise_table.h"
namespace tran::field {
const StepRiseTable kStepRiseTable = {};
}  // namespace tran::field
