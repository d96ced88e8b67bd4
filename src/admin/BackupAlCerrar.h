#pragma once

#include "core/services/Outcome.h"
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

// What the main window's close does with the database before its connection closes for good.
namespace vf::admin {

// Whether the automatic backup is due: Backup_Automatico on, the database not a "BD_TMP" copy,
// and `hoy` on or after the date of `proximo_bk` (a table without a readable date counts as due,
// so a backup that was never scheduled still runs).
bool Backup_Vencido(db::Connection& c, const SharedSettings& settings, const QString& rutaBase, const QDate& hoy);

// The close: with an archived copy open, that copy is closed and its file deleted (no backup);
// otherwise the automatic backup (Realizar_Backup) when it is due, without compacting while
// another program has the file open (then told). It never throws and never
// stops the close. Ok when there is nothing to tell; otherwise the one message to show (a
// refusal with the backup's text, or the error that stopped it).
Outcome Backup_Al_Cerrar(Session& s, SharedSettings& settings, const Progress& progreso = {});

} // namespace vf::admin
