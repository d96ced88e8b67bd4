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
// Progress: the percentage of the file packed; the answer is not taken.
QString Crear_Respaldo_Cab(QString& carpeta, const QString& dbPath, const QDate& hoy, const QString& porDefecto,
    QString* cabinete = nullptr, const Progress& progreso = {});

struct RespaldoResultado {
    // Failed: the first failure (the cabinet, the compaction), or opening the database again.
    Outcome outcome;
    QString resultadoBackup; // Resultado_Backup: "ok" or "err"
    bool compactada = false; // the compaction ran
    bool reparada = false; // and replaced the file
    QString aviso; // Aviso_Backup when the compaction ran
    QString cabinete; // the cabinet's path
    // The compaction asked for and not made because another program has the file open (the
    // refusal of bloquearParaReemplazar); ok otherwise.
    Outcome sinCompactar;
};

// A copy of the database file as it stands in one committed state, taken while another program
// may be writing it: the engine's read lock is held during the copy, so that its saves wait.
// The copy is owner-only, with the database's file name, in `carpeta`.
Result<QString> copiaConsistente(const QString& dbPath, const QString& key, const QString& carpeta);

// Closes the shared connection, writes the day's cabinet into carpeta (empty: the data folder),
// compacts the file when asked, and opens the shared connection again. While another program
// has the file open, the cabinet holds a copy of it taken as one committed state and nothing is
// compacted (sinCompactar). The cloud imports run it before they replace their table in a
// transaction of their own. The cabinet is packed while the file is compacted (on a thread of its
// own), before the compacted copy replaces the file. Progress: a bar of 100 with the stage's
// text, "Realizando Backup... Por Favor Espere" first, then the compaction's (Compactar), or the
// cabinet's percentage alone; the answer is not taken (the shared connection must be opened
// again in any case).
RespaldoResultado Respaldar_Base(
    Session& s, QString carpeta, bool compactar, const Progress& progreso = {}, const CompactarOpciones& opciones = {});

// The next automatic backup: `proximo_bk` emptied and its one row written with the day it is
// due and the backup folder. The settings dialog runs it when the backup days change, the main
// window's backup after a good cabinet; it joins the caller's transaction.
void Programar_Backup(db::Connection& c, const QDate& fecha, const QString& carpeta);

// What Realizar_Backup did.
struct BackupRealizado {
    // Failed: the cabinet, the compaction, or opening the database again; refused when a
    // transaction was open on the shared connection, or when another program has the file open
    // and the compaction was not to be left out (nothing was done).
    Outcome outcome;
    bool respaldoOk = false; // the cabinet was written and `proximo_bk` moved
    QString aviso; // Aviso_Backup, for the main window's popup ("" when there is none)
    bool avisoFallo = false; // the notice tells a failed cabinet or repair
    // To be shown at once, after the busy window: the failed cabinet without repair
    // ("BackUp No finalizado"); ok when there is nothing to show.
    Outcome mensaje;
    bool sinCompactar = false; // the cabinet was made, the compaction left out (another program)
};

// What the backup does while another program has the database open: refuse (command 3, which
// the user asked for with its compaction) or make the cabinet alone (the backup at close).
enum class SiEstaAbierta { Rechazar, SoloRespaldo };

// The notice of a cabinet made without compacting because another program has the file open.
QString avisoSinCompactar(bool respaldoOk);

// Realizar_Backup (command 3 and the backup at close): the folder of `proximo_bk`, `imprimir`
// emptied, the backup with compaction unless Sin_Reparacion, and after a good cabinet the next
// due date (today + Dias_Backup). Refused while the shared connection is inside a transaction,
// and, with `abierta` Rechazar, while another program has the file open. Shows nothing;
// database errors before the connection is closed are thrown.
BackupRealizado Realizar_Backup(Session& s, const SharedSettings& settings, const Progress& progreso = {},
    SiEstaAbierta abierta = SiEstaAbierta::Rechazar);

} // namespace vf::admin
