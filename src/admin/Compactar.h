#pragma once

#include "core/db/FileLock.h"
#include "core/services/Outcome.h"

#include <QString>

#include <functional>

namespace vf {
class Session;
namespace db {
class Connection;
}
} // namespace vf

// Compaction of the database file through a checked copy "BD_TMP.mdb".
namespace vf::admin {

inline const QString kArchivoCompactado = QStringLiteral("BD_TMP.mdb");

struct CompactarOpciones {
    // Called before each step ("copia", "verificacion", "reemplazo") with the copy's path;
    // tests break the copy or throw there.
    std::function<void(const QString& paso, const QString& copia)> antesDe;
};

// The database file held for an operation that replaces it: its lock file exclusive, so no
// other program has it open. Refused with the message to show when another window or computer
// has it open, or when the lock cannot tell (a network folder, a folder that takes no lock).
// Within the program the hold is shared by its own connections and operations.
Result<db::FileLock> bloquearParaReemplazar(const QString& dbPath);

// Compactar on a closed database file: the file is copied compacted into carpeta + "BD_TMP.mdb"
// (same key), the copy is checked, and only then it replaces the database file in one rename;
// any failure leaves the database file as it was. The copy is deleted at the end. Ok when the
// compacted copy took the file's place; refused while another program has the file open
// (bloquearParaReemplazar); failed with why not. The file is left closed.
Outcome Compactar(
    const QString& dbPath, const QString& key, const QString& carpeta, const CompactarOpciones& opciones = {});

// The same on the shared connection: it is closed, its file compacted with its key, and a new
// connection on the file installed in the session, whatever the compaction did (a refused one
// closes nothing). An empty
// carpeta becomes the data folder (the caller sees the change). Ok when the file was replaced
// and opened again; failed with the compaction's error, or the opening's when that fails.
Outcome Compactar(Session& s, QString& carpeta, const CompactarOpciones& opciones = {});

// Opens the database file again as the shared connection: the closed one opens it in place
// (whoever holds it keeps a working connection), else a new one. Failed when it cannot be opened.
Outcome reabrirBase(Session& s, const QString& path, const QString& key);

// Closes the shared connection's file, keeping the connection object for reabrirBase, and gives
// its file and key (the file alone when none was open).
struct BaseCerrada {
    QString path;
    QString key;
};
BaseCerrada cerrarBase(Session& s);

// The folder backups go to when none is given: the data folder, else the database's folder.
QString carpetaPrograma(const Session& s);

} // namespace vf::admin
