/*
 * Backs up the database into a cabinet and recovers files from one, with the settings and messages
 * both need. The two operations share a shape: lock the files, close the shared connection, work
 * inside a try block that turns exceptions into a failed outcome, and open the connection again
 * whatever happened. The backup packs the compacted file, or a consistent copy when the file
 * cannot be held exclusively. The recovery extracts into a folder aside, checks the database files
 * there, and only then renames them into place, keeping the replaced database under a dated name.
 */
#include "admin/Mantenimiento.h"

#include "admin/CarpetaAparte.h"
#include "admin/RealizarBackup.h"

#include "core/db/Connection.h"
#include "core/format/VbFormat.h"
#include "core/schema/ComprobarTablas.h"
#include "core/services/ErrorText.h"
#include "core/services/Services.h"
#include "core/services/Session.h"
#include "core/settings/SettingsFile.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>

#include <cstdio>
#include <optional>
#include <vector>

namespace vf::admin {

namespace {

const QString kCrLf = QStringLiteral("\r\n");

// Every call is made inside a try block, so a hook that throws takes the same path as a real
// failure of that step.
void step(const std::function<void(const QString&)>& antesDe, const char* name)
{
    if (antesDe)
        antesDe(QString::fromLatin1(name));
}

bool isSeparator(QChar c)
{
    return c == QLatin1Char('/') || c == QLatin1Char('\\');
}

// rename replaces an existing target in one step on POSIX systems, whereas QFile::rename refuses
// when the target exists. It works only within one file system, so both paths should be in the
// same folder or at least on the same disk.
bool renameOver(const QString& from, const QString& to)
{
    return std::rename(QFile::encodeName(from).constData(), QFile::encodeName(to).constData()) == 0;
}

bool sameFile(const QString& a, const QString& b)
{
    return QFileInfo(a).absoluteFilePath() == QFileInfo(b).absoluteFilePath();
}

// A database file of this installation or of the former program.
bool isDatabaseFile(const QString& name, const QString& rutaBase)
{
    // With a base named "x.db", both "OTRA.DB" and "vieja.mdb" count as database files; the suffix
    // decides, not the content.
    const QString suffix = QFileInfo(name).suffix();
    return suffix.compare(QFileInfo(rutaBase).suffix(), Qt::CaseInsensitive) == 0
        || suffix.compare(QLatin1String("mdb"), Qt::CaseInsensitive) == 0;
}

// Opens with the key at the file's own page size and runs the integrity check.
bool databaseIsSound(const QString& path, const QString& key)
{
    // SQLite answers the check with a single "ok", or with rows describing the damage. A file that
    // does not open, for instance because its key is another, counts as damaged as well.
    try {
        db::OpenOptions o;
        o.key = key;
        o.jetDialect = false;
        o.cacheMb = 16;
        o.fileLock = false; // a file aside, no other program's
        auto c = db::Connection::open(path, o);
        const auto rs = c->queryNative(QStringLiteral("PRAGMA integrity_check"));
        return !rs.isEmpty() && rs.at(0, 0).toString() == QLatin1String("ok");
    } catch (const std::exception&) {
        return false;
    }
}

Outcome errorAlRecuperar(const QString& cabPath)
{
    return Outcome::refused(QStringLiteral("Existe un error en el archivo ") + cabPath + QStringLiteral(".") + kCrLf
            + QStringLiteral("Probablemente se encuentre dañado."),
        MsgIcon::Critical, QStringLiteral("Error al recuperar"));
}

} // namespace

// The separator is kept and either kind is accepted: "/datos/copia.cab" gives "/datos/", and
// "copia.cab" gives an empty text.
QString carpetaDe(const QString& path)
{
    for (qsizetype i = path.size() - 1; i >= 0; --i)
        if (isSeparator(path.at(i)))
            return path.left(i + 1);
    return {};
}

QString rutaRespaldoManual(const QString& carpeta, const QDateTime& when)
{
    QString folder = carpeta;
    // An empty folder gets no separator, since "/" alone would point at the root; the result is
    // then the bare file name.
    if (!folder.isEmpty() && !isSeparator(folder.back()))
        folder += QLatin1Char('/');
    return folder + nombreRespaldoManual(when);
}

// The lines are read by position, and a missing one leaves its field at the default. The first is
// cut to its folder and the second taken whole. Of the third only the folder is used, because the
// file name is made anew from `ahora`.
Result<SeteosMantenimiento> Abrir_Seteos(const QString& iniPath, const QDateTime& ahora)
{
    if (!settings::ensureFile(iniPath, {}))
        return Outcome::failed({ 75, QStringLiteral("No se puede crear el archivo ") + iniPath });
    const auto lines = settings::readLines(iniPath);
    if (!lines)
        return Outcome::failed({ 75, QStringLiteral("No se puede leer el archivo ") + iniPath });
    SeteosMantenimiento s;
    if (lines->size() > 0)
        s.rutaRecuperar = carpetaDe(lines->at(0));
    if (lines->size() > 1)
        s.rutaExtraerRecuperar = lines->at(1);
    if (lines->size() > 2 && !lines->at(2).isEmpty()) {
        // A third line without a separator has no folder to offer, so rutaBackUp keeps its
        // default.
        const QString folder = carpetaDe(lines->at(2));
        if (!folder.isEmpty())
            s.rutaBackUp = rutaRespaldoManual(folder, ahora);
    }
    return s;
}

Outcome Guardar_Seteos(const QString& iniPath, const SeteosMantenimiento& s)
{
    // Abrir_Seteos reads these lines by position, so their order must change in both places
    // together.
    if (!settings::writeLines(iniPath, { s.rutaRecuperar, s.rutaExtraerRecuperar, s.rutaBackUp }, true))
        return Outcome::failed({ 75, QStringLiteral("No se puede escribir el archivo ") + iniPath });
    return Outcome::ok();
}

QString textoPorcentaje(int value)
{
    return QString::number(value) + QStringLiteral("% de 100%");
}

QStringList archivosBase(const QString& rutaBase)
{
    const QFileInfo base(rutaBase);
    if (rutaBase.isEmpty() || !base.isFile())
        return {};
    return { base.fileName() };
}

qint64 tamanoTotal(const QStringList& paths)
{
    // A file that does not exist adds 0, as QFileInfo gives it no size.
    qint64 total = 0;
    for (const QString& p : paths)
        total += QFileInfo(p).size();
    return total;
}

// Two results are kept apart: `outcome` tells how the cabinet went, `compactacion` why the file
// went in without being compacted. A compaction that is refused or fails does not stop the backup.
BackUpManual Crear_Back_Up(
    Session& s, const QString& cabPath, const QStringList& archivos, const Progress& progreso, const BackUpOpciones& o)
{
    BackUpManual r;
    if (archivos.isEmpty()) {
        r.outcome = Outcome::refused(
            QStringLiteral("No existen archivos a compactar."), MsgIcon::Information, QStringLiteral("Error"));
        return r;
    }
    r.totalACompactar = tamanoTotal(archivos);
    // Refused before the compaction too: nothing is written.
    if (r.outcome = limiteCab(r.totalACompactar, o.cab.limite); !r.outcome)
        return r;

    const QString abierta = s.conexionBase() ? s.conexionBase()->path() : s.rutaBase;
    // Kept while the connection is closed; the compaction needs the file to itself.
    const db::FileLock propia = db::FileLock::acquire(db::lockFileOf(abierta), db::FileLock::Mode::Shared);
    // Asked for before the connection is closed. A refusal does not end the backup; it only
    // selects the copy instead of the compaction below. When granted, the hold lasts until the
    // function returns, past the reopening.
    const Result<db::FileLock> exclusivo = bloquearParaReemplazar(abierta);
    const BaseCerrada base = cerrarBase(s);
    try {
        step(o.antesDe, "compactacion");
        QStringList fuentes = archivos;
        // Declared outside the branch so that the folder with the copy still exists when the
        // cabinet is written from it.
        std::optional<CarpetaAparte> aparte;
        if (!exclusivo) {
            // Another program may be writing: the cabinet takes a copy of one committed state.
            r.compactacion = exclusivo.outcome();
            aparte.emplace(QFileInfo(base.path).absolutePath(), kApartadoRespaldo);
            if (!aparte->isValid())
                throw AppError(75, QStringLiteral("No se puede escribir junto a ") + base.path);
            const Result<QString> copia = copiaConsistente(base.path, base.key, aparte->path());
            if (!copia)
                throw AppError(copia.outcome().error().number, copia.outcome().error().description);
            // Only the entry that is the database itself is swapped for the copy; other files on
            // the list are packed from where they are.
            for (QString& f : fuentes)
                if (sameFile(f, base.path))
                    f = copia.value();
        } else if (!Compactar(base.path, base.key, carpetaPrograma(s), o.compactar)) {
            // A failed compaction leaves the database file as it was, so it can still be packed.
            r.compactacion = Outcome::refused(
                QStringLiteral("Fallo el archivo de BackUp "), MsgIcon::Critical, QStringLiteral("Back Up finalizado"));
        }
        step(o.antesDe, "cabinete");
        const CabEscrito cab = Comprimir_Cab(fuentes, cabPath, progreso, o.cab);
        r.outcome = cab.outcome;
        // Replaces the total taken at the start, since compacting or copying may have changed the
        // size of the database.
        r.totalACompactar = cab.totalACompactar;
        r.totalCompactado = cab.totalCompactado;
    } catch (const std::exception& e) {
        r.outcome = Outcome::failed(e);
    }
    // Runs after a failure too, because the program needs its connection back. Its own error is
    // reported only if the backup went well, so it does not hide an earlier one.
    if (const Outcome abierta = reabrirBase(s, base.path, base.key); !abierta && r.outcome)
        r.outcome = abierta;
    return r;
}

QStringList argumentosMail(const QString& cabPath)
{
    return { QStringLiteral("--subject"), QStringLiteral("Backup Sistema Velmor Mas"), QStringLiteral("--body"),
        QStringLiteral(" "), QStringLiteral("--attach"), cabPath };
}

Outcome Enviar(const QString& cabPath)
{
    // Ok means that the mail program was started, not that a message was sent. A missing desktop
    // service is reported like a failed start.
    if (services().desktop && services().desktop->launch(QStringLiteral("xdg-email"), argumentosMail(cabPath)))
        return Outcome::ok();
    const int number = 53;
    return Outcome::refused(
        QStringLiteral("Error %1 (No se pudo abrir el programa de correo) in procedure Enviar").arg(number),
        MsgIcon::Critical, QStringLiteral(" Error %1").arg(number));
}

Result<QList<EntradaCab>> RecuperarCAB(const QString& cabPath)
{
    // Whatever the reason the listing fails, the user gets the same message about a damaged file.
    auto list = Listar_Cab(cabPath);
    if (!list)
        return errorAlRecuperar(cabPath);
    return list;
}

Outcome sinArchivosCab()
{
    return Outcome::refused(QStringLiteral("No existen archivos en el .CAB"), MsgIcon::Information);
}

// Lets a caller know beforehand whether the chosen entries would overwrite the database in use. It
// gives that file's absolute path, or an empty text when none would. Names go through nombrePlano,
// as in Recuperar_Back_Up, so both judge the same target.
QString baseReemplazada(
    const QList<EntradaCab>& entradas, const QList<int>& posiciones, const QString& destino, const QString& rutaBase)
{
    for (const EntradaCab& e : entradas) {
        const QString name = nombrePlano(e.nombre);
        if (posiciones.contains(e.posicion) && !name.isEmpty() && sameFile(QDir(destino).filePath(name), rutaBase))
            return QFileInfo(rutaBase).absoluteFilePath();
    }
    return {};
}

QString copiaAnterior(const QString& rutaBase, const QDateTime& when)
{
    // The quotes make ".anterior-" literal; unquoted, letters such as "a" would be read as date
    // codes. The name ends in the time to the second, so a copy made at 14:07:09 ends in
    // "-140709".
    return rutaBase + when.toString(QStringLiteral("'.anterior-'yyyyMMdd-HHmmss"));
}

// Up to cerrarBase a refusal returns with the connection untouched. After it, errors are collected
// in `r.outcome` instead of returned, so that control reaches the reopening.
Recuperacion Recuperar_Back_Up(Session& s, const QString& cabPath, const QList<int>& posiciones, const QString& destino,
    const Progress& progreso, const RecuperarOpciones& o)
{
    Recuperacion r;
    if (destino.isEmpty()) {
        r.outcome
            = Outcome::refused(QStringLiteral("Seleccione la carpeta a donde se guardaran los archivos recuperados."),
                MsgIcon::Information, QStringLiteral("Error"));
        return r;
    }
    if (posiciones.isEmpty()) {
        r.outcome = Outcome::refused(QStringLiteral("No existen archivos en para recuperar en el archivo .CAB."),
            MsgIcon::Information, QStringLiteral("Error"));
        return r;
    }

    const QString enUso = s.conexionBase() ? s.conexionBase()->path() : s.rutaBase;
    const db::FileLock propia = db::FileLock::acquire(db::lockFileOf(enUso), db::FileLock::Mode::Shared);
    // Before anything is closed or written: the room the files take, and the database files
    // they replace, which no other program may have open. A cabinet that cannot be read fails
    // at the extraction.
    std::vector<db::FileLock> reemplazadas;
    if (const auto lista = Listar_Cab(cabPath)) {
        qint64 total = 0;
        for (const EntradaCab& e : lista.value()) {
            const QString name = nombrePlano(e.nombre);
            if (!posiciones.contains(e.posicion) || name.isEmpty())
                continue;
            total += e.tamano;
            const QString to = QDir(destino).filePath(name);
            // Only a database file that already exists needs the exclusive hold; a new file
            // replaces nothing, and other kinds are simply overwritten.
            if (!QFileInfo::exists(to) || !isDatabaseFile(name, enUso))
                continue;
            Result<db::FileLock> l = bloquearParaReemplazar(to);
            if (!l) {
                r.outcome = l.outcome();
                return r;
            }
            // Kept until the function returns, so that no other program opens the file between
            // this check and the rename. An early return releases the holds gathered so far.
            reemplazadas.push_back(std::move(l.value()));
        }
        if (r.outcome = limiteExtraccionCab(total, o.limite); !r.outcome)
            return r;
    }

    const BaseCerrada base = cerrarBase(s);
    try {
        if (!QDir().mkpath(destino))
            throw AppError(75, QStringLiteral("No se puede crear la carpeta ") + destino);
        // Aside in the same folder, so each file takes its place by a rename.
        const CarpetaAparte aside(destino, kApartadoRecuperar);
        if (!aside.isValid())
            throw AppError(75, QStringLiteral("No se puede escribir en la carpeta ") + destino);
        step(o.antesDe, "extraccion");
        const auto extracted = Extraer_Cab(cabPath, posiciones, aside.path(), progreso, o.limite);
        // A refusal carries its message as text and a failure carries a number and description.
        // Refusals are tested first because `!extracted` is true for both.
        if (extracted.isRefused())
            throw AppError(75, extracted.outcome().text());
        if (!extracted)
            throw AppError(extracted.outcome().error().number, extracted.outcome().error().description);

        step(o.antesDe, "verificacion");
        // All the extracted database files are checked before the first rename, so one damaged
        // file leaves the whole destination folder as it was.
        for (const QString& name : extracted.value())
            if (isDatabaseFile(name, base.path) && !databaseIsSound(aside.filePath(name), base.key)) {
                r.outcome = errorAlRecuperar(cabPath);
                break;
            }

        if (r.outcome) {
            step(o.antesDe, "reemplazo");
            for (const QString& name : extracted.value()) {
                const QString from = aside.filePath(name);
                const QString to = QDir(destino).filePath(name);
                // The database in use is not overwritten: it first moves to its dated name, then
                // the extracted file takes its place. If that second rename fails, the first is
                // undone, so the database is back under its own name before the error is raised.
                if (sameFile(to, base.path) && QFile::exists(to)) {
                    r.copiaAnterior = copiaAnterior(QFileInfo(base.path).absoluteFilePath(), vf::now());
                    if (!renameOver(to, r.copiaAnterior)) {
                        r.copiaAnterior.clear();
                        throw AppError(75, QStringLiteral("No se puede conservar ") + to);
                    }
                    if (!renameOver(from, to)) {
                        renameOver(r.copiaAnterior, to);
                        r.copiaAnterior.clear();
                        throw AppError(75, QStringLiteral("No se puede reemplazar ") + to);
                    }
                    r.baseReemplazada = true;
                } else if (!renameOver(from, to)) {
                    throw AppError(75, QStringLiteral("No se puede reemplazar ") + to);
                }
                // Added only once the file is in place, so after a failure halfway the list tells
                // which files were already replaced.
                r.recuperados << name;
            }
        }
    } catch (const std::exception& e) {
        r.outcome = Outcome::failed(e);
    }

    Outcome abierta = reabrirBase(s, base.path, base.key);
    if (!abierta && r.baseReemplazada) {
        // The restored file did not open after all: the previous one goes back.
        if (renameOver(r.copiaAnterior, base.path)) {
            r.baseReemplazada = false;
            r.copiaAnterior.clear();
            abierta = reabrirBase(s, base.path, base.key);
        }
    }
    // Unlike in the backup, a failed reopening takes the place of any earlier outcome, and the
    // schema check is skipped because there is no connection to run it on.
    if (!abierta) {
        r.outcome = abierta;
        return r;
    }
    if (r.baseReemplazada) {
        // Windows opened after this must find the current schema.
        try {
            step(o.antesDe, "esquema");
            // A backup may come from a time when the tables were different. If this check fails
            // the outcome says so, but the restored database stays in place and copiaAnterior
            // still names the previous one.
            const schema::CheckResult check = schema::Comprobar_Tablas(s.db());
            if (!check && r.outcome)
                r.outcome = check.outcome;
        } catch (const std::exception& e) {
            if (r.outcome)
                r.outcome = Outcome::failed(e);
        }
    }
    return r;
}

QString textoRecuperado(const Recuperacion& r)
{
    QString t = QStringLiteral("Todas las filas seleccionadas han sidos recuperadas.");
    // The second paragraph appears only when a database was replaced and its previous file kept,
    // so the user knows where to find it.
    if (!r.copiaAnterior.isEmpty())
        t += QStringLiteral("\r\n\r\nLa base de datos que se reemplazó quedó guardada en:\r\n")
            + QDir::toNativeSeparators(r.copiaAnterior);
    return t;
}

} // namespace vf::admin
