#pragma once

#include "core/cloud/FilaNube.h"

#include <QString>
#include <QStringList>
#include <QVariant>

#include <optional>
#include <vector>

// The cloud report library: copies of the five definition tables, each row led by the
// sharing account (`id_cli`). Statements are built here only; every value enters as a quoted
// literal and every id as a parsed whole number.
namespace vf::report_sharing {

// Detail values travel with each "'" as "!" (other library clients rely on it); a reader
// turns every "!" back into "'".
QString Escapar_Detalle(const QString& texto);
QString Desescapar_Detalle(const QString& texto);

// A whole number of digits only (no sign, blanks or decimals); nothing for anything else.
std::optional<qint64> Id_Entero(const QString& texto);
// The cell or reply value as a whole number, or a CloudError naming what it was.
qint64 Exigir_Id(const QString& texto, const QString& que);

// Whether `Modo_Nube` selects the web (anything but exactly "ODBC").
bool Modo_Web(const QString& modo);

struct TablaBiblioteca {
    QString nombre;
    QStringList locales; // local columns, in order (the first is the report id)
    QStringList numericas; // local number columns among them, besides the id
    bool detalle = true; // "'" travels as "!"
    QString errorSubida; // the web upload's message when its INSERT is refused

    // Remote columns: `id_cli`, then the local ones (`subSqlDb` is `subsqldb`).
    QStringList remotas() const;
};

const TablaBiblioteca& tablaReportes();
// detalle_reporte, detalle_reporte_agrupa, detalle_reporte_grafico, detalle_reporte_totaliza.
const std::vector<TablaBiblioteca>& tablasDetalle();
const TablaBiblioteca& tablaDetalle(const QString& nombre);

// One row as read locally (values by local column) into its remote literals.
QStringList Literales_Fila(const TablaBiblioteca& t, qint64 cliente, const QVariantList& valores);
// The INSERT of a table's rows, listed in the order given.
QString Sentencia_Insertar(const TablaBiblioteca& t, const std::vector<QStringList>& filas);
// "delete from <tabla> where id_cli = <cliente> and id = <id>"
QString Sentencia_Borrar(const QString& tabla, qint64 cliente, qint64 id);
// The account's server copies of the sub-reports of `id`.
QString Sentencia_Subreportes_Cuenta(qint64 cliente, qint64 id);
// The list of shared roots with their owners' companies, and a root's sub-reports.
QString Sentencia_Lista();
QString Sentencia_Subreportes_Lista(qint64 id, qint64 cliente);
// The download's report and sub-report queries, and a detail table's query.
QString Sentencia_Reporte(qint64 cliente, qint64 id);
QString Sentencia_Subreportes(qint64 cliente, qint64 id);
QString Sentencia_Detalle(const QString& tabla, qint64 cliente, qint64 id);

// A column of a library row: by position over ODBC, by its exact name over the web.
QVariant Valor_Fila(const cloud::Fila_Nube& f, bool odbc, qsizetype posicion, const QString& nombre);
QString Texto_Fila(const cloud::Fila_Nube& f, bool odbc, qsizetype posicion, const QString& nombre);

} // namespace vf::report_sharing
