#include "admin/Compactar.h"

#include "core/db/Connection.h"
#include "core/db/QuoteIdentifier.h"
#include "core/services/ErrorText.h"
#include "core/services/Session.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSaveFile>

#include <cstdio>
#include <memory>
#include <vector>

namespace vf::admin {

namespace {

// The compaction's stages on its bar of 100: the copy takes most of the time.
constexpr int kFinCopia = 75;
constexpr int kFinVerificacion = 97;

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

// What the copy must hold: the file's objects and every table's rows, counted in the export's
// own transaction.
struct Contenido {
    qint64 objetos = 0;
    std::vector<std::pair<QString, qint64>> filas;
};

qint64 number(db::Connection& c, const QString& sql)
{
    return c.queryNative(sql).at(0, 0).toInt();
}

qint64 objects(db::Connection& c)
{
    return number(c, QStringLiteral("SELECT count(*) FROM sqlite_master"));
}

qint64 rows(db::Connection& c, const QString& table)
{
    return number(c, QStringLiteral("SELECT count(*) FROM ") + db::quoteIdentifier(table));
}

// Pages read of those expected, as done of total for a stage's bar.
std::function<void(qint64)> pagesRead(const Progress& stage, qint64 expected)
{
    return [&stage, expected](qint64 read) {
        if (expected > 0)
            stage(int(qMin(read, expected) * 1000 / expected), 1000);
    };
}

// The export runs in one transaction: the copy is written once, with few syncs, and its pages
// stay in memory while the rows and their index entries go in.
constexpr int kCacheCopiaMb = 64;

Contenido exportCopy(const QString& dbPath, const QString& key, const QString& copy, const Progress& stage)
{
    {
        // Attached files are not created: an empty one, its owner's only, takes the export.
        QFile empty(copy);
        if (!empty.open(QIODevice::WriteOnly | QIODevice::NewOnly))
            throw AppError(75, QStringLiteral("No se puede crear ") + copy);
        empty.setPermissions(QFileDevice::ReadOwner | QFileDevice::WriteOwner);
    }
    auto src = db::Connection::open(dbPath, plain(key));
    const qint64 version = number(*src, QStringLiteral("PRAGMA user_version"));
    const qint64 pages
        = number(*src, QStringLiteral("PRAGMA page_count")) - number(*src, QStringLiteral("PRAGMA freelist_count"));
    src->executeNative(QStringLiteral("ATTACH DATABASE ? AS compacta KEY ?"), { copy, key });
    Contenido k;
    try {
        // The copy gets the pages of a new file, whatever the original has.
        if (!key.isEmpty())
            src->executeNative(QStringLiteral("PRAGMA compacta.cipher_page_size = %1").arg(db::kNewPageSize));
        src->executeNative(QStringLiteral("PRAGMA compacta.cache_size = -%1").arg(kCacheCopiaMb * 1024));
        db::Transaction tx(*src);
        k.objetos = objects(*src);
        for (const auto& t :
            src->queryNative(QStringLiteral("SELECT name FROM main.sqlite_master WHERE type = 'table'")).rows())
            k.filas.emplace_back(t[0].toString(), rows(*src, t[0].toString()));
        src->watchPagesRead(pagesRead(stage, pages));
        src->queryNative(QStringLiteral("SELECT sqlcipher_export('compacta')"));
        src->executeNative(QStringLiteral("PRAGMA compacta.user_version = %1").arg(version));
        src->watchPagesRead({});
        tx.commit();
    } catch (...) {
        src->watchPagesRead({});
        if (src->inTransaction())
            src->rollback();
        src->executeNative(QStringLiteral("DETACH DATABASE compacta"));
        throw;
    }
    src->executeNative(QStringLiteral("DETACH DATABASE compacta"));
    return k;
}

// What an export can break is checked where it is cheap: the copy opens with the key in 4 KB
// pages, holds every object, every page reads back whole (quick_check walks every tree; the
// cipher refuses a page that changed) and every table has the rows the file had. The full
// integrity check would also compare every index entry with its row, which the export writes
// in the same statement, at several times the cost.
void checkCopy(const QString& key, const QString& copy, const Contenido& k, const Progress& stage)
{
    db::OpenOptions o = plain(key);
    o.pageSize = db::kNewPageSize;
    auto c = db::Connection::open(copy, o);
    if (c->pageSize() != (key.isEmpty() ? 0 : db::kNewPageSize))
        throw AppError(3049, QStringLiteral("La copia compactada no tiene páginas de 4 KB"));
    if (objects(*c) != k.objetos)
        throw AppError(3049, QStringLiteral("La copia compactada está incompleta"));
    c->watchPagesRead(pagesRead(stage, number(*c, QStringLiteral("PRAGMA page_count"))));
    const auto rs = c->queryNative(QStringLiteral("PRAGMA quick_check"));
    c->watchPagesRead({});
    if (rs.isEmpty() || rs.at(0, 0).toString() != QLatin1String("ok"))
        throw AppError(3049, QStringLiteral("La copia compactada está dañada"));
    for (const auto& [table, n] : k.filas)
        if (rows(*c, table) != n)
            throw AppError(3049, QStringLiteral("La copia compactada está incompleta: le faltan filas de ") + table);
}

// Writes the copy beside the database file and renames it over the file.
void copyOver(const QString& dbPath, const QString& copy)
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

// The checked copy takes the file's place in one rename; from another file system (the backup
// folder on another disk) it is copied beside the file first.
void replaceFile(const QString& dbPath, const QString& copy)
{
    if (std::rename(QFile::encodeName(copy).constData(), QFile::encodeName(dbPath).constData()) == 0)
        return;
    copyOver(dbPath, copy);
}

} // namespace

QString textoCompactando()
{
    return QStringLiteral("Compactando Base de Datos... Por Favor Espere");
}

QString textoVerificando()
{
    return QStringLiteral("Verificando la Base de Datos compactada... Por Favor Espere");
}

QString textoReemplazando()
{
    return QStringLiteral("Reemplazando la Base de Datos... Por Favor Espere");
}

Progress etapa(const Progress& whole, int desde, int hasta, const QString& texto)
{
    if (!texto.isEmpty())
        whole(desde, 100, texto);
    auto shown = std::make_shared<int>(desde);
    return [whole, desde, hasta, shown](int done, int total, const QString& text) {
        const int at = total > 0 ? desde + int(qint64(hasta - desde) * qBound(0, done, total) / total) : desde;
        if (at <= *shown && text.isEmpty())
            return true;
        *shown = qMax(*shown, at);
        return whole(*shown, 100, text);
    };
}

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

Outcome Compactar(const QString& dbPath, const QString& key, const QString& carpeta, const CompactarOpciones& opciones,
    const Progress& progreso)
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
        const Contenido contenido = exportCopy(dbPath, key, copy, etapa(progreso, 0, kFinCopia, textoCompactando()));
        step(opciones, "verificacion", copy);
        checkCopy(key, copy, contenido, etapa(progreso, kFinCopia, kFinVerificacion, textoVerificando()));
        step(opciones, "reemplazo", copy);
        etapa(progreso, kFinVerificacion, 100, textoReemplazando());
        replaceFile(dbPath, copy);
        progreso(100, 100);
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

Outcome Compactar(Session& s, QString& carpeta, const CompactarOpciones& opciones, const Progress& progreso)
{
    if (carpeta.isEmpty())
        carpeta = carpetaPrograma(s);
    const Result<db::FileLock> exclusivo
        = bloquearParaReemplazar(s.conexionBase() ? s.conexionBase()->path() : s.rutaBase);
    if (!exclusivo)
        return exclusivo.outcome();
    const BaseCerrada base = cerrarBase(s);
    const Outcome compactada = Compactar(base.path, base.key, carpeta, opciones, progreso);
    const Outcome abierta = reabrirBase(s, base.path, base.key);
    return abierta ? compactada : abierta;
}

} // namespace vf::admin
