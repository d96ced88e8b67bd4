#pragma once

#include "prescriptions/ListaViajes.h"

#include "core/cloud/Ajustes.h"
#include "core/services/Outcome.h"
#include "core/services/Progress.h"

#include <QDateTime>
#include <QStringList>

#include <utility>
#include <vector>

namespace vf::db {
class Connection;
}

namespace vf::prescriptions {

struct EnvioPrescripcion {
    // Ok; refused (the account, a table the tablets cannot do without: the message to show);
    // or failed, in `procedimiento` ("Guardar_Prescripciones" or "CmdEnviar_Click").
    Outcome outcome;
    QString procedimiento;
    qint64 idPrescripcion = 0; // the committed snapshot
    int viajes = 0; // trips sent
    QStringList fallidas; // the tables sent without success that the run went on after
    QStringList sinPrecio; // concentrates sent with price 0
    // The closing message of a run that went through.
    QString mensaje;
    MsgIcon icono = MsgIcon::Information;
    QString titulo;
};

// The remote tables the upload empties of this client's rows, with their client column, in the
// order of the mode.
std::vector<std::pair<QString, QString>> Tablas_Borrado(bool odbc);

// The upload of "Enviar KX": after the account check, the snapshot of the list (Part of one local
// transaction) and every statement are made before the first remote change; then this client's
// rows of the fifteen remote tables are replaced. In ODBC mode the remote changes are one remote
// transaction. A failure of a table the tablets cannot work without rolls everything back (the
// web copy is then incomplete, and the message says so); the other tables' failures are named
// in the closing message. The snapshot is committed before success is told. Progress: texts and
// one step per sent trip; it does not stop.
EnvioPrescripcion Enviar_Prescripcion(db::Connection& c, const ListaViajes& lista, const cloud::Ajustes_Nube& ajustes,
    bool recalcularDescargas, double& precioLeche, const QDateTime& ahora, const Progress& progress = {});

} // namespace vf::prescriptions
