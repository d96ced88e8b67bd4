#include "admin/Compactar.h"

#include "core/db/Connection.h"
#include "core/services/ErrorText.h"
#include "core/services/Session.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSaveFile>

namespace vf::admin {

namespace {

// The compaction's own connections: the caller holds the file's lock exclusive.
db::OpenOptions plain(const QString& key)
{
    db::OpenOptions o;
    o.key = key;
    o.jetDialect = false;
    o.cacheMb = 16;
    o.fileLock = false;
    return o;
}

void step(const CompactarOpciones& o, const char* name, const QString& copy)
{
    if (o.antesDe)
        o.antesDe(QString::fromLatin1(name), copy);
}

void exportCopy(const QString& dbPath, const QString& key, const QString& copy)
{
    {
        // Attached files are not created: an empty one, its owner's only, takes the export.
        QFile empty(copy);
        if (!empty.open(QIODevice::WriteOnly | QIODevice::NewOnly))
            throw AppError(75, QStringLiteral("No se puede crear ") + copy);
        empty.setPermissions(QFileDevice::ReadOwner | QFileDevice::WriteOwner);
    }
    auto src = db::Connection::open(dbPath, plain(key));
    const qint64 version = src->queryNative(QStringLiteral("PRAGMA user_version")).at(0, 0).toInt();
    src->executeNative(QStringLiteral("ATTACH DATABASE ? AS compacta KEY ?"), { copy, key });
    try {
        // The copy gets the pages of a new file, whatever the original has.
        if (!key.isEmpty())
            src->executeNative(QStringLiteral("PRAGMA compacta.cipher_page_size = %1").arg(db::kNewPageSize));
        src->queryNative(QStringLiteral("SELECT sqlcipher_export('compacta')"));
        src->executeNative(QStringLiteral("PRAGMA compacta.user_version = %1").arg(version));
    } catch (...) {
        src->executeNative(QStringLiteral("DETACH DATABASE compacta"));
        throw;
    }
    src->executeNative(QStringLiteral("DETACH DATABASE compacta"));
}

qint64 objects(db::Connection& c)
{
    return c.queryNative(QStringLiteral("SELECT count(*) FROM sqlite_master")).at(0, 0).toInt();
}

// The copy must open with the key, pass the integrity check and hold every table and index.
void checkCopy(const QString& dbPath, const QString& key, const QString& copy)
{
    qint64 expected = 0;
    {
        auto src = db::Connection::open(dbPath, plain(key));
        expected = objects(*src);
    }
    db::OpenOptions o = plain(key);
    o.pageSize = db::kNewPageSize;
    auto c = db::Connection::open(copy, o);
    const auto rs = c->queryNative(QStringLiteral("PRAGMA integrity_check"));
    if (rs.isEmpty() || rs.at(0, 0).toString() != QLatin1String("ok"))
        throw AppError(3049, QStringLiteral("La copia compactada está dañada"));
    if (c->pageSize() != (key.isEmpty() ? 0 : db::kNewPageSize))
        throw AppError(3049, QStringLiteral("La copia compactada no tiene páginas de 4 KB"));
    if (objects(*c) != expected)
        throw AppError(3049, QStringLiteral("La copia compactada está incompleta"));
}

// Writes the copy beside the database file and renames it over the file.
void replaceFile(const QString& dbPath, const QString& copy)
{
    QFile in(copy);
    if (!in.open(QIODevice::ReadOnly))
        throw AppError(75, QStringLiteral("No se puede leer ") + copy);
    QSaveFile out(dbPath);
    out.setDirectWriteFallback(false);
    if (!out.open(QIODevice::WriteOnly))
        throw AppError(75, QStringLiteral("No se puede escribir ") + dbPath);
    out.setPermissions(QFileDevice::ReadOwner | QFileDevice::WriteOwner);
    QByteArray buf;
    while (!(buf = in.read(1 << 20)).isEmpty())
        if (out.write(buf) != buf.size())
            throw AppError(61, QStringLiteral("No se puede escribir ") + dbPath);
    if (in.error() != QFileDevice::NoError || !out.commit())
        throw AppError(75, QStringLiteral("No se puede reemplazar ") + dbPath);
}

} // namespace

Result<db::FileLock> bloquearParaReemplazar(const QString& dbPath)
{
    const QString ruta = QDir::toNativeSeparators(QFileInfo(dbPath).absoluteFilePath());
    const QString titulo = QStringLiteral("Base de datos en uso");
    if (db::onNetworkShare(dbPath))
        return Outcome::refused(QStringLiteral("La base de datos está en una carpeta de red:\r\n") + ruta
                + QStringLiteral(
                    "\r\n\r\nDesde esta computadora no se puede saber si otra la tiene abierta, así que no "
                    "se compacta, no se restaura ni se archiva. Hágalo en la computadora que guarda el "
                    "archivo, con el programa cerrado en las demás."),
            MsgIcon::Exclamation, titulo);
    db::FileLock lock = db::FileLock::acquire(db::lockFileOf(dbPath), db::FileLock::Mode::Exclusive);
    switch (lock.status()) {
    case db::FileLock::Status::Held:
        return lock;
    case db::FileLock::Status::InUse:
        return Outcome::refused(QStringLiteral("Otra ventana del programa, o el programa en otra computadora, tiene "
                                               "abierta la base de datos:\r\n")
                + ruta
                + QStringLiteral("\r\n\r\nCiérrela y vuelva a intentarlo: mientras esté abierta no se puede compactar, "
                                 "restaurar ni archivar."),
            MsgIcon::Exclamation, titulo);
    case db::FileLock::Status::NoLockFile:
    case db::FileLock::Status::Unsupported:
        break;
    }
    return Outcome::refused(QStringLiteral("No se puede bloquear la base de datos:\r\n") + ruta
            + QStringLiteral("\r\n\r\nLa carpeta no lo permite, así que no se puede asegurar que ninguna otra ventana "
                             "la tenga abierta: no se compacta, no se restaura ni se archiva."),
        MsgIcon::Exclamation, titulo);
}

Outcome Compactar(const QString& dbPath, const QString& key, const QString& carpeta, const CompactarOpciones& opciones)
{
    const QString copy = QDir(carpeta).filePath(kArchivoCompactado);
    const Result<db::FileLock> exclusivo = bloquearParaReemplazar(dbPath);
    if (!exclusivo)
        return exclusivo.outcome();
    const auto removeCopy = [&copy, &dbPath] {
        if (QFileInfo(copy).absoluteFilePath() == QFileInfo(dbPath).absoluteFilePath())
            return;
        QFile::remove(copy);
        QFile::remove(copy + QStringLiteral("-journal"));
    };
    try {
        if (QFileInfo(copy).absoluteFilePath() == QFileInfo(dbPath).absoluteFilePath())
            throw AppError(75, QStringLiteral("La base de datos abierta es la copia ") + copy);
        if (QFile::exists(copy) && !QFile::remove(copy))
            throw AppError(75, QStringLiteral("No se puede borrar ") + copy);
        QFile::remove(copy + QStringLiteral("-journal"));
        step(opciones, "copia", copy);
        exportCopy(dbPath, key, copy);
        step(opciones, "verificacion", copy);
        checkCopy(dbPath, key, copy);
        step(opciones, "reemplazo", copy);
        replaceFile(dbPath, copy);
    } catch (const std::exception& e) {
        removeCopy();
        return Outcome::failed(e);
    }
    removeCopy();
    return Outcome::ok();
}

Outcome reabrirBase(Session& s, const QString& path, const QString& key)
{
    try {
        // The same connection object opens the file, so screens that hold it keep it.
        db::Connection* c = s.conexionBase();
        if (c)
            c->reopen(path);
        else
            s.setConexionBase(db::Connection::open(path, db::OpenOptions { key }));
    } catch (const std::exception& e) {
        return Outcome::failed(e);
    }
    return Outcome::ok();
}

QString carpetaPrograma(const Session& s)
{
    if (!s.dataFolder.isEmpty())
        return s.dataFolder;
    return QFileInfo(s.rutaBase).absolutePath();
}

BaseCerrada cerrarBase(Session& s)
{
    BaseCerrada b { s.rutaBase, {} };
    if (auto* c = s.conexionBase()) {
        b.key = c->key();
        b.path = c->path();
        c->closeFile();
    }
    return b;
}

Outcome Compactar(Session& s, QString& carpeta, const CompactarOpciones& opciones)
{
    if (carpeta.isEmpty())
        carpeta = carpetaPrograma(s);
    const Result<db::FileLock> exclusivo
        = bloquearParaReemplazar(s.conexionBase() ? s.conexionBase()->path() : s.rutaBase);
    if (!exclusivo)
        return exclusivo.outcome();
    const BaseCerrada base = cerrarBase(s);
    const Outcome compactada = Compactar(base.path, base.key, carpeta, opciones);
    const Outcome abierta = reabrirBase(s, base.path, base.key);
    return abierta ? compactada : abierta;
}

} // namespace vf::admin
