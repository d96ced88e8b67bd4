#pragma once

#include "core/cloud/Ajustes.h"
#include "core/services/Outcome.h"

#include <QString>

// The cloud client's own settings as the remote-account dialog ("Cuenta remota...") edits them.
namespace vf::admin {

// The dialog's boxes. The passwords are what was typed: a stored password never reaches a box,
// and an empty box keeps it (an account whose user is emptied loses its password too).
struct CuentaRemota {
    QString Base_Nube_Principal, Base_Nube_Compartida, Base_Lecturas;
    QString Usuario_Base_Nube, Clave_Base_Nube;
    QString Driver_Odbc_Nube, Puerto_Nube;
    QString Usuario_Http_Nube, Clave_Http_Nube;
    QString Servidor_Lecturas;
    QString Segundos_Conexion_Nube, Segundos_Respuesta_Nube;
    QString Limite_Respuesta_MB;
    bool claveBaseGuardada = false, claveHttpGuardada = false;
};

CuentaRemota cargarCuentaRemota(const cloud::Ajustes_Nube& a);

// The settings the boxes give, over `actual` (the settings-row fields stay as they are). The
// port, the seconds and the reply limit in MB are whole numbers within the ranges the settings
// file is read with;
// refused with the message to show, and `campo` names the box, otherwise.
Result<cloud::Ajustes_Nube> leerCuentaRemota(
    const CuentaRemota& c, const cloud::Ajustes_Nube& actual, QString* campo = nullptr);

} // namespace vf::admin
