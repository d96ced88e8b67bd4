#pragma once

#include <QDateTime>

namespace vf::mw {

// The main window's timers as a schedule read against vf::now(), so tests drive them
// with a fake clock. The window polls it from a real timer.
//  - T2: one run about a second after it is armed;
//  - TimeDesc: counts whole minutes since armed; from Minutos_Descarga on, every minute
//    asks for the stock projection and status bar refresh.
class MainTimers {
public:
    void armStartup();
    bool startupArmed() const { return m_startupArmed; }
    // TimeDesc: armed with the counter at 0 when `descargaPeriodica`, else stopped;
    // returns the Minutos_Descarga to keep (0 when stopped).
    double armDownload(bool descargaPeriodica, double minutosDescarga);
    bool downloadArmed() const { return m_downloadArmed; }

    struct Due {
        bool startup = false; // run T2's work now
        int minuteTicks = 0; // TimeDesc ticks that passed
        bool refresh = false; // a tick reached the interval with the connection open
    };
    Due poll(bool connectionOpen);

    qint64 minutosTranscurridos() const { return m_minutes; }

private:
    bool m_startupArmed = false;
    QDateTime m_startupDue;
    bool m_downloadArmed = false;
    QDateTime m_downloadStart;
    double m_minutosDescarga = 0;
    qint64 m_minutes = 0; // wide: weeks of uptime never overflow it
};

} // namespace vf::mw
