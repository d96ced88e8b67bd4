#pragma once

#include "core/cloud/Ajustes.h"
#include "core/services/Outcome.h"
#include "core/services/Progress.h"

#include <QDate>
#include <QString>
#include <QStringList>

#include <vector>

namespace vf::db {
class Connection;
}
namespace vf::grid {
class GridModel;
}

// The upload of the bunk-round report to the cloud table `inf_recorrida`, where the client's
// earlier rows are replaced: by the "Subir" button and, unattended, after a save of the mixers'
// readings while the cattle menus are in use.
namespace vf::bunks::recorrida {

// The remote table's 29 columns in order, each between backquotes.
QString Columnas_Recorrida();

// One row of literals per grid row that is not a group row (records and group totals), in
// display order: the client, then the 28 items by column number (hidden and moved columns
// alike). Values come from the items' numbers and dates, never from their shown texts:
// numbers in plain decimal notation with ".", dates "yyyy-mm-dd", "Sin Dato" of the last
// weighing's date as "0000-00-00", texts as they are, quoted and escaped.
std::vector<QStringList> Valores_Recorrida(const grid::GridModel& g, const QString& cliente);

// CmdSubir_Click's exchange: the account check, the delete of the client's rows and one
// multi-row INSERT, every statement checked. In ODBC mode both run in one remote transaction,
// so a failure leaves the old rows; in web mode a failure says the cloud copy is incomplete.
// An empty report only deletes. Reports each row built.
Outcome Subir_Recorrida(const grid::GridModel& g, const cloud::Ajustes_Nube& ajustes, const Progress& progress = {});

// The unattended run: the report of every owner built ungrouped and uploaded. Never throws;
// a refusal or a failure comes back for the caller to show.
Outcome Subir_Recorrida_Auto(db::Connection& c, const cloud::Ajustes_Nube& ajustes, const QDate& hoy,
    const QDate& fechaDatosReales, const Progress& progress = {});

// Where its messages are shown from.
QString procedimientoSubir(); // "CmdSubir_Click"
QString ventanaRecorrida(); // "FrmRecorrida"

} // namespace vf::bunks::recorrida
