/*
 * Defines the rise table; the header's extern declaration gives this const external linkage.
 */
#include "model/field/step_rise_table.h"
namespace tran::field {
const StepRiseTable kStepRiseTable = {};
}  // namespace tran::field
