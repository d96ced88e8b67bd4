#pragma once

#include <QDate>
#include <QString>
#include <QVariant>

#include <vector>

// The composed trips of the feed exit screen, as its trip grid holds them. Numbers are kept
// as the grid shows them (rounded to the shown decimals), so what is booked is what was seen.
namespace vf::feed_exit {

inline const QString kEgresoManual = QStringLiteral("Egreso Manual");
inline const QString kEgresoAutomatizado = QStringLiteral("Egreso Automatizado");
inline const QString kTurnoEgreso = QStringLiteral("Egreso por Alimentacion");

// A load: one line of the recipe.
struct CargaEgreso {
    qint64 idAlimento = 0;
    QString descripcion;
    double porcentaje = 0; // "% CARGA", two decimals
    double kgtc = 0; // as-fed kilos, whole
    double kgms = 0; // dry-matter kilos, whole
    double ms = 0; // the feed's dry matter
    double precio = 0;
    QString tipo; // "Alimento" or "Concentrado"
};

// A discharge: one checked pen.
struct DescargaEgreso {
    QString idRodeo;
    QString descripcion;
    double kgCab = 0; // "KG X CABEZA", two decimals
    double kgTotal = 0; // "KG TOTAL", whole
    qint64 orden = 0;
    qint64 cabezas = 0;
    QVariant categoria, actividad, corral;
};

struct ViajeEgreso {
    QDate fecha;
    QString hora; // "HH:mm"
    bool automatico = false;
    QString receta;
    qint64 idReceta = 0;
    double msReceta = 0;
    double kilos = 0; // Kg_Totales when composed
    double cabezas = 0; // Cab_Totales when composed
    std::vector<CargaEgreso> cargas;
    std::vector<DescargaEgreso> descargas;

    const QString& escenario() const { return automatico ? kEgresoAutomatizado : kEgresoManual; }
};

using ViajesEgreso = std::vector<ViajeEgreso>;

} // namespace vf::feed_exit
