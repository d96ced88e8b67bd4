#pragma once

#include "audit/CargarCargas.h"

#include <QHash>

namespace vf::audit {

// The discharge view's cells by position (the corrections and drill-down actions read them back).
enum ColDescarga : int {
    DIdViaje = 0, // trip id; band icon; tree column (the batch breakdown)
    DFecha = 1,
    DHora = 2,
    DCategoria = 3,
    DActividad = 4,
    DCorralOculto = 5, // hidden, always empty
    DCorral = 6,
    DCabezas = 7,
    DKgPrescriptos = 8,
    DKgSugeridos = 9,
    DKgReales = 10,
    DDiferencia = 11,
    DDiferenciaPorc = 12,
    DOperario = 13, // with " - Motivo: " and the reason of an ignored discharge
    DGps = 14, // position button
    DIdMod = 15, // hidden
    DEstado = 16, // state button
    DPuntos = 17,
    DColumnas = 18,
};

// The batch view's ("Abierta") cells; 9 to 17 as in the discharge view.
enum ColAbierta : int {
    ATropa = 2,
    ACategoria = 3,
    ARaza = 4,
    ASexo = 5,
    AHotelero = 6,
    ACorral = 7,
    ACabezas = 8,
};

// Texts of the heading record of a batch breakdown.
inline const QString kTropa = QStringLiteral("TROPA");

// The names the discharge views show, each table read once for a whole load.
class NombresHacienda {
public:
    explicit NombresHacienda(db::Connection& c);
    // "Sin Asignar" for an id without a row (or none).
    QString Buscar_Categoria(const QVariant& id) const;
    QString Buscar_Actividad(const QVariant& id) const;
    // The owner's Razon; "Propio" for own cattle (0) and an unknown owner.
    QString Buscar_Hotelero(const QVariant& id) const;

private:
    QHash<qint64, QString> m_categorias, m_actividades, m_hoteleros;
};

void Columnas_Descargas(grid::GridModel& g);
void Columnas_Abierta(grid::GridModel& g);
// Both discharge views total the same columns.
VistaTotales totalesDescargas();

// DesCargas: every discharge line of the period, graded, with its batch breakdown as child
// records (a heading and one record per batch), then the footer (discharges only). Filters:
// recipe, pen (`rodeo`), operator in the query; prescribed turn and scenario per row.
CargaLineas DesCargas(
    db::Connection& c, grid::GridModel& g, const FiltrosAuditoria& f, const vf::Progress& progress = {});

// DesCargas_Abierta: one record per batch row of each discharge line of the period, with its
// share of the line's kilos. Filters: category, breed, sex, batch number, owner.
CargaLineas DesCargas_Abierta(
    db::Connection& c, grid::GridModel& g, const FiltrosAuditoria& f, const vf::Progress& progress = {});

} // namespace vf::audit
