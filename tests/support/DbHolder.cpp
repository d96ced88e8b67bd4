/*
 * Runs this executable a second time as a separate process holding a database, and follows it from
 * the test. Environment variables carry the path, key and interval to run(); the child answers
 * with text lines on standard output, which readLines turns into counters and messages. Closing
 * the child's input is the signal to end.
 */
#include "support/DbHolder.h"

#include "core/db/Connection.h"

#include <QCoreApplication>
#include <QProcessEnvironment>

#include <cstdio>

#include <poll.h>
#include <unistd.h>

namespace vf::test {

DbHolder::DbHolder(const QString& path, const QString& key, int saveEveryMs)
{
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert(QStringLiteral("VF_DB_HOLDER"), path);
    env.insert(QStringLiteral("VF_DB_HOLDER_KEY"), key);
    env.insert(QStringLiteral("VF_DB_HOLDER_MS"), QString::number(saveEveryMs));
    m_process.setProcessEnvironment(env);
    m_process.setProcessChannelMode(QProcess::ForwardedErrorChannel);
    m_process.start(QCoreApplication::applicationFilePath(), {});
    // The first line says whether it opened the file.
    while (!m_opened && m_error.isEmpty()) {
        if (!m_process.waitForReadyRead(30000)) {
            m_error = QStringLiteral("the holder did not answer");
            break;
        }
        readLines();
    }
}

DbHolder::~DbHolder()
{
    stop();
}

void DbHolder::readLines()
{
    // Output arrives in arbitrary pieces, so an unfinished line stays in m_pending until its
    // newline comes.
    m_pending += m_process.readAllStandardOutput();
    qsizetype end = 0;
    while ((end = m_pending.indexOf('\n')) >= 0) {
        const QString line = QString::fromUtf8(m_pending.left(end));
        m_pending.remove(0, end + 1);
        if (line == QLatin1String("listo"))
            m_opened = true;
        else if (line.startsWith(QLatin1String("error ")))
            m_error = line.mid(6);
        else if (line.startsWith(QLatin1String("grabado ")))
            ++m_saved;
        else if (line.startsWith(QLatin1String("fallo ")))
            m_failures << line.mid(6);
    }
}

bool DbHolder::waitSaved(int n)
{
    while (m_saved < n && !m_stopped && m_process.state() == QProcess::Running) {
        if (!m_process.waitForReadyRead(30000))
            break;
        readLines();
    }
    return m_saved >= n;
}

void DbHolder::stop()
{
    if (m_stopped)
        return;
    m_stopped = true;
    // End of input wakes the child's poll; what it printed before leaving is read after the wait.
    m_process.closeWriteChannel();
    m_process.waitForFinished(30000);
    readLines();
}

int DbHolder::run()
{
    const QString path = qEnvironmentVariable("VF_DB_HOLDER");
    db::OpenOptions o;
    o.key = qEnvironmentVariable("VF_DB_HOLDER_KEY");
    o.cacheMb = 16;
    const int every = qEnvironmentVariableIntValue("VF_DB_HOLDER_MS");
    std::unique_ptr<db::Connection> c;
    try {
        c = db::Connection::open(path, o);
    } catch (const db::DbError& e) {
        std::printf("error %s\n", e.description().toUtf8().constData());
        return 3;
    }
    std::printf("listo\n");
    // Standard output is a pipe here and fully buffered, so without the flush the waiting parent
    // would see nothing.
    std::fflush(stdout);
    int n = 0;
    for (;;) {
        // Until the test closes our input.
        pollfd in { STDIN_FILENO, POLLIN, 0 };
        // The poll is both timer and stop signal: it times out after the interval to save a row,
        // and with interval 0 it waits without limit, so nothing is saved.
        if (::poll(&in, 1, every > 0 ? every : -1) > 0)
            break;
        try {
            db::Transaction t(*c);
            // A failed insert still uses up its number, so the rows can have gaps.
            c->executeNative(QStringLiteral("INSERT INTO guardadas (n) VALUES (?)"), { ++n });
            t.commit();
            std::printf("grabado %d\n", n);
        } catch (const db::DbError& e) {
            std::printf("fallo %s\n", e.description().toUtf8().constData());
        }
        std::fflush(stdout);
    }
    return 0;
}

} // namespace vf::test
