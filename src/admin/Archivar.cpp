/*
 * Moves old records out of the working database into a compressed copy, and opens such a copy in
 * its place for reading. The copy first waits beside the database while one transaction writes its
 * row in `Liberaciones`, carries the stock over and deletes the period; after the commit it goes
 * to its folder and the database is compacted. The waiting file and the newest row are what
 * survives a kill: Limpiar_Restos compares them to finish the move or delete the copy.
 * Ruta_Base_Archivada, set once a copy is open, blocks both another opening and an archiving.
 */
#include "admin/Archivar.h"

#include "admin/CarpetaAparte.h"
#include "admin/Compactar.h"
#include "stock/ComprobanteStock.h"

#include "core/db/Connection.h"
#include "core/grid/GridModel.h"
#include "core/schema/ColumnValues.h"
#include "core/schema/ComprobarTablas.h"
#include "core/services/ErrorText.h"
#include "core/services/Session.h"
#include "core/startup/SharedSettings.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

namespace vf::admin {

namespace {

constexpr int kIconoAbrir = 10; // the grid buttons' "open record"

// Guards the company name that Ruta_Archivo_ZL puts into a file name: a slash or ".." could lead
// the copy out of its folder. The ".." is refused anywhere, so "A..B" fails too, while an empty
// name passes.
bool componenteSimple(const QString& nombre)
{
    if (nombre.contains(QLatin1Char('/')) || nombre.contains(QLatin1Char('\\')) || nombre.contains(QLatin1String("..")))
        return false;
    for (const QChar ch : nombre)
        if (ch.unicode() < 0x20 || ch.unicode() == 0x7f)
            return false;
    return true;
}

// Compares absolute paths and not canonical ones, so it also works for a file that does not exist
// yet, such as the target of a decompression.
bool mismoArchivo(const QString& a, const QString& b)
{
    return QFileInfo(a).absoluteFilePath() == QFileInfo(b).absoluteFilePath();
}

Result<qint64> ajustePorDefecto(db::Connection& c, const QDate& hasta)
{
    return stock::Registrar_Ajuste_Archivado(c, hasta, stock::StockOptions::current());
}

} // namespace

void Mostrar_Liberaciones(grid::GridModel& g, const std::vector<Liberacion>& lista, bool abrir)
{
    g.removeAllRecords();
    g.removeAllColumns();
    g.addColumn(ItLibId, QStringLiteral("ID"), 20);
    g.addColumn(ItLibFecha, QStringLiteral("Fecha"), 40);
    g.addColumn(ItLibRuta, QStringLiteral("Ruta"), 40);
    g.addColumn(ItLibAbrir, QString(), 16).setButtonColumn(true);
    for (const Liberacion& l : lista) {
        grid::Record& r = g.addRecord();
        r.set(ItLibId, l.id);
        r.set(ItLibFecha, l.fecha);
        r.set(ItLibRuta, l.ruta);
        if (abrir)
            r.cell(ItLibAbrir).addButton(kIconoAbrir);
    }
    g.populate();
}

QDate hastaPropuesto(const QDate& hoy)
{
    // From 31 August 2024 this gives 29 February 2024.
    return hoy.addMonths(-6);
}

QString preguntaArchivar(const QDate& hasta)
{
    return QStringLiteral("esta a punto de realizar un backup de la base de datos actual y posteriormente se borraran "
                          "los registros hasta el dia ")
        + hasta.toString(QStringLiteral("dd/MM/yyyy"))
        + QStringLiteral(" para liberar espacio en la misma, ¿desea proceder?");
}

Result<QString> Ruta_Archivo_ZL(
    const QString& carpetaBase, const QString& empresa, const QDate& hasta, const QDateTime& ahora)
{
    if (!componenteSimple(empresa))
        return Outcome::failed(errors::ErrorInfo { 52,
            QStringLiteral("Nombre de archivo incorrecto: la denominación de la empresa \"") + empresa
                + QStringLiteral("\" no puede formar parte del nombre de la copia") });
    const QDir respaldos(QDir(carpetaBase).filePath(kCarpetaRespaldos));
    const QString nombre = QStringLiteral("Base_") + empresa + QStringLiteral("_hasta_")
        + hasta.toString(QStringLiteral("dd-MM-yyyy")) + ahora.toString(QStringLiteral("_HH_mm"));
    const QString extension = QStringLiteral(".mdb") + kExtensionZL;
    QString ruta = respaldos.filePath(nombre + extension);
    // The name holds `hasta` and the hour and minute of the archiving but not its day, so a second
    // one with the same `hasta` at the same time of another day finds it taken and gets "_2". The
    // name is tested here, not reserved.
    for (int n = 2; QFileInfo::exists(ruta); ++n)
        ruta = respaldos.filePath(nombre + QStringLiteral("_%1").arg(n) + extension);
    return ruta;
}

Result<QString> Crear_Archivo_ZL(const QString& rutaBase, const QString& empresa, const QDate& hasta,
    const QDateTime& ahora, const OpcionesZL& opciones)
{
    const QString carpeta = QFileInfo(rutaBase).absolutePath();
    // The path is settled before the compression, so a company name that cannot be used fails
    // before any work on the file.
    Result<QString> ruta = Ruta_Archivo_ZL(carpeta, empresa, hasta, ahora);
    if (!ruta)
        return ruta;
    const QString zl = rutaBase + kExtensionZL;
    if (const Outcome o = Comprimir_Archivo(rutaBase, zl, opciones); !o)
        return o;
    return ruta;
}

Outcome Colocar_Archivo_ZL(const QString& rutaBase, const QString& ruta)
{
    const QString zl = rutaBase + kExtensionZL;
    try {
        const QString respaldos = QFileInfo(ruta).absolutePath();
        if (!QDir().mkpath(respaldos))
            throw AppError(75, QStringLiteral("No se puede crear la carpeta ") + respaldos);
        // QFile::rename does not overwrite: if the name has been taken meanwhile, the move fails
        // and the waiting copy stays where it was.
        if (!QFile::rename(zl, ruta))
            throw AppError(75, QStringLiteral("No se puede mover la copia ") + zl + QStringLiteral(" a ") + ruta);
    } catch (const std::exception& e) {
        return Outcome::failed(e);
    }
    return Outcome::ok();
}

// With `hasta` 31/12/2023 the bound is 01/01/2024 00:00: a row of 31/12 at 18:30 goes and one at
// that midnight stays.
void Purgar_Periodo(db::Connection& c, const QDate& hasta)
{
    // A date stored with its hour belongs to its day: the bound is the next day's midnight.
    const QDate siguiente = hasta.addDays(1);
    // Runs before the deletes, while the rows whose effect it takes off the layers are still
    // there.
    stock::Descontar_Periodo_Capas(c, siguiente);
    for (const char* tabla : { "prescripcion", "lectura_viajes", "h_dietas", "Movimientos_stock" })
        c.execute(QStringLiteral("delete from %1 where fecha < ?").arg(QLatin1String(tabla)), { siguiente });
}

std::vector<Liberacion> Cargar_liberaciones(db::Connection& c)
{
    std::vector<Liberacion> v;
    const db::Recordset rs = c.query(QStringLiteral("select Id, Fecha, Ruta from Liberaciones order by id desc"));
    v.reserve(std::size_t(rs.rowCount()));
    for (const auto& r : rs.rows())
        v.push_back({ r.at(0).toInt(), r.at(1).toString(), r.at(2).toString() });
    return v;
}

Result<Archivado> Archivar_Periodo(Session& s, const SharedSettings& settings, const QDate& hasta,
    const QDateTime& ahora, const OpcionesArchivo& opciones, const Progress& progreso)
{
    if (!settings.Ruta_Base_Archivada.isEmpty())
        return Outcome::refused(kCopiaAbierta, MsgIcon::Exclamation, kTituloArchivo);
    if (s.db().inTransaction())
        return Outcome::refused(QStringLiteral("Hay una grabación en curso: el archivo no se realizó."),
            MsgIcon::Exclamation, kTituloArchivo);
    // The copy, the purge and the compaction with no other program on the file.
    const Result<db::FileLock> exclusivo = bloquearParaReemplazar(s.rutaBase);
    // The lock is a local held until the method returns, so it also covers the time in which the
    // session has the file closed.
    if (!exclusivo)
        return exclusivo.outcome();
    progreso(0, 0, kTextoArchivando);
    const BaseCerrada base = cerrarBase(s);
    Result<QString> copia
        = Crear_Archivo_ZL(s.rutaBase, settings.Empresa_Denominacion.toString(), hasta, ahora, opciones.zl);
    // Reopened before the result of the copy is looked at, so a failed compression also leaves the
    // session connected. The key is the one cerrarBase handed back.
    const Outcome abierta = reabrirBase(s, s.rutaBase, base.key);
    if (!copia) {
        const errors::ErrorInfo& e = copia.outcome().error();
        return Outcome::refused(
            QStringLiteral("Numero: %1, Descripción: %2").arg(e.number).arg(e.description), MsgIcon::Critical);
    }
    const QString espera = s.rutaBase + kExtensionZL;
    Archivado a;
    a.ruta = copia.value();
    // Nothing is recorded yet, so the finished copy has no row that names it and is deleted.
    if (!abierta) {
        QFile::remove(espera);
        return abierta;
    }
    db::Connection& c = s.db();
    try {
        // Recorded with the purge: a kill before the commit leaves neither.
        db::Transaction t(c);
        schema::insert(c, QStringLiteral("Liberaciones"),
            { { QStringLiteral("Fecha"), ahora.toString(QStringLiteral("dd/MM/yyyy HH:mm")) },
                { QStringLiteral("Ruta"), a.ruta } });
        // Comes before the purge, while the movements behind the stock are still there. The
        // voucher outlives the purge because it is dated the day after `hasta`: with 31/12 it is
        // of 01/01, and the purge takes only what lies before that midnight.
        const Result<qint64> ajuste = opciones.ajuste ? opciones.ajuste(c, hasta) : ajustePorDefecto(c, hasta);
        if (!ajuste) {
            t.rollback();
            QFile::remove(espera);
            const Outcome& o = ajuste.outcome();
            const QString porque = o.isFailed() ? o.error().description : o.text();
            return Outcome::refused(QStringLiteral("No se pudo registrar el ajuste de stock al ")
                    + hasta.addDays(1).toString(QStringLiteral("dd/MM/yyyy"))
                    + QStringLiteral(": no se archivó ni se borró ningún registro.")
                    + (porque.isEmpty() ? QString() : QStringLiteral("\r\n") + porque),
                MsgIcon::Exclamation, kTituloArchivo);
        }
        a.comprobante = ajuste.value();
        Purgar_Periodo(c, hasta);
        t.commit();
    } catch (const std::exception& e) {
        // The transaction has gone out of scope without a commit, so the copy belongs to no
        // archiving.
        QFile::remove(espera);
        return Outcome::failed(e);
    }
    // Recorded: a copy that cannot take its place now is moved at the next start.
    if (const Outcome o = Colocar_Archivo_ZL(s.rutaBase, a.ruta); !o)
        return o;
    progreso(0, 0, kTextoCompactandoArchivo);
    QString carpeta = QFileInfo(s.rutaBase).absolutePath();
    // Kept in the result and not returned as a failure, because the copy and the purge already
    // stand; textoArchivado adds the error to the final message.
    a.compactacion = Compactar(s, carpeta);
    QFile::remove(QDir(carpeta).filePath(kArchivoCompactado));
    return a;
}

QString textoArchivado(const Archivado& a)
{
    QString t = QStringLiteral("El procedimiento se realizo con exito en la ruta ") + a.ruta;
    if (a.compactacion.isFailed())
        t += QStringLiteral("\r\nNo se pudo compactar la base de datos: ") + a.compactacion.error().description;
    return t;
}

Outcome Abrir_Archivo(Session& s, SharedSettings& settings, const QString& rutaZL, const Progress& progreso)
{
    if (!settings.Ruta_Base_Archivada.isEmpty())
        return Outcome::refused(kCopiaAbierta, MsgIcon::Exclamation, kTituloArchivo);
    const QString destino = sinExtensionZL(rutaZL);
    try {
        // An unchanged path means the extension was missing. The second test protects the working
        // database: a copy waiting beside it has the same name plus the extension, and
        // decompressing that one would write over the live file.
        if (destino == rutaZL || mismoArchivo(destino, s.rutaBase))
            throw AppError(52, QStringLiteral("No es una copia archivada: ") + rutaZL);
        if (!QFileInfo::exists(rutaZL))
            throw AppError(53, QStringLiteral("No se encuentra el archivo ") + rutaZL);
    } catch (const std::exception& e) {
        return Outcome::failed(e);
    }
    // Done while the session is still on the working database, so a damaged copy is reported
    // without touching the connection.
    if (const Outcome o = Descomprimir_Archivo(rutaZL, destino); !o)
        return o;
    db::Connection& c = s.db();
    try {
        c.reopen(destino);
    } catch (const std::exception& e) {
        QFile::remove(destino);
        db::removeLockFile(destino);
        return Outcome::failed(e);
    }
    // The check brings the copy to the current schema and so has to write to it; the connection is
    // made read-only only after that.
    const schema::CheckResult r = schema::Comprobar_Tablas(c, progreso);
    if (r)
        c.setReadOnly(textoCopiaSoloLectura(destino));
    if (!r) {
        try {
            c.reopen(s.rutaBase);
        } catch (const std::exception& e) {
            QFile::remove(destino);
            return Outcome::failed(e);
        }
        // Deleted only after the connection has gone back to the working database, since until
        // then it has this file open.
        QFile::remove(destino);
        db::removeLockFile(destino);
        // A failure the check showed itself is not told again.
        return r.reported ? Outcome::cancelled() : r.outcome;
    }
    settings.Ruta_Base_Archivada = destino;
    return Outcome::ok();
}

QString textoConectado(const QString& ruta)
{
    return QStringLiteral("Ahora esta conectado a:\r\n") + ruta;
}

QString textoCopiaSoloLectura(const QString& ruta)
{
    return QStringLiteral("Está consultando una copia archivada de la base de datos (") + QDir::toNativeSeparators(ruta)
        + QStringLiteral("): no se guardan cambios en ella, porque se borra al salir. Vuelva a la base de datos "
                         "convencional con \"Salir del Backup\" para registrar datos.");
}

Restos Limpiar_Restos(Session& s)
{
    Restos r;
    QStringList carpetas { QFileInfo(s.rutaBase).absolutePath() };
    if (!s.dataFolder.isEmpty() && !mismoArchivo(s.dataFolder, carpetas.first()))
        carpetas << s.dataFolder;
    for (const QString& carpeta : carpetas)
        r.carpetas += limpiarApartados(carpeta);

    // Opened here, the file is held: no other program is archiving it now.
    const QString espera = s.rutaBase + kExtensionZL;
    db::Connection* c = s.conexionBase();
    // The clean-up needs a writable connection to the working database itself; with an archived
    // copy open the waiting file is left alone.
    if (!QFileInfo::exists(espera) || !c || !c->isOpen() || c->isReadOnly() || !mismoArchivo(c->path(), s.rutaBase))
        return r;
    try {
        const db::Recordset ultima = c->query(QStringLiteral("select top 1 Ruta from Liberaciones order by Id desc"));
        const QString ruta = ultima.isEmpty() ? QString() : ultima.at(0, 0).toString();
        // Three cases: a newest row whose file is missing gets the waiting copy; no row, or one
        // whose file is already in place, means the waiting copy was never recorded, and it is
        // deleted; a row whose move fails leaves the copy waiting for the next start.
        if (!ruta.isEmpty() && !QFileInfo::exists(ruta) && Colocar_Archivo_ZL(s.rutaBase, ruta))
            r.copiaColocada = ruta;
        else if (ruta.isEmpty() || QFileInfo::exists(ruta))
            r.copiaBorrada = QFile::remove(espera);
    } catch (const db::DbError&) {
        // A database without the table has no archiving to finish.
    }
    return r;
}

} // namespace vf::admin
