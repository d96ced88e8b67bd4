#pragma once

#include <QProcess>
#include <QString>
#include <QStringList>

namespace vf::test {

// Another program on a database: this test executable started again as a second process that
// opens the file through db::Connection::open, as another window of the program does, and holds
// it until stopped. With a save interval it saves one row into `guardadas (n)` every so many
// milliseconds, each in its own transaction, and reports each commit.
class DbHolder {
public:
    DbHolder(const QString& path, const QString& key, int saveEveryMs = 0);
    ~DbHolder();
    // Whether it opened the file (else `error()` says why).
    bool opened() const { return m_opened; }
    QString error() const { return m_error; }
    // Waits until it has reported `n` saves (false when it stopped first or took over 30 s).
    bool waitSaved(int n);
    // Ends it; the saves it was told were done, and the failures it reported.
    void stop();
    int saved() const { return m_saved; }
    QStringList failures() const { return m_failures; }

    // The holder's side, run by the test main when VF_DB_HOLDER names a database.
    static int run();

private:
    void readLines();
    QProcess m_process;
    bool m_opened = false;
    bool m_stopped = false;
    QString m_error;
    int m_saved = 0;
    QStringList m_failures;
    QByteArray m_pending;
};

} // namespace vf::test
