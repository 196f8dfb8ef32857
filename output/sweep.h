// The frequency sweep: the structure at every frequency F(1..NEF) and the
// final section values, written to "tran1.dat".
#pragma once

namespace tran {

void sweep_and_report();

}  // namespace tran
