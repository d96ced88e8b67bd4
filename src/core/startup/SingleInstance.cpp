/*
 * Detects a second copy of the program through a lock file and lets it reach the first through a
 * local socket. otherRunning() must come first, as it takes the lock; the copy that got it then
 * calls listen(). A later copy sends a short request, and the listener answers it and emits
 * activationRequested(), leaving the window work to whoever is connected.
 */
#include "core/startup/SingleInstance.h"

#include "core/services/Services.h"

#include <QDir>
#include <QLocalServer>
#include <QLocalSocket>
#include <QStandardPaths>

namespace vf::startup {

namespace {
const QByteArray kActivate = QByteArrayLiteral("activar\n");
const QByteArray kDone = QByteArrayLiteral("ok\n");

// Names both the socket and the lock file, so the two copies must see the same user variable:
// "velmor-feedlot" run by "ana" gives "velmor-feedlot-ana".
QString socketName(const QString& name)
{
    QString user = qEnvironmentVariable("USER", qEnvironmentVariable("USERNAME", QStringLiteral("u")));
    return name + QLatin1Char('-') + user;
}
} // namespace

SingleInstance::SingleInstance(const QString& name, QObject* parent)
    : QObject(parent)
    , m_name(name)
{ }

SingleInstance::~SingleInstance() = default;

bool SingleInstance::otherRunning()
{
    // Without this a second call would replace m_lock and so release the lock already held.
    if (m_primary)
        return false;
    QString dir = QStandardPaths::writableLocation(QStandardPaths::RuntimeLocation);
    if (dir.isEmpty())
        dir = QDir::tempPath();
    m_lock = std::make_unique<QLockFile>(QDir(dir).filePath(socketName(m_name) + QStringLiteral(".lock")));
    // Zero turns off expiry by age: the lock is held as long as the program runs, far beyond Qt's
    // default of 30 seconds.
    m_lock->setStaleLockTime(0);
    if (m_lock->tryLock(0)) {
        m_primary = true;
        return false;
    }
    m_lock.reset();
    return true;
}

// Each of the three waits has its own timeout, so the default of 2000 ms can block for about 6
// seconds.
bool SingleInstance::activateOther(int timeoutMs)
{
    QLocalSocket s;
    s.connectToServer(socketName(m_name));
    if (!s.waitForConnected(timeoutMs))
        return false;
    s.write(kActivate);
    if (!s.waitForBytesWritten(timeoutMs))
        return false;
    if (!s.waitForReadyRead(timeoutMs))
        return false;
    return s.readAll().startsWith(kDone);
}

bool SingleInstance::listen()
{
    if (m_server)
        return true;
    m_server = new QLocalServer(this);
    // Limits the socket to the same user; it has to be set before listen() to take effect.
    m_server->setSocketOptions(QLocalServer::UserAccessOption);
    const QString n = socketName(m_name);
    if (!m_server->listen(n)) {
        QLocalServer::removeServer(n); // left behind by a copy that crashed
        if (!m_server->listen(n))
            return false;
    }
    connect(m_server, &QLocalServer::newConnection, this, [this] {
        while (QLocalSocket* c = m_server->nextPendingConnection()) {
            connect(c, &QLocalSocket::disconnected, c, &QObject::deleteLater);
            connect(c, &QLocalSocket::readyRead, this, [this, c] {
                if (!c->readAll().startsWith(kActivate))
                    return;
                c->write(kDone);
                // The answer is pushed out before the signal, because a slow slot would otherwise
                // keep the other copy waiting.
                c->flush();
                Q_EMIT activationRequested();
            });
        }
    });
    return true;
}

InstanceDecision Comprobar_Instancia(SingleInstance& instance)
{
    if (!instance.otherRunning())
        return InstanceDecision::Continue;
    const MsgResult r
        = msgBox(QStringLiteral("El programa ya se encuentra abierto en esta pc, ¿desea abrir una nueva ventana?"),
            MsgIcon::Question, MsgButtons::YesNo, programTitle());
    // This copy goes on without the lock, so isPrimary() stays false.
    if (r == MsgResult::Yes)
        return InstanceDecision::Continue;
    instance.activateOther();
    return InstanceDecision::Exit;
}

} // namespace vf::startup
