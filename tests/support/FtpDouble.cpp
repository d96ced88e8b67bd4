/*
 * Serves an in-memory FTP tree on the loopback address so client code can be tested over real
 * sockets. A thread owns the listener and, unless set silent, gives a connection a Control, which
 * parses commands and runs transfers in that thread's event loop; the test's thread fills and
 * inspects the same State. Its mutex guards both sides, and handle holds it for a whole command. A
 * transfer needs two events, the command and the client's data connection, and starts on whichever
 * comes second.
 */
#include "support/FtpDouble.h"

#include <QDir>
#include <QLocale>
#include <QSemaphore>
#include <QTcpServer>
#include <QTcpSocket>

namespace vf::test {

namespace {

// Folder and content keys are in this one form, absolute and without a trailing slash: an empty
// path becomes "/" and "a/b/" becomes "/a/b".
QString cleanFolder(const QString& path)
{
    QString p = QDir::cleanPath(path.isEmpty() ? QStringLiteral("/") : path);
    if (!p.startsWith(QLatin1Char('/')))
        p.prepend(QLatin1Char('/'));
    return p;
}

QString parentOf(const QString& path)
{
    const int slash = path.lastIndexOf(QLatin1Char('/'));
    return slash <= 0 ? QStringLiteral("/") : path.left(slash);
}

QString nameOf(const QString& path)
{
    return path.mid(path.lastIndexOf(QLatin1Char('/')) + 1);
}

// A folder is recorded twice: as a key in folders, and as an entry in its parent so that it shows
// in listings. Missing parents are made on the way up, so "/a/b" also makes "/a"; the root has no
// parent entry and ends the recursion. The caller holds the mutex.
void makeFolder(FtpDouble::State& s, const QString& path)
{
    if (s.folders.contains(path))
        return;
    s.folders.insert(path, {});
    if (path == QLatin1String("/"))
        return;
    makeFolder(s, parentOf(path));
    FtpDouble::Entry e;
    e.name = nameOf(path);
    e.folder = true;
    s.folders[parentOf(path)].insert(e.name, e);
}

// One control connection: its folder, its pending data transfer.
class Control : public QObject {
public:
    Control(QTcpSocket* socket, std::shared_ptr<FtpDouble::State> state)
        : m_socket(socket)
        , m_state(std::move(state))
    {
        // The socket becomes a child, so deleting this object on disconnection deletes both. The
        // greeting goes out unasked because an FTP client waits for it before its first command.
        socket->setParent(this);
        connect(socket, &QTcpSocket::readyRead, this, [this] { readCommands(); });
        connect(socket, &QTcpSocket::disconnected, this, &QObject::deleteLater);
        reply("220 Doble FTP listo");
    }

private:
    void reply(const QByteArray& line) { m_socket->write(line + "\r\n"); }

    void readCommands()
    {
        // One readyRead may bring several commands or part of one; an unfinished line stays in the
        // socket's buffer for the next signal.
        while (m_socket->canReadLine()) {
            const QString line = QString::fromUtf8(m_socket->readLine()).trimmed();
            const int space = line.indexOf(QLatin1Char(' '));
            const QString verb = (space < 0 ? line : line.left(space)).toUpper();
            const QString arg = space < 0 ? QString() : line.mid(space + 1);
            bool failing = false;
            {
                // The lock ends with this block because handle takes the same mutex, which is not
                // recursive. The line is logged before the failure check, so refused commands are
                // in the log too.
                QMutexLocker lock(&m_state->mutex);
                m_state->log << line;
                failing = m_state->failing.contains(verb);
            }
            if (failing) {
                reply("550 Falla inyectada");
                continue;
            }
            handle(verb, arg);
        }
    }

    QString absolute(const QString& arg) const
    {
        return cleanFolder(arg.startsWith(QLatin1Char('/')) ? arg : m_folder + QLatin1Char('/') + arg);
    }

    void handle(const QString& verb, const QString& arg)
    {
        FtpDouble::State& s = *m_state;
        // Held until the command is done, including a transfer that starts at once from here; code
        // reached that way must not lock the mutex again.
        QMutexLocker lock(&s.mutex);
        if (verb == QLatin1String("USER")) {
            m_user = arg;
            reply("331 Clave, por favor");
        } else if (verb == QLatin1String("PASS")) {
            m_logged = m_user == s.user && arg == s.password;
            reply(m_logged ? "230 Conectado" : "530 Acceso denegado");
        } else if (!m_logged && verb != QLatin1String("QUIT") && verb != QLatin1String("AUTH")
            && verb != QLatin1String("FEAT")) {
            reply("530 Primero ingrese");
        } else if (verb == QLatin1String("AUTH")) {
            reply("500 Sin TLS");
        } else if (verb == QLatin1String("FEAT")) {
            // A dash after the code opens a multi-line reply and the same code with a space closes
            // it. MLSD is named under the same flag that makes the command work.
            reply("211-Funciones:");
            if (s.mlsd)
                reply(" MLSD");
            reply(" EPSV");
            reply("211 Fin");
        } else if (verb == QLatin1String("PWD")) {
            QString quoted = m_folder;
            reply("257 \"" + quoted.replace(QLatin1Char('"'), QLatin1String("\"\"")).toUtf8() + "\" es la carpeta");
        } else if (verb == QLatin1String("CWD")) {
            const QString target = absolute(arg);
            if (s.folders.contains(target)) {
                m_folder = target;
                reply("250 Carpeta cambiada");
            } else {
                reply("550 No existe la carpeta");
            }
        } else if (verb == QLatin1String("TYPE") || verb == QLatin1String("OPTS") || verb == QLatin1String("NOOP")) {
            reply("200 Bien");
        } else if (verb == QLatin1String("SYST")) {
            reply("215 UNIX Type: L8");
        } else if (verb == QLatin1String("EPSV") || verb == QLatin1String("PASV")) {
            openData(verb == QLatin1String("EPSV"));
        } else if (verb == QLatin1String("MLSD") && !s.mlsd) {
            reply("500 Orden desconocida");
        } else if (verb == QLatin1String("MLSD") || verb == QLatin1String("LIST") || verb == QLatin1String("NLST")) {
            QByteArray text;
            // An argument such as "-a" is an option and not a path, so the current folder is
            // listed. An unknown folder gives an empty listing and not an error.
            const QString folder = arg.isEmpty() || arg.startsWith(QLatin1Char('-')) ? m_folder : absolute(arg);
            // Month names in LIST have to be English whatever locale the process runs in.
            const QLocale c = QLocale::c();
            for (const FtpDouble::Entry& e : s.folders.value(folder)) {
                if (verb == QLatin1String("MLSD"))
                    text += QStringLiteral("type=%1;size=%2;modify=%3; %4\r\n")
                                .arg(e.folder ? QStringLiteral("dir") : QStringLiteral("file"))
                                .arg(e.size)
                                .arg(e.modified.toString(QStringLiteral("yyyyMMddHHmmss")), e.name)
                                .toUtf8();
                else
                    text += QStringLiteral("%1 1 ftp ftp %2 %3 %4\r\n")
                                .arg(e.folder ? QStringLiteral("drwxr-xr-x") : QStringLiteral("-rw-r--r--"))
                                .arg(e.size, 10)
                                .arg(c.toString(e.modified, QStringLiteral("MMM dd  yyyy")), e.name)
                                .toUtf8();
            }
            sendData(text);
        } else if (verb == QLatin1String("SIZE")) {
            const QString path = absolute(arg);
            const auto folder = s.folders.constFind(parentOf(path));
            if (folder != s.folders.constEnd() && folder->contains(nameOf(path)) && !folder->value(nameOf(path)).folder)
                reply("213 " + QByteArray::number(folder->value(nameOf(path)).size));
            else
                reply("550 No existe");
        } else if (verb == QLatin1String("RETR")) {
            const QString path = absolute(arg);
            // Either record is enough: a file known only by its entry is sent as zero bytes,
            // whatever size the entry states.
            if (!s.contents.contains(path) && !s.folders.value(parentOf(path)).contains(nameOf(path)))
                reply("550 No existe el archivo");
            else
                sendData(s.contents.value(path));
        } else if (verb == QLatin1String("STOR")) {
            receiveData(absolute(arg));
        } else if (verb == QLatin1String("MKD")) {
            const QString path = absolute(arg);
            if (s.folders.contains(path) || !s.folders.contains(parentOf(path))) {
                reply("550 No se puede crear");
            } else {
                makeFolder(s, path);
                reply("257 \"" + path.toUtf8() + "\" creada");
            }
        } else if (verb == QLatin1String("RMD")) {
            const QString path = absolute(arg);
            if (!s.folders.contains(path) || !s.folders.value(path).isEmpty() || path == QLatin1String("/")) {
                reply("550 No se puede eliminar");
            } else {
                s.folders.remove(path);
                s.folders[parentOf(path)].remove(nameOf(path));
                reply("250 Eliminada");
            }
        } else if (verb == QLatin1String("DELE")) {
            const QString path = absolute(arg);
            auto& folder = s.folders[parentOf(path)];
            if (!folder.contains(nameOf(path)) || folder.value(nameOf(path)).folder) {
                reply("550 No existe el archivo");
            } else {
                folder.remove(nameOf(path));
                s.contents.remove(path);
                reply("250 Eliminado");
            }
        } else if (verb == QLatin1String("RNFR")) {
            // The source is kept for the RNTO that follows; when it does not exist it is cleared,
            // and RNTO then answers 503.
            m_renameFrom = absolute(arg);
            const bool there = s.folders.value(parentOf(m_renameFrom)).contains(nameOf(m_renameFrom));
            reply(there ? "350 Listo para renombrar" : "550 No existe");
            if (!there)
                m_renameFrom.clear();
        } else if (verb == QLatin1String("RNTO")) {
            if (m_renameFrom.isEmpty()) {
                reply("503 Falta RNFR");
                return;
            }
            const QString to = absolute(arg);
            // The entry moves with its size and date, under the new name. The bytes sit in a
            // separate map and move only if there are some.
            FtpDouble::Entry e = s.folders[parentOf(m_renameFrom)].take(nameOf(m_renameFrom));
            e.name = nameOf(to);
            s.folders[parentOf(to)].insert(e.name, e);
            if (s.contents.contains(m_renameFrom))
                s.contents.insert(to, s.contents.take(m_renameFrom));
            m_renameFrom.clear();
            reply("250 Renombrado");
        } else if (verb == QLatin1String("QUIT")) {
            reply("221 Adios");
            m_socket->disconnectFromHost();
        } else {
            reply("502 Orden no implementada");
        }
    }

    void openData(bool extended)
    {
        // A new listener replaces the former one, on a port the system picks. The data socket it
        // accepts becomes a child of this object, so it outlives the listener.
        m_data.reset(new QTcpServer);
        m_data->listen(QHostAddress::LocalHost);
        m_dataSocket = nullptr;
        connect(m_data.get(), &QTcpServer::newConnection, this, [this] {
            m_dataSocket = m_data->nextPendingConnection();
            m_dataSocket->setParent(this);
            runTransfer();
        });
        // PASV sends the port as two bytes: 50000 goes out as 195,80, since 195 * 256 + 80 =
        // 50000.
        const quint16 p = m_data->serverPort();
        if (extended)
            reply("229 Modo pasivo extendido (|||" + QByteArray::number(p) + "|)");
        else
            reply(
                "227 Modo pasivo (127,0,0,1," + QByteArray::number(p / 256) + "," + QByteArray::number(p % 256) + ")");
    }

    void sendData(const QByteArray& bytes)
    {
        if (!m_data) {
            reply("425 Sin conexion de datos");
            return;
        }
        m_pending = [this, bytes] {
            reply("150 Enviando");
            m_dataSocket->write(bytes);
            // Closing the connection is what marks the end of the data; the wait of up to two
            // seconds lets it drain before the 226.
            m_dataSocket->disconnectFromHost();
            if (m_dataSocket->state() != QAbstractSocket::UnconnectedState)
                m_dataSocket->waitForDisconnected(2000);
            finishData("226 Listo");
        };
        runTransfer();
    }

    void receiveData(const QString& path)
    {
        if (!m_data) {
            reply("425 Sin conexion de datos");
            return;
        }
        if (!m_state->folders.contains(parentOf(path))) {
            reply("553 Carpeta inexistente");
            m_data.reset();
            return;
        }
        m_pending = [this, path] {
            reply("150 Recibiendo");
            QTcpSocket* socket = m_dataSocket;
            // Runs once the client has closed, which is how an upload ends; what is still in the
            // socket's buffer is added before the file is stored. It takes the mutex itself.
            const auto stored = [this, socket, path] {
                m_received += socket->readAll();
                {
                    QMutexLocker lock(&m_state->mutex);
                    FtpDouble::Entry e;
                    e.name = nameOf(path);
                    e.size = m_received.size();
                    m_state->folders[parentOf(path)].insert(e.name, e);
                    m_state->contents.insert(path, m_received);
                }
                m_received.clear();
                finishData("226 Recibido");
            };
            // The client may have sent everything and closed before the command arrived.
            if (socket->state() == QAbstractSocket::UnconnectedState) {
                m_received.clear();
                // Queued because this point may be reached from handle, which holds the mutex that
                // stored locks; a direct call would deadlock. By the time the queue is served the
                // command has finished.
                QMetaObject::invokeMethod(this, stored, Qt::QueuedConnection);
                return;
            }
            connect(socket, &QTcpSocket::readyRead, this, [this, socket] { m_received += socket->readAll(); });
            connect(socket, &QTcpSocket::disconnected, this, stored);
        };
        runTransfer();
    }

    void runTransfer()
    {
        // Called from both sides, by the command and by the data connection; the first call finds
        // one half missing and returns.
        if (!m_pending || !m_dataSocket)
            return;
        auto work = std::move(m_pending);
        m_pending = nullptr;
        work();
    }

    void finishData(const QByteArray& line)
    {
        reply(line);
        m_dataSocket = nullptr;
        // This can run inside the listener's own newConnection signal, so the listener is left to
        // the event loop to delete. m_data is empty from here on, and a transfer without a new
        // EPSV or PASV gets 425.
        if (m_data)
            m_data.release()->deleteLater();
    }

    QTcpSocket* m_socket;
    std::shared_ptr<FtpDouble::State> m_state;
    QString m_user;
    bool m_logged = false;
    QString m_folder = QStringLiteral("/");
    QString m_renameFrom;
    std::unique_ptr<QTcpServer> m_data;
    QTcpSocket* m_dataSocket = nullptr;
    std::function<void()> m_pending;
    QByteArray m_received;
};

class ServerThread : public QThread {
public:
    ServerThread(std::shared_ptr<FtpDouble::State> state, quint16* port, QSemaphore* ready)
        : m_state(std::move(state))
        , m_port(port)
        , m_ready(ready)
    { }

protected:
    void run() override
    {
        // Created inside run so that the listener and its sockets belong to this thread and its
        // event loop.
        QTcpServer server;
        server.listen(QHostAddress::LocalHost);
        *m_port = server.serverPort();
        QObject::connect(&server, &QTcpServer::newConnection, &server, [this, &server] {
            while (QTcpSocket* s = server.nextPendingConnection()) {
                bool silent = false;
                {
                    QMutexLocker lock(&m_state->mutex);
                    silent = m_state->silent;
                }
                if (silent)
                    s->setParent(&server); // held open, never answered
                else
                    new Control(s, m_state);
            }
        });
        // The port is written before this. The semaphore is a local of the waiting constructor, so
        // it must not be touched afterwards.
        m_ready->release();
        exec();
    }

private:
    std::shared_ptr<FtpDouble::State> m_state;
    quint16* m_port;
    QSemaphore* m_ready;
};

} // namespace

FtpDouble::FtpDouble()
    : m_state(std::make_shared<State>())
{
    m_state->folders.insert(QStringLiteral("/"), {});
    QSemaphore ready;
    m_thread = std::make_unique<ServerThread>(m_state, &m_port, &ready);
    m_thread->start();
    ready.acquire();
}

FtpDouble::~FtpDouble()
{
    // Leaving exec destroys the listener in its own thread; the wait keeps the members alive until
    // then.
    m_thread->quit();
    m_thread->wait();
}

QString FtpDouble::host() const
{
    return QStringLiteral("127.0.0.1:%1").arg(m_port);
}

// The login is the one the double checks, read under the lock. The double's own address is not
// among these values and comes from host().
startup::UpdateSettings FtpDouble::updateSettings(const QString& folder) const
{
    startup::UpdateSettings u;
    {
        QMutexLocker lock(&m_state->mutex);
        u.Usuario_Actualizaciones = m_state->user;
        u.Clave_Actualizaciones = m_state->password;
    }
    u.Carpeta_Actualizaciones = folder;
    u.Codigo_Actualizacion = QStringLiteral("VF");
    u.Codigo_Actualizacion_Dulsar = QStringLiteral("DS");
    u.Direccion_Actualizaciones = QStringLiteral("https://www.velmor.com.ar/actualizaciones/");
    u.Pagina_Descarga = QStringLiteral("https://www.velmor.com.ar/descargas");
    u.Sitio_Fabricante = QStringLiteral("https://www.velmor.com.ar");
    u.connectSeconds = 1;
    u.transferSeconds = 2;
    return u;
}

void FtpDouble::setAccount(const QString& user, const QString& password)
{
    QMutexLocker lock(&m_state->mutex);
    m_state->user = user;
    m_state->password = password;
}

void FtpDouble::addFolder(const QString& path)
{
    QMutexLocker lock(&m_state->mutex);
    makeFolder(*m_state, cleanFolder(path));
}

// Adds the listing entry and its missing folders, no bytes; the size is whatever the test states.
// A repeated name replaces the entry.
void FtpDouble::addFile(const QString& folder, const QString& name, qint64 size, const QDateTime& modified)
{
    QMutexLocker lock(&m_state->mutex);
    const QString path = cleanFolder(folder);
    makeFolder(*m_state, path);
    Entry e;
    e.name = name;
    e.size = size;
    e.modified = modified;
    m_state->folders[path].insert(name, e);
}

// Stores bytes without an entry: RETR finds them, while listings, SIZE and exists() do not until
// addFile names the file.
void FtpDouble::setFileContent(const QString& path, const QByteArray& content)
{
    QMutexLocker lock(&m_state->mutex);
    m_state->contents.insert(cleanFolder(path), content);
}

QByteArray FtpDouble::fileContent(const QString& path) const
{
    QMutexLocker lock(&m_state->mutex);
    return m_state->contents.value(cleanFolder(path));
}

bool FtpDouble::exists(const QString& path) const
{
    QMutexLocker lock(&m_state->mutex);
    const QString p = cleanFolder(path);
    return m_state->folders.contains(p) || m_state->folders.value(parentOf(p)).contains(nameOf(p));
}

void FtpDouble::setMlsd(bool offered)
{
    QMutexLocker lock(&m_state->mutex);
    m_state->mlsd = offered;
}

// The verb is upper-cased to match the one readCommands compares, and the failure comes ahead of
// the login check.
void FtpDouble::failCommand(const QString& verb)
{
    QMutexLocker lock(&m_state->mutex);
    m_state->failing.insert(verb.toUpper());
}

void FtpDouble::setSilent(bool silent)
{
    QMutexLocker lock(&m_state->mutex);
    m_state->silent = silent;
}

QStringList FtpDouble::log() const
{
    QMutexLocker lock(&m_state->mutex);
    return m_state->log;
}

// Gives the arguments alone, in order: "CWD /a" yields "/a", and a command without one yields an
// empty string. It works on the copy from log(), so no lock is held meanwhile.
QStringList FtpDouble::commands(const QString& verb) const
{
    QStringList out;
    for (const QString& line : log()) {
        const int space = line.indexOf(QLatin1Char(' '));
        if ((space < 0 ? line : line.left(space)).compare(verb, Qt::CaseInsensitive) == 0)
            out << (space < 0 ? QString() : line.mid(space + 1));
    }
    return out;
}

void FtpDouble::clearLog()
{
    QMutexLocker lock(&m_state->mutex);
    m_state->log.clear();
}

} // namespace vf::test
