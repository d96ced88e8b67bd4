/*
 * Keeps the openers of the screens by name and runs them after the access check. A request passes
 * through open in a fixed order: registration, rights, connection, opener. canOpen makes the first
 * two tests without a message, so it can answer true for a screen that open then refuses for want
 * of a connection.
 */
#include "core/startup/ScreenRegistry.h"

#include "core/services/Services.h"
#include "core/services/Session.h"

namespace vf {

const QString& textoSinPermiso()
{
    static const QString t = QStringLiteral("No tiene permiso para usar esta opción.");
    return t;
}

void ScreenRegistry::add(const QString& screen, ScreenOpener opener, Needs needs)
{
    m_entries.insert(screen, Entry { std::move(opener), needs });
}

void ScreenRegistry::clear()
{
    m_entries.clear();
    // The access check goes too, so everything may open until another is installed.
    m_access = {};
}

bool ScreenRegistry::canOpen(const QString& screen, const QString& key) const
{
    auto it = m_entries.constFind(screen);
    if (it == m_entries.constEnd() || !it->opener)
        return false;
    ScreenRequest r;
    r.key = key.toLower();
    return !m_access || m_access(screen, r);
}

bool ScreenRegistry::open(const QString& screen, ScreenRequest request) const
{
    auto it = m_entries.constFind(screen);
    if (it == m_entries.constEnd() || !it->opener)
        return false;
    // Lowered before the check, so the check and the opener see the same key.
    request.key = request.key.toLower();
    if (m_access && !m_access(screen, request)) {
        msgBox(textoSinPermiso(), MsgIcon::Exclamation, MsgButtons::Ok, programTitle());
        return false;
    }
    if (!request.connection)
        request.connection = session().conexionBase();
    if (!request.connection && it->needs == Needs::Connection)
        return false;
    // A copy: the opener may replace the registration while its screen is open.
    const ScreenOpener opener = it->opener;
    opener(request);
    return true;
}

ScreenRegistry& screens()
{
    static ScreenRegistry r;
    return r;
}

} // namespace vf
