#pragma once

#include "core/services/Outcome.h"
#include "core/services/Progress.h"

#include <QString>

#include <vector>

namespace vf::db {
class Connection;
}
namespace vf::cloud {
class Consulta_Nube;
}

// Report sharing with the cloud library: the upload of one definition with its direct
// sub-reports, the list of what every account shared, the deletion of one's own, and the
// download of ticked reports into the local definition tables.
namespace vf::report_sharing {

QString Mensaje_Subida(); // "Los datos fueron enviados exitosamente"
QString Mensaje_Sin_Datos(); // "No existen datos a mostrar"
QString Mensaje_Sin_Marcados(); // "Debe tildar los reportes que desee guardar en esta base de datos"
QString Pregunta_Eliminar(); // "¿Esta seguro de eliminar el reporte desde el servidor?"

// CmdSubir_Click: replaces the account's library copy of `idReporte` and of its server
// sub-reports by the local report and its direct sub-reports. Refused before anything is sent
// when there is no such local report; refused with the account message or, over the web, with
// the table's message when an INSERT is not taken. Over ODBC it is one remote transaction.
Outcome Subir_Reporte(cloud::Consulta_Nube& nube, db::Connection& c, qint64 idReporte);

struct ReporteCompartido {
    qint64 id = 0;
    QString nombre;
    int icono = 0;
    QString empresa; // roots only
    qint64 idCli = 0;
    std::vector<ReporteCompartido> subreportes;
};

// Cargar_Reportes_Web: the roots of every account in owner order, each with its sub-reports
// (one query per root). Over the web no root is refused with "No existen datos a mostrar".
Result<std::vector<ReporteCompartido>> Leer_Compartidos(cloud::Consulta_Nube& nube, const Progress& avance = {});

// Deletes a shared report (its own rows in the five tables). Only the account `cuenta`'s (the
// Cliente_Nube setting): another owner is refused before anything is sent; then the account check.
Outcome Borrar_Compartido(
    cloud::Consulta_Nube& nube, const QString& cuenta, const QString& idCelda, const QString& idCliCelda);

// A ticked root of the list, as its cells hold it.
struct Marcado {
    QString id;
    QString idCli;
    QString empresa;
};

struct ResultadoDescarga {
    std::vector<qint64> nuevos; // the new local roots, in order
    // One per report left out: its failure and the procedure its message names.
    struct Falla {
        Outcome outcome;
        QString procedimiento;
    };
    std::vector<Falla> fallas;
    Outcome outcome; // a failure that ended the download (the library unreachable)
};

// CmdDescargar_Click: each ticked report, with its sub-reports and all their detail rows,
// stored in one local transaction under new ids; a failed one is rolled back and the rest go on.
ResultadoDescarga Descargar_Reportes(
    cloud::Consulta_Nube& nube, db::Connection& c, const std::vector<Marcado>& marcados, const Progress& avance = {});

// Insertar_Reporte_ODBC / Insertar_Reporte_Web: the four detail tables of library report `id`
// of account `cliente` copied under local `nuevoId`; the caller holds the transaction.
void Copiar_Detalles(cloud::Consulta_Nube& nube, db::Connection& c, qint64 nuevoId, qint64 id, qint64 cliente);

} // namespace vf::report_sharing
