#pragma once

#include "admin/Compactar.h"
#include "admin/RespaldoCab.h"

#include "core/services/Outcome.h"
#include "core/services/Progress.h"

#include <QDateTime>
#include <QList>
#include <QString>
#include <QStringList>

#include <functional>

namespace vf {
class Session;
}

// The maintenance window's work (frmMantenimiento): manual backups of the database folder into a
// cabinet, their e-mail, and the restore of chosen files from a cabinet.
namespace vf::admin {

inline const QString kSeteosMantenimiento = QStringLiteral("Seteos_Mantenimiento.ini");

// The three boxes the window keeps in "Seteos_Mantenimiento.ini".
struct SeteosMantenimiento {
    QString rutaRecuperar; // txtRutaRecuperar: the cabinet last chosen for a restore
    QString rutaExtraerRecuperar; // txtRutaExtraerRecuperar: where restored files go
    QString rutaBackUp; // txtRutaBackUp: the manual backup's cabinet
};

// A path's folder part, up to and including its last separator ("" without one).
QString carpetaDe(const QString& path);
// A manual cabinet for `when` in `carpeta` (with or without its trailing separator).
QString rutaRespaldoManual(const QString& carpeta, const QDateTime& when);

// Abrir_Seteos: line 1's folder part, line 2 whole, line 3's folder with a new manual cabinet
// name for `ahora`. A missing file is created empty (empty boxes). Failed when it cannot be read
// or created.
Result<SeteosMantenimiento> Abrir_Seteos(const QString& iniPath, const QDateTime& ahora);
// Guardar_Seteos: the three boxes, each ended by CR LF, replacing the file.
Outcome Guardar_Seteos(const QString& iniPath, const SeteosMantenimiento& seteos);

// lblPorcentaje: "<value>% de 100%".
QString textoPorcentaje(int value);

// fleBackUpBD: the working database's plain file name (nothing when the file is not there):
// other databases lying in its folder are not the backup's.
QStringList archivosBase(const QString& rutaBase);
// Their bytes together (missing files count 0).
qint64 tamanoTotal(const QStringList& paths);

struct BackUpOpciones {
    CabOpciones cab;
    CompactarOpciones compactar;
    // Called before each step ("compactacion", "cabinete"); tests throw there.
    std::function<void(const QString& paso)> antesDe;
};

struct BackUpManual {
    // Refused: no file, or a total above the cabinet's limit (nothing written). Failed: the
    // cabinet, or opening the database again.
    Outcome outcome;
    // Refused with "Fallo el archivo de BackUp " when the compaction failed, or with the
    // refusal of bloquearParaReemplazar while another program has the file open (the backup
    // goes on, with a copy of the file taken as one committed state).
    Outcome compactacion;
    qint64 totalACompactar = 0;
    qint64 totalCompactado = 0;
};

// "Crear Back Up": the shared connection closed, the database compacted in the data folder, the
// files (full paths) packed into cabPath with the cabinet's progress, and the shared connection
// opened again on every way out.
BackUpManual Crear_Back_Up(Session& s, const QString& cabPath, const QStringList& archivos,
    const Progress& progreso = {}, const BackUpOpciones& opciones = {});

// "Enviar por Mail": the arguments handed to xdg-email (no recipient: the user gives it).
QStringList argumentosMail(const QString& cabPath);
// Enviar: the desktop's mail launcher with the cabinet attached; refused with the Enviar error
// text when it cannot be started.
Outcome Enviar(const QString& cabPath);

// RecuperarCAB: the cabinet's files; refused with the "Error al recuperar" message when it
// cannot be read.
Result<QList<EntradaCab>> RecuperarCAB(const QString& cabPath);
// "No existen archivos en el .CAB", after a cabinet that gave no file.
Outcome sinArchivosCab();

// The working database file that restoring `posiciones` into `destino` would replace ("" none).
QString baseReemplazada(
    const QList<EntradaCab>& entradas, const QList<int>& posiciones, const QString& destino, const QString& rutaBase);
// Where the current database file is kept when a restore replaces it.
QString copiaAnterior(const QString& rutaBase, const QDateTime& when);

struct RecuperarOpciones {
    // Called before each step ("extraccion", "verificacion", "reemplazo", "esquema"); tests
    // throw there.
    std::function<void(const QString& paso)> antesDe;
    // The most the marked files may take once extracted (limiteExtraccion()).
    qint64 limite = limiteExtraccion();
};

struct Recuperacion {
    // Refused: no folder, no row, files above the extraction limit, a database file that another
    // program has open or that fails its check (nothing replaced). Failed: extraction,
    // replacement, opening the database again or the schema check.
    Outcome outcome;
    QStringList recuperados; // plain names put in place
    bool baseReemplazada = false; // the working database is the restored file
    QString copiaAnterior; // the previous database file, kept beside it
};

// "Recuperar Back Up": the marked files are extracted aside, every database file among them is
// opened with the database key and checked, and only when all pass they replace their files in
// `destino`; the working database is kept as copiaAnterior first. A database file there that
// another program has open is not replaced (refused before anything is extracted). The shared
// connection is opened again on every way out, and after a replaced database the schema check
// runs. Progress: the extraction's percentage with the file's name; the answer is not taken.
Recuperacion Recuperar_Back_Up(Session& s, const QString& cabPath, const QList<int>& posiciones, const QString& destino,
    const Progress& progreso = {}, const RecuperarOpciones& opciones = {});

// The message after a restore: what was restored and, when the working database was replaced,
// where its previous file was kept.
QString textoRecuperado(const Recuperacion& r);

} // namespace vf::admin
