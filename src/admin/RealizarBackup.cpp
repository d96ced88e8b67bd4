/*
 * Packs the database file into the day's cabinet, compacts the file when asked, and plans the next
 * backup. Realizar_Backup checks the session, reads the folder and hands over to Respaldar_Base,
 * which closes the shared connection, does the file work and opens the connection again. Whether
 * the exclusive hold was obtained, and whether compaction was asked for, choose one of three ways
 * there. The "ok" or "err" of Crear_Respaldo_Cab then decides the outcome, the notice and whether
 * the due date moves. The order matters: holds before closing, a finished cabinet before the file
 * is replaced, reopening last.
 */
#include "admin/RealizarBackup.h"

#include "admin/CarpetaAparte.h"
#include "admin/RespaldoCab.h"
#include "core/db/Connection.h"
#include "core/services/ErrorText.h"
#include "core/services/Services.h"
#include "core/services/Session.h"
#include "core/startup/SharedSettings.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

#include <optional>
#include <system_error>
#include <thread>

namespace vf::admin {

namespace {
const QString kCrLf = QStringLiteral("\r\n");
}

QString Aviso_Backup(bool respaldoOk, bool reparacionOk)
{
    if (respaldoOk && reparacionOk)
        return QStringLiteral("El archivo de BackUp y Reparación ") + kCrLf
            + QStringLiteral("de la Base de Datos se ha realizado ") + kCrLf + QStringLiteral("correctamente.");
    if (reparacionOk)
        return QStringLiteral("Fallo el archivo de BackUp, ") + kCrLf
            + QStringLiteral("pero la Reparación de la Base de Datos ") + kCrLf
            + QStringLiteral("se ha realizado correctamente.");
    if (respaldoOk)
        return QStringLiteral("El archivo de BackUp se ") + kCrLf + QStringLiteral("realizó correctamente, pero ")
            + kCrLf + QStringLiteral("fallo Reparación de la Base de Datos.");
    return QStringLiteral("Fallo el archivo de BackUp y ") + kCrLf
        + QStringLiteral("la Reparación de la Base de Datos.");
}

// A repair that did not run is no failure: (true, false, false) gives false, while (true, true,
// false) gives true.
bool avisoFallido(bool respaldoOk, bool compactada, bool reparacionOk)
{
    return !respaldoOk || (compactada && !reparacionOk);
}

QString avisoRespaldoSinReparacion()
{
    return QStringLiteral("El archivo de BackUp de la Base ") + kCrLf + QStringLiteral("de Datos se ha realizado ")
        + kCrLf + QStringLiteral("correctamente.");
}

QString Crear_Respaldo_Cab(QString& carpeta, const QString& dbPath, const QDate& hoy, const QString& porDefecto,
    QString* cabinete, const Progress& progreso)
{
    // The caller's own string changes here, so it knows which folder was used afterwards.
    if (carpeta.isEmpty())
        carpeta = porDefecto;
    // The name depends on the day alone, so a second backup on the same day replaces the first in
    // the same folder.
    const QString cab = QDir(carpeta).filePath(nombreRespaldoAutomatico(hoy));
    // Set before packing, so that a failure message can still name the cabinet.
    if (cabinete)
        *cabinete = cab;
    return Comprimir_Cab({ dbPath }, cab, progreso).outcome ? QStringLiteral("ok") : QStringLiteral("err");
}

QString avisoSinCompactar(bool respaldoOk)
{
    return (respaldoOk ? QStringLiteral("El archivo de BackUp de la Base ") + kCrLf
                       + QStringLiteral("de Datos se ha realizado correctamente.")
                       : QStringLiteral("Fallo el archivo de BackUp ") + kCrLf + QStringLiteral("de la Base de Datos."))
        + kCrLf + QStringLiteral("La base no se compactó: otra ventana ") + kCrLf
        + QStringLiteral("o computadora la tiene abierta.");
}

Result<QString> copiaConsistente(const QString& dbPath, const QString& key, const QString& carpeta)
{
    // The copy keeps the database's file name because the cabinet stores each file under its own
    // name.
    const QString copia = QDir(carpeta).filePath(QFileInfo(dbPath).fileName());
    try {
        db::OpenOptions o;
        o.key = key;
        o.jetDialect = false;
        o.cacheMb = 2;
        auto c = db::Connection::open(dbPath, o);
        // Reading the first page inside a transaction takes the engine's shared lock: another
        // program's commit waits until the copy is complete (a hot journal was rolled back).
        c->executeNative(QStringLiteral("BEGIN"));
        // BEGIN by itself takes no lock in SQLite; this first read does.
        c->queryNative(QStringLiteral("SELECT count(*) FROM sqlite_master"));
        // QFile::copy does not overwrite, so a leftover copy would make it fail.
        QFile::remove(copia);
        const bool copied = QFile::copy(dbPath, copia);
        // Ends the transaction before the result is looked at, so the lock is released whether or
        // not the copy succeeded.
        c->executeNative(QStringLiteral("COMMIT"));
        if (!copied)
            throw AppError(75, QStringLiteral("No se pudo copiar ") + dbPath);
        QFile::setPermissions(copia, QFileDevice::ReadOwner | QFileDevice::WriteOwner);
    } catch (const std::exception& e) {
        QFile::remove(copia);
        return Outcome::failed(e);
    }
    return copia;
}

RespaldoResultado Respaldar_Base(
    Session& s, QString carpeta, bool compactar, const Progress& progreso, const CompactarOpciones& opciones)
{
    RespaldoResultado r;
    const QString porDefecto = carpetaPrograma(s);
    // Read before cerrarBase, while the connection can still tell its path; without a connection
    // the session's path serves.
    const QString abierta = s.conexionBase() ? s.conexionBase()->path() : s.rutaBase;
    // This program keeps its hold of the file while its connection is closed, and learns
    // whether it is the only one that has the file open.
    const db::FileLock propia = db::FileLock::acquire(db::lockFileOf(abierta), db::FileLock::Mode::Shared);
    // Only the result is kept here: a refusal does not stop the backup, it leads to the copy
    // branch below. The hold lasts until the function returns, so it also covers the reopening.
    Result<db::FileLock> exclusivo = bloquearParaReemplazar(abierta);
    const BaseCerrada base = cerrarBase(s);
    const QString& path = base.path;
    const QString& key = base.key;
    // Taken once, so that the cabinet's name and the path in a message agree even if midnight
    // passes meanwhile.
    const QDate hoy = vf::today();
    const QString respaldando = QStringLiteral("Realizando Backup... Por Favor Espere");
    if (exclusivo && compactar) {
        // Settled before the thread starts: Crear_Respaldo_Cab writes carpeta when it is empty,
        // while Compactar is given the same string on this thread.
        if (carpeta.isEmpty())
            carpeta = porDefecto;
        // The cabinet is packed on a thread of its own while the file is compacted: both only
        // read the file, and the compacted copy takes its place once the cabinet is complete.
        progreso(0, 100, respaldando);
        const auto pack = [&] {
            // An exception leaving a thread's function would end the whole program, so it becomes
            // "err" here.
            try {
                r.resultadoBackup = Crear_Respaldo_Cab(carpeta, path, hoy, porDefecto, &r.cabinete);
            } catch (...) {
                r.resultadoBackup = QStringLiteral("err");
            }
        };
        std::thread packer;
        // When no thread can be started, the cabinet is packed here first and the compaction
        // follows it.
        try {
            packer = std::thread(pack);
        } catch (const std::system_error&) {
            pack();
        }
        // May be called twice: after the first join the thread is no longer joinable, and after
        // the fallback it never was.
        const auto packed = [&packer] {
            if (packer.joinable())
                packer.join();
        };
        // A copy of the options, so that the wait can be put in front of the caller's own antesDe
        // without changing what the caller passed.
        CompactarOpciones trasElRespaldo = opciones;
        trasElRespaldo.antesDe = [&](const QString& paso, const QString& copia) {
            if (paso == QLatin1String("reemplazo"))
                packed();
            if (opciones.antesDe)
                opciones.antesDe(paso, copia);
        };
        Outcome c;
        // The exception is held here because destroying a thread that is still joinable would end
        // the program.
        try {
            c = Compactar(path, key, carpeta, trasElRespaldo, progreso);
        } catch (...) {
            c = Outcome::failed({ 7, QStringLiteral("No se pudo compactar ") + path });
        }
        // Covers a compaction that ended before its "reemplazo" step. The fields of r written by
        // the packer may be read only after this join.
        packed();
        r.compactada = true;
        r.reparada = c.isOk();
        r.aviso = Aviso_Backup(r.resultadoBackup == QLatin1String("ok"), r.reparada);
        // A failed cabinet takes precedence over the compaction's outcome; r.reparada still tells
        // how the compaction ended.
        r.outcome = r.resultadoBackup == QLatin1String("ok")
            ? c
            : Outcome::failed({ 75, QStringLiteral("No se pudo escribir ") + r.cabinete });
    } else if (exclusivo) {
        // With the file held and nothing to compact, the closed file is packed directly on this
        // thread, which also reports the percentage.
        r.resultadoBackup
            = Crear_Respaldo_Cab(carpeta, path, hoy, porDefecto, &r.cabinete, etapa(progreso, 0, 100, respaldando));
    } else {
        // Another program may be writing: the cabinet takes a copy of one committed state.
        const Progress respaldo = etapa(progreso, 0, 100, respaldando);
        const CarpetaAparte aparte(QFileInfo(path).absolutePath(), kApartadoRespaldo);
        const Result<QString> copia = aparte.isValid()
            ? copiaConsistente(path, key, aparte.path())
            : Result<QString>(Outcome::failed({ 75, QStringLiteral("No se puede escribir junto a ") + path }));
        r.resultadoBackup = copia ? Crear_Respaldo_Cab(carpeta, copia.value(), hoy, porDefecto, &r.cabinete, respaldo)
                                  : QStringLiteral("err");
        // Crear_Respaldo_Cab was not called, so the folder and the cabinet's path it would have
        // set are worked out here for the failure message.
        if (!copia) {
            if (carpeta.isEmpty())
                carpeta = porDefecto;
            r.cabinete = QDir(carpeta).filePath(nombreRespaldoAutomatico(hoy));
        }
        if (compactar)
            r.sinCompactar = exclusivo.outcome();
    }
    // The compaction branch has already set its outcome; the two others leave it to this test.
    if (!r.compactada && r.resultadoBackup != QLatin1String("ok"))
        r.outcome = Outcome::failed({ 75, QStringLiteral("No se pudo escribir ") + r.cabinete });
    // Runs after every branch, and its failure replaces an earlier one in r.outcome.
    if (const Outcome abierta = reabrirBase(s, path, key); !abierta)
        r.outcome = abierta;
    return r;
}

void Programar_Backup(db::Connection& c, const QDate& fecha, const QString& carpeta)
{
    // Both statements share one transaction, so a failed insert does not leave the table without
    // its row.
    db::Transaction tx(c);
    c.execute(QStringLiteral("delete from proximo_bk"));
    // The folder goes second: Realizar_Backup reads it back as column 1.
    c.insertRow(QStringLiteral("proximo_bk"), { fecha, carpeta });
    tx.commit();
}

BackupRealizado Realizar_Backup(
    Session& s, const SharedSettings& settings, const Progress& progreso, SiEstaAbierta abierta)
{
    BackupRealizado b;
    db::Connection& c = s.db();
    // Closing the file now would lose a save under way and copy it half-written.
    if (c.inTransaction()) {
        b.outcome = Outcome::refused(QStringLiteral("Hay una grabación en curso: el BackUp no se realizó."),
            MsgIcon::Exclamation, QStringLiteral("BackUp No finalizado"));
        return b;
    }
    // Asked for with its compaction: refused as a whole while another program has the file open.
    std::optional<db::FileLock> exclusivo;
    if (abierta == SiEstaAbierta::Rechazar && !settings.Sin_Reparacion) {
        Result<db::FileLock> l = bloquearParaReemplazar(c.path());
        if (!l) {
            b.outcome = l.outcome();
            return b;
        }
        // Moved out of l, which ends with this block, so the hold lasts through the backup.
        exclusivo = std::move(l.value());
    }
    const auto next = c.query(QStringLiteral("select * from proximo_bk"));
    // No row gives an empty folder, which Respaldar_Base turns into its default. It takes the
    // string by value, so carpeta stays empty here and is written back empty, not as the default
    // path.
    const QString carpeta = next.isEmpty() || next.fieldCount() < 2 ? QString() : next.at(0, 1).toString();
    c.execute(QStringLiteral("delete from imprimir"));

    const RespaldoResultado r = Respaldar_Base(s, carpeta, !settings.Sin_Reparacion, progreso);
    b.outcome = r.outcome;
    const bool ok = r.resultadoBackup == QLatin1String("ok");
    b.aviso = r.aviso;
    b.avisoFallo = avisoFallido(ok, r.compactada, r.reparada);
    // Can fail only when compaction was asked for, so this block and the Sin_Reparacion one below
    // never both apply.
    if (!r.sinCompactar) {
        b.sinCompactar = true;
        b.aviso = avisoSinCompactar(ok);
    }
    // No compaction ran, so r.aviso is empty: success fills the notice, failure the message shown
    // at once.
    if (settings.Sin_Reparacion) {
        if (ok)
            b.aviso = avisoRespaldoSinReparacion();
        else
            b.mensaje = Outcome::refused(
                QStringLiteral("Fallo el archivo de BackUp ") + kCrLf + QStringLiteral("de la Base de Datos"),
                MsgIcon::Exclamation, QStringLiteral("BackUp No finalizado"));
    }
    // The due date moves only after a written cabinet, on the database opened again.
    if (ok && s.conexionBase() && s.conexionBase()->isOpen()) {
        // Asks the session for the connection again, since c was obtained before the file was
        // closed.
        Programar_Backup(s.db(), vf::today().addDays(settings.Dias_Backup), carpeta);
        b.respaldoOk = true;
    }
    return b;
}

} // namespace vf::admin
