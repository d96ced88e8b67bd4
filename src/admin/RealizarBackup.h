#pragma once

#include "admin/Compactar.h"

#include "core/services/Progress.h"

#include <QDate>
#include <QString>

namespace vf {
class Session;
struct SharedSettings;
namespace db {
class Connection;
}
} // namespace vf

// The backups of the database file: the day's cabinet, its compaction, and the main window's
// backup with its next due date.
namespace vf::admin {

// The result text kept for the main window's popup (Aviso_Backup / Mensaje_Respaldo).
QString Aviso_Backup(bool respaldoOk, bool reparacionOk);
// Whether the notice of a backup tells a failure: the cabinet, or the repair when it ran.
bool avisoFallido(bool respaldoOk, bool compactada, bool reparacionOk);
// The text of a good backup made without repair.
QString avisoRespaldoSinReparacion();

// Crear_Respaldo_Cab: the day's automatic cabinet of the (closed) database file in carpeta;
// an empty carpeta becomes `porDefecto`. "ok" or "err"; *cabinete gets the cabinet's path.
QString Crear_Respaldo_Cab(
    QString& carpeta, const QString& dbPath, const QDate& hoy, const QString& porDefecto, QString* cabinete = nullptr);

struct RespaldoResultado {
    // Failed: the first failure (the cabinet, the compaction), or opening the database again.
    Outcome outcome;
    QString resultadoBackup; // Resultado_Backup: "ok" or "err"
    bool compactada = false; // the compaction ran
    bool reparada = false; // and replaced the file
    QString aviso; // Aviso_Backup when the compaction ran
    QString cabinete; // the cabinet's path
};

// Closes the shared connection, writes the day's cabinet into carpeta (empty: the data folder),
// compacts the file when asked, and opens the shared connection again. The cloud imports run
// it before they replace their table in a transaction of their own. Progress: step 0 "Realizando
// Backup... Por Favor Espere", step 1 "Compactando Base de Datos... Por Favor Espere", of one or
// two; the answer is not taken (the shared connection must be opened again in any case).
RespaldoResultado Respaldar_Base(
    Session& s, QString carpeta, bool compactar, const Progress& progreso = {}, const CompactarOpciones& opciones = {});

// The next automatic backup: `proximo_bk` emptied and its one row written with the day it is
// due and the backup folder. The settings dialog runs it when the backup days change, the main
// window's backup after a good cabinet; it joins the caller's transaction.
void Programar_Backup(db::Connection& c, const QDate& fecha, const QString& carpeta);

// What Realizar_Backup did.
struct BackupRealizado {
    // Failed: the cabinet, the compaction, or opening the database again; refused when a
    // transaction was open on the shared connection (nothing was done).
    Outcome outcome;
    bool respaldoOk = false; // the cabinet was written and `proximo_bk` moved
    QString aviso; // Aviso_Backup, for the main window's popup ("" when there is none)
    bool avisoFallo = false; // the notice tells a failed cabinet or repair
    // To be shown at once, after the busy window: the failed cabinet without repair
    // ("BackUp No finalizado"); ok when there is nothing to show.
    Outcome mensaje;
};

// Realizar_Backup (command 3 and the backup at close): the folder of `proximo_bk`, `imprimir`
// emptied, the backup with compaction unless Sin_Reparacion, and after a good cabinet the next
// due date (today + Dias_Backup). Refused while the shared connection is inside a transaction.
// Shows nothing; database errors before the connection is closed are thrown.
BackupRealizado Realizar_Backup(Session& s, const SharedSettings& settings, const Progress& progreso = {});

} // namespace vf::admin
