#pragma once

#include "admin/ClassFTP.h"

#include "core/startup/InstallSettings.h"
#include "core/startup/Wiring.h"

#include <QList>
#include <QString>

#include <optional>
#include <vector>

namespace vf::admin {

// The running program's number: major, minor, then the revision with two digits ("2.1.5" is
// 2105, "2.10.5" and "21.0.5" both 21005).
qint64 numeroVersionPrograma(const QString& version);
// An update file's number: its name without ".ex_", the code and every "."; nothing when the
// rest is not a number.
std::optional<qint64> numeroVersionArchivo(const QString& nombre, const QString& codigo);
// The version shown for a file's number: first digit "." second digit "." the rest (2105 is
// "2.1.05"); nothing for a number of one digit.
std::optional<QString> textoVersion(qint64 numero);
// Texto_Version: the high 16 bits "." the low 16 bits.
QString Texto_Version(quint32 valor);
// Version_Archivo: executables carry no version resource here, so always "Falso".
QString Version_Archivo(const QString& path, int kind = 0);

struct AvisoActualizacion {
    QString archivo;
    qint64 numero = 0;
    QString version;
};

// The files of the listing that announce a newer version than `actual` under `codigo`
// (".ex_" and the code, case-sensitive), from the oldest to the newest, so the last announced is
// the newest. The walk ends at a name whose number cannot be read or whose version has no text.
std::vector<AvisoActualizacion> buscarActualizaciones(
    const std::vector<EntradaFtp>& lista, const QString& codigo, qint64 actual);

enum class RamaActualizacion { Programa, Dulsar };

struct VerificacionActualizacion {
    RamaActualizacion rama = RamaActualizacion::Programa;
    std::vector<AvisoActualizacion> avisos;
    ListaFtp lista; // ListView1
    QString estado; // Frame1's caption when the check ended
    // Why the folder could not be looked at (no server or account set, no connection, a login or
    // folder refused), for the user; empty when it was, or when the check was cancelled.
    QString problema;
    bool cancelado = false; // stopped by the busy window's "Cancelar"
};

// Verificar_Actualizaciones: "Velmor" checks the program (`versionPrograma`, "2.1.5"), any other
// text is the synchronisation tool's installed version. Connects to `servidor`, lists the update
// folder and gives the newer files; any failure ends it with no notice, and its `problema` says
// why. Shows nothing itself.
VerificacionActualizacion Verificar_Actualizaciones(const QString& producto, const QString& servidor,
    const startup::UpdateSettings& ajustes, const QString& versionPrograma, const ClassFTP::Ocupado& ocupado = {});

// An item of the update popups.
using ItemAviso = ItemPopup;
// The items of Popup2 (program) or Popup1 (synchronisation tool) for a version text.
QList<ItemAviso> itemsAviso(RamaActualizacion rama, const QString& version);

// The address of an update file: `direccion` + the name URL-encoded; only http or https.
std::optional<QString> direccionDescarga(const QString& direccion, const QString& archivo);

// Click on Popup2 or Popup: true when the user agreed to close the program for the update.
bool Popup2_ItemClick(const ItemAviso& item, const QString& archivo, const startup::UpdateSettings& ajustes);
// Click on Popup1: the synchronisation tool's download; the program stays open.
void Popup1_ItemClick(const ItemAviso& item, const QString& archivo, const startup::UpdateSettings& ajustes);

} // namespace vf::admin
