#pragma once

#include <QString>

#include <functional>
#include <memory>

namespace vf {
class Session;
namespace db {
class Connection;
}
} // namespace vf

// Compaction of the database file through a checked copy "BD_TMP.mdb".
namespace vf::admin {

using Progreso = std::function<void(const QString&)>;

inline const QString kArchivoCompactado = QStringLiteral("BD_TMP.mdb");

struct CompactarOpciones {
    // Called before each step ("copia", "verificacion", "reemplazo") with the copy's path;
    // tests break the copy or throw there.
    std::function<void(const QString& paso, const QString& copia)> antesDe;
};

struct CompactarResultado {
    bool reparada = false; // the compacted copy took the database file's place
    QString error; // why it did not
    std::unique_ptr<db::Connection> conexion; // the database file opened again
};

// Compactar on a closed database file: the file is copied compacted into carpeta + "BD_TMP.mdb"
// (same key), the copy is checked, and only then it replaces the database file in one rename;
// any failure leaves the database file as it was. The copy stays in carpeta. The database is
// opened again either way (conexion is null only when that fails too, with the reason in error).
CompactarResultado Compactar(
    const QString& dbPath, const QString& key, const QString& carpeta, const CompactarOpciones& opciones = {});

// The same on the shared connection: it is closed, its file compacted with its key, and a new
// connection on the file installed in the session. An empty carpeta becomes the data folder
// (the caller sees the change). False when the file was not replaced.
bool Compactar(Session& s, QString& carpeta, const CompactarOpciones& opciones = {}, QString* error = nullptr);

// Closes the shared connection and gives its file and key (the file alone when none was open).
struct BaseCerrada {
    QString path;
    QString key;
};
BaseCerrada cerrarBase(Session& s);

// The folder backups go to when none is given: the data folder, else the database's folder.
QString carpetaPrograma(const Session& s);

} // namespace vf::admin
