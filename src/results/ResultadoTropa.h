#pragma once

#include "results/ReporteTropa.h"

namespace vf::results {

// The closing rows of the report from its running totals: the result and its financial return,
// the per-head, per-day and per-kilo indicators, then every "Para el Final" marker replaced by
// its row's amount as a share of the output value (the final herd plus the sales).
void Resultado_Tropa(ReporteTropa& r);

} // namespace vf::results
