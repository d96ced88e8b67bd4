#pragma once

#include "core/startup/Wiring.h"

namespace vf {
class ScreenRegistry;
}

namespace vf::audit {
// FrmAuditoria. A request with a day (the home chart, a report's chart point or date row, the
// audit's own chart) or marked as a drill-down opens a second instance loaded for that day.
void registerScreens(vf::ScreenRegistry& r);

// The drill-down through the registry (the audit's right checked there): a second audit window
// on `dia` (invalid: the dates it opens with), shown modally over `owner`. One already on show
// is told to the caller, which says it in its own words.
DrillDown auditoriaDelDia(QObject* owner, db::Connection& c, const QDate& dia);
} // namespace vf::audit
