#pragma once

namespace vf {
class ScreenRegistry;
}

namespace vf::audit {
// FrmAuditoria. A request with a day (the home chart, a report's chart point or date row, the
// audit's own chart) opens a drill-down instance loaded for that day.
void registerScreens(vf::ScreenRegistry& r);
} // namespace vf::audit
