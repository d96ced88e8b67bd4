#pragma once

#include "admin/ArchivoZL.h"

#include "core/services/Outcome.h"
#include "core/services/Progress.h"

#include <QDate>
#include <QDateTime>
#include <QString>

#include <functional>
#include <vector>

namespace vf {
class Session;
namespace grid {
class GridModel;
}
struct SharedSettings;
namespace db {
class Connection;
}
} // namespace vf

// The archive of old periods: the whole file kept as a compressed copy under "Respaldos" and
// recorded in `Liberaciones`, the stock carried over, the period purged and the file compacted;
// and an archived copy opened as the working database.
namespace vf::admin {

inline const QString kCarpetaRespaldos = QStringLiteral("Respaldos");
inline const QString kTextoArchivando
    = QStringLiteral("Realizando Backup para liberacion de espacio... Por Favor Espere");
inline const QString kTextoCompactandoArchivo = QStringLiteral("Compactando Base de Datos... Por Favor Espere");
inline const QString kTituloArchivo = QStringLiteral("Archivar registros");
inline const QString kCopiaAbierta
    = QStringLiteral("Hay una base de datos archivada abierta: vuelva a la base de datos convencional con "
                     "\"Salir del Backup\" antes de archivar o de abrir otra copia.");

// DThasta when the dialog opens: six calendar months before today (a shorter month's last day).
QDate hastaPropuesto(const QDate& hoy);

// The question before archiving.
QString preguntaArchivar(const QDate& hasta);

// The archive copy's path: folder/Respaldos/Base_<empresa>_hasta_<dd-MM-yyyy>_<HH>_<mm>.mdb.ZL,
// with "_2", "_3", ... before ".mdb.ZL" when a copy of that name exists (a copy is never
// replaced). Failed (error 52) when the company name is not one plain file-name component.
Result<QString> Ruta_Archivo_ZL(
    const QString& carpetaBase, const QString& empresa, const QDate& hasta, const QDateTime& ahora);

// Crear_Archivo_ZL: the closed database file compressed beside itself (file + ".ZL", where it
// waits until the archiving is recorded). Returns the path the copy is to take; a failure leaves
// no ".ZL" beside the file.
Result<QString> Crear_Archivo_ZL(const QString& rutaBase, const QString& empresa, const QDate& hasta,
    const QDateTime& ahora, const OpcionesZL& opciones = {});
// The waiting copy (file + ".ZL") moved to its archive path, "Respaldos" created when missing.
Outcome Colocar_Archivo_ZL(const QString& rutaBase, const QString& ruta);

// The period's prescriptions, trips read, recipe history and stock vouchers dated up to and
// including `hasta` (any hour of it), their children going through the declared cascades.
// Purchase layers stay, with their remaining kilos and order: their reference stock loses what
// the purged rows had added (the carry-over count gives it back). Inside the caller's
// transaction. Throws db::DbError.
void Purgar_Periodo(db::Connection& c, const QDate& hasta);

struct Liberacion {
    qint64 id = 0;
    QString fecha;
    QString ruta;
};
// Cargar_liberaciones: every archiving, the newest first.
std::vector<Liberacion> Cargar_liberaciones(db::Connection& c);
// ReportBkp: "ID", "Fecha", "Ruta" and, when copies may be opened, a button per row.
enum ItemLiberacion { ItLibId = 0, ItLibFecha = 1, ItLibRuta = 2, ItLibAbrir = 3 };
void Mostrar_Liberaciones(grid::GridModel& g, const std::vector<Liberacion>& lista, bool abrir);

struct OpcionesArchivo {
    OpcionesZL zl;
    // The carry-over voucher (empty: stock::Registrar_Ajuste_Archivado with the current stock
    // options); its id, 0 when no feed had stock.
    std::function<Result<qint64>(db::Connection&, const QDate&)> ajuste;
};

struct Archivado {
    QString ruta; // the archive copy
    qint64 comprobante = 0; // the carry-over voucher; 0: no feed had stock
    Outcome compactacion; // the compaction after the purge
};

// "Proceder": the shared connection closed, the copy made beside the file and the connection
// opened again on Ruta_Base; then, in one transaction, the archiving recorded, the carry-over
// voucher dated the day after `hasta` and the purge; after the commit the copy moved to its
// place and the file compacted in its own folder, whose "BD_TMP.mdb" is deleted. A failed copy
// records and deletes nothing; a voucher that is not saved records and purges nothing and its
// copy is deleted (refused). A failed copy is refused with the "Numero: n, Descripción: d" text
// and the critical icon. Refused while an archived copy is open, a save is under way or another
// program has the file open (bloquearParaReemplazar), which it keeps from opening it until the
// end. The connection is open on Ruta_Base at the end, whatever happened. Progress gets the two
// waiting texts.
Result<Archivado> Archivar_Periodo(Session& s, const SharedSettings& settings, const QDate& hasta,
    const QDateTime& ahora, const OpcionesArchivo& opciones = {}, const Progress& progreso = {});

// The final message.
QString textoArchivado(const Archivado& a);

// ReportBkp_ItemButtonClick's work: the copy decompressed beside itself (its path without
// ".ZL"), the shared connection opened on it, brought to the current schema and made read-only
// (kCopiaSoloLectura: the decompressed file is deleted when the copy is left), and
// Ruta_Base_Archivada set. On any failure the connection stays (or is back) on the working
// database, the decompressed file is deleted and Ruta_Base_Archivada stays empty. Refused while
// a copy is open.
Outcome Abrir_Archivo(Session& s, SharedSettings& settings, const QString& rutaZL, const Progress& progreso = {});

// "Ahora esta conectado a:" + CR LF + the path.
QString textoConectado(const QString& ruta);

// Why an opened archived copy refuses every save.
QString textoCopiaSoloLectura(const QString& ruta);

// What the program finds of interrupted operations when it opens its database (a kill halfway):
// the working folders of restores and backups that no program uses, beside the database and in
// the data folder, removed; and an archive copy still beside the database, moved to its place
// when its archiving was recorded (the newest row of `Liberaciones` names a copy not on disk),
// else deleted (the archiving was undone with its transaction).
struct Restos {
    int carpetas = 0; // working folders removed
    QString copiaColocada; // the archive copy put in its place
    bool copiaBorrada = false; // an unrecorded archive copy deleted
};
Restos Limpiar_Restos(Session& s);

} // namespace vf::admin
