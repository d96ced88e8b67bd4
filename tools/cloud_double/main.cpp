// vf_cloud_double: the local double of the cloud service for the tests.
//   vf_cloud_double start --state FILE [--idle SECONDS] [--never-fail]
//       starts the double in the background (once) and returns when it answers;
//       FILE then holds its ports and paths.
//   vf_cloud_double stop --state FILE
//   vf_cloud_double serve --run-dir DIR --state FILE [--idle SECONDS]   (foreground)
#include "DoubleServer.h"

#include <QCommandLineParser>
#include <QCoreApplication>
#include <QDeadlineTimer>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QJsonDocument>
#include <QJsonObject>
#include <QProcess>
#include <QTcpSocket>
#include <QTemporaryDir>
#include <QThread>

#include <csignal>
#include <cstdio>
#include <unistd.h>

namespace {

// A missing, unreadable or malformed file gives an empty object, which callers take as "no double
// recorded".
QJsonObject readState(const QString& file)
{
    QFile f(file);
    if (!f.open(QIODevice::ReadOnly))
        return {};
    return QJsonDocument::fromJson(f.readAll()).object();
}

// One blocking request to the control port; the status, or 0 when nothing answered.
int request(int port, const QByteArray& method, const QByteArray& path)
{
    QTcpSocket s;
    s.connectToHost(QHostAddress::LocalHost, quint16(port));
    if (!s.waitForConnected(2000))
        return 0;
    s.write(method + ' ' + path + " HTTP/1.1\r\nHost: 127.0.0.1\r\nContent-Length: 0\r\nConnection: close\r\n\r\n");
    QByteArray reply;
    // Connection: close asks the server to hang up after replying, which ends this loop; otherwise
    // it ends after 5 seconds without data.
    while (s.waitForReadyRead(5000))
        reply += s.readAll();
    reply += s.readAll();
    // The first line "HTTP/1.1 200 OK" splits at its spaces, so item 1 is "200". An empty reply
    // has no item 1 and yields 0.
    const QList<QByteArray> first = reply.left(reply.indexOf('\r')).split(' ');
    return first.value(1).toInt();
}

// A state file alone proves nothing, as it can outlive its process; the recorded control port must
// also answer /ping with 200.
bool alive(const QString& stateFile)
{
    const QJsonObject st = readState(stateFile);
    return !st.isEmpty() && request(st.value(QStringLiteral("control_port")).toInt(), "GET", "/ping") == 200;
}

// Launches this same program again with the serve command, detached, then waits up to two minutes
// for its state file to appear and its control port to answer. A double that already answers is
// reused as it is.
int start(const QString& stateFile, int idle, bool neverFail)
{
    if (alive(stateFile)) {
        std::printf("cloud double already running (%s)\n", qPrintable(stateFile));
        return 0;
    }
    // A leftover file must go first, because the loop below reads the file's existence as a sign
    // from the new process.
    QFile::remove(stateFile);
    QDir().mkpath(QFileInfo(stateFile).absolutePath());
    QTemporaryDir run(QDir::tempPath() + QStringLiteral("/vf-cloud-XXXXXX"));
    // The detached process keeps working in this folder after the present one exits, so it must
    // not be deleted on return.
    run.setAutoRemove(false);
    QProcess p;
    p.setProgram(QCoreApplication::applicationFilePath());
    p.setArguments({ QStringLiteral("serve"), QStringLiteral("--run-dir"), run.path(), QStringLiteral("--state"),
        QFileInfo(stateFile).absoluteFilePath(), QStringLiteral("--idle"), QString::number(idle) });
    p.setStandardOutputFile(run.path() + QStringLiteral("/serve.log"));
    p.setStandardErrorFile(run.path() + QStringLiteral("/serve.log"));
    p.setStandardInputFile(QProcess::nullDevice());
    qint64 pid = 0;
    if (!p.startDetached(&pid)) {
        std::fprintf(stderr, "cloud double: cannot start %s\n", qPrintable(p.program()));
        return neverFail ? 0 : 1;
    }
    QDeadlineTimer deadline(120000);
    while (!deadline.hasExpired()) {
        if (QFile::exists(stateFile) && alive(stateFile)) {
            std::printf("cloud double running: %s\n", qPrintable(stateFile));
            return 0;
        }
        // Signal 0 delivers nothing and only tests whether the process exists. If it is gone
        // without leaving a state file, waiting out the deadline is pointless.
        if (::kill(pid_t(pid), 0) != 0 && !QFile::exists(stateFile))
            break;
        QThread::msleep(50);
    }
    QFile log(run.path() + QStringLiteral("/serve.log"));
    log.open(QIODevice::ReadOnly);
    std::fprintf(stderr, "cloud double did not start:\n%s\n", log.readAll().constData());
    ::kill(pid_t(pid), SIGKILL);
    // Automatic removal is off, so a failed start deletes the folder here, after the log in it has
    // been printed.
    QDir(run.path()).removeRecursively();
    return neverFail ? 0 : 1;
}

// Asks for a shutdown over HTTP, allows 20 seconds for the process to vanish, then kills it. The
// request's status is ignored because the process itself is watched. With no readable state there
// is nothing to stop, which counts as success.
int stop(const QString& stateFile)
{
    const QJsonObject st = readState(stateFile);
    if (st.isEmpty())
        return 0;
    const pid_t pid = pid_t(st.value(QStringLiteral("pid")).toInteger());
    request(st.value(QStringLiteral("control_port")).toInt(), "POST", "/shutdown");
    QDeadlineTimer deadline(20000);
    // The pid > 0 test matters: a missing pid reads as 0, and kill with 0 addresses the caller's
    // whole process group.
    while (pid > 0 && ::kill(pid, 0) == 0 && !deadline.hasExpired())
        QThread::msleep(50);
    if (pid > 0 && ::kill(pid, 0) == 0)
        ::kill(pid, SIGKILL);
    QFile::remove(stateFile);
    return 0;
}

} // namespace

int main(int argc, char** argv)
{
    QCoreApplication app(argc, argv);
    QCommandLineParser parser;
    parser.addPositionalArgument(QStringLiteral("command"), QStringLiteral("start, stop or serve"));
    parser.addOption({ QStringLiteral("state"), QStringLiteral("state file"), QStringLiteral("file") });
    parser.addOption({ QStringLiteral("run-dir"), QStringLiteral("run folder"), QStringLiteral("dir") });
    parser.addOption({ QStringLiteral("idle"), QStringLiteral("stop after this many idle seconds (0: never)"),
        QStringLiteral("seconds"), QStringLiteral("0") });
    parser.addOption({ QStringLiteral("never-fail"), QStringLiteral("exit 0 even when the double cannot start") });
    parser.process(app);
    // Without a positional argument this is empty and falls through to "unknown command".
    const QString command = parser.positionalArguments().value(0);
    const QString state = parser.value(QStringLiteral("state"));
    if (state.isEmpty()) {
        std::fprintf(stderr, "--state is required\n");
        return 2;
    }
    // Text that is not a number becomes 0, the same as the default.
    const int idle = parser.value(QStringLiteral("idle")).toInt();
    if (command == QLatin1String("start"))
        return start(state, idle, parser.isSet(QStringLiteral("never-fail")));
    if (command == QLatin1String("stop"))
        return stop(state);
    // setsid moves the daemon out of the caller's session, away from its terminal's signals. It
    // fails without effect for a process that already leads its group.
    if (command == QLatin1String("serve")) {
        ::setsid();
        // Writing to a socket whose peer has gone would otherwise end the process; ignored, the
        // write just returns an error.
        std::signal(SIGPIPE, SIG_IGN);
        // Declared after app, so it is destroyed while the application object still exists.
        DoubleServer server;
        QString error;
        if (!server.start(parser.value(QStringLiteral("run-dir")), state, idle, &error)) {
            std::fprintf(stderr, "%s\n", qPrintable(error));
            return 1;
        }
        return app.exec();
    }
    std::fprintf(stderr, "unknown command\n");
    return 2;
}
