#pragma once

#include "core/db/FileLock.h"
#include "core/services/Outcome.h"
#include "core/services/Progress.h"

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
// (same key), the copy is checked (it opens in 4 KB pages, holds every table and index, every
// page reads back whole and every table has its rows), and only then it takes the file's place
// in one rename (one copy when carpeta is on another disk); any failure leaves the database file
// as it was. The copy is gone at the end. Ok when the compacted copy took the file's place;
// refused while another program has the file open (bloquearParaReemplazar); failed with why
// not. The file is left closed. Progress: a bar of 100 through the stages textoCompactando,
// textoVerificando and textoReemplazando; the answer is not taken (a copy half made is no use).
Outcome Compactar(const QString& dbPath, const QString& key, const QString& carpeta,
    const CompactarOpciones& opciones = {}, const Progress& progreso = {});

// The same on the shared connection: it is closed, its file compacted with its key, and a new
// connection on the file installed in the session, whatever the compaction did (a refused one
// closes nothing). An empty
// carpeta becomes the data folder (the caller sees the change). Ok when the file was replaced
// and opened again; failed with the compaction's error, or the opening's when that fails.
Outcome Compactar(Session& s, QString& carpeta, const CompactarOpciones& opciones = {}, const Progress& progreso = {});

// The compaction's stages, as the busy window shows them.
QString textoCompactando();
QString textoVerificando();
QString textoReemplazando();

// One stage of long work on a bar of 100: the stage's own done of total is told as the matching
// point of [desde, hasta] of `whole`, only when it rises or with a text; a `texto` is told at once.
Progress etapa(const Progress& whole, int desde, int hasta, const QString& texto = {});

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
