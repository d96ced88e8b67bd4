/*
 * Turns the clock into due work: arming stores a time, and each poll reports what has come due
 * since the last one.
 */
#include "main_window/MainTimers.h"

#include "core/services/Services.h"

namespace vf::mw {

void MainTimers::armStartup()
{
    m_startupArmed = true;
    m_startupDue = now().addMSecs(1000);
}

double MainTimers::armDownload(bool descargaPeriodica, double minutosDescarga)
{
    m_downloadArmed = descargaPeriodica;
    if (descargaPeriodica) {
        m_minutes = 0;
        m_downloadStart = now();
        m_minutosDescarga = minutosDescarga;
        return minutosDescarga;
    }
    m_minutosDescarga = 0;
    return 0;
}

MainTimers::Due MainTimers::poll(bool connectionOpen)
{
    Due d;
    const QDateTime t = now();
    if (m_startupArmed && t >= m_startupDue) {
        m_startupArmed = false; // one run per arming
        d.startup = true;
    }
    if (m_downloadArmed) {
        // Only whole minutes count, so 119 seconds give 1. The loop catches up after a gap: with 2
        // minutes counted and 5 elapsed, minuteTicks is 3, while refresh is one flag.
        const qint64 elapsed = m_downloadStart.secsTo(t) / 60;
        while (m_minutes < elapsed) {
            ++m_minutes;
            ++d.minuteTicks;
            if (double(m_minutes) >= m_minutosDescarga && connectionOpen)
                d.refresh = true;
        }
    }
    return d;
}

} // namespace vf::mw
