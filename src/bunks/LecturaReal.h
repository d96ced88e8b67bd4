#pragma once

#include <QDate>
#include <QString>
#include <QStringList>
#include <QTime>

#include <unordered_map>
#include <vector>

namespace vf::db {
class Connection;
}

namespace vf::bunks {

// The grid's unit: kilos of dry matter ("KGMS") or as fed ("KGTC").
enum class Unidad { MateriaSeca, TalCual };

// The reading window of the first day: discharges of trips dated `desde` from `horaDesde`
// and of trips dated `hasta` up to `horaHasta` (both inclusive, to the minute); day d steps
// both dates back d - 1 days.
struct VentanaLectura {
    QDate desde;
    QTime horaDesde { 0, 1 };
    QDate hasta;
    QTime horaHasta { 23, 59 };
    int dias = 1;

    VentanaLectura delDia(int d) const;
};

// A pen's reading of one day: the first group of its discharges (by description).
struct DiaReal {
    bool hay = false; // a discharge with heads in the window
    double kgTalCual = 0; // sum of kg_real / cabezas
    double ms = 0; // plain average of the recipes' dry-matter percentage
    double prescriptoTalCual = 0; // sum of kg_prescriptos / cabezas

    double kg(Unidad u) const { return u == Unidad::TalCual ? kgTalCual : kgTalCual * ms / 100; }
    double prescripto(Unidad u) const
    {
        return u == Unidad::TalCual ? prescriptoTalCual : prescriptoTalCual * ms / 100;
    }
};

// Per pen number, its days 1 to `dias` (index 0 the first day); pens without discharges are
// absent. One grouped query per day; with `rodeo` only that pen is read.
using LecturasReales = std::unordered_map<qint64, std::vector<DiaReal>>;
LecturasReales Calcular_Lectura_Real(
    db::Connection& c, qint64 escenario, const VentanaLectura& v, const QString& rodeo = {});

// The days of one pen, oldest first (the chart's order): day k of N is the window stepped
// back N - k days, labelled with its from-date "dd/mm/yyyy".
struct CurvaAlimentacion {
    QStringList etiquetas;
    std::vector<double> prescripto;
    std::vector<double> real;
};
CurvaAlimentacion Curva_Alimentacion(
    db::Connection& c, const QString& rodeo, qint64 escenario, const VentanaLectura& v, Unidad u);

} // namespace vf::bunks
