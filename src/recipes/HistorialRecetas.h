#pragma once

#include "recipes/ArbolRecetas.h"

#include <QDate>
#include <QString>
#include <QStringList>

#include <vector>

namespace vf::db {
class Connection;
}

// Earlier versions of the recipes (`H_dietas`, `detalle_h_dieta`): kept by every modification,
// listed by date.
namespace vf::recipes {

inline const QString kEliminado = QStringLiteral("Eliminado");

// Guarda_Historial: copies the stored recipe, header and lines, as a new version, inside the
// caller's transaction; a recipe that is not there copies nothing. A line keeps its feed's
// description, "Eliminado" when the feed is gone. Returns the version's key (0: none).
// Database errors propagate, so the caller's save rolls back.
qint64 Guarda_Historial(db::Connection& c, qint64 idReceta);

struct VersionReceta {
    qint64 id = 0; // the version's key
    qint64 idDieta = 0;
    QString descripcion;
    QDate fecha; // the date that version had been saved on
    QDate fechaCambio; // the date of the save that replaced it ("Fecha Modificacion")
    bool calculaKgtc = false;
    double nominal = 0;
    std::vector<LineaArbol> lineas; // as the recipe tree lays them out
};

struct ListaVersiones {
    std::vector<VersionReceta> versiones; // by description
    QStringList avisos;
};

// Cargar_H_Recetas: the versions replaced from `desde` to `hasta`, both included (a change made
// today lists the version it replaced today), with their lines (those whose feed was deleted too). Lists in memory,
// writes nothing. Progress: one step per version; the answer is not taken.
ListaVersiones Cargar_H_Recetas(
    db::Connection& c, const QDate& desde, const QDate& hasta, const Progress& progress = {});

} // namespace vf::recipes
