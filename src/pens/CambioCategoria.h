#pragma once

#include <QDate>
#include <QString>

#include <optional>
#include <vector>

namespace vf::db {
class Connection;
}

// Re-categorisation of batch lines ("Recategorizacion por Tropa").
namespace vf::pens {

// One batch line as the grid shows it.
struct CambioCatRow {
    QString idHac; // the pen id
    qint64 idDet = 0; // the line key ID_det
    QString tropa, sexo, raza;
    qint64 cabezas = 0;
    QString hotelero; // the owner's name, "Propio" for own cattle
    QString categoriaActual; // "Sin Asignar" when no category has the key
    qint64 idCatAnt = 0;
    qint64 idCatNew = 0; // 0 until a new category is chosen
    QString corral; // "000 - name", the group
};

// Every batch line of every pen, in the query's order.
std::vector<CambioCatRow> cargarCambioCategoria(db::Connection& c);

// The category names for the drop-down, alphabetical.
std::vector<QString> nombresCategoria(db::Connection& c);
// The key of the category with that name.
std::optional<qint64> Buscar_Categoria(db::Connection& c, const QString& nombre);

// Gives every row with a new category (idCatNew != 0) that category and records the change
// in cambio_categoria with the date and user, in one transaction. Returns the number of
// rows recorded. Throws db::DbError; nothing is changed then.
int grabarCambioCategoria(
    db::Connection& c, const std::vector<CambioCatRow>& rows, const QDate& fecha, const QString& usuario);

// The category history of one batch line, newest first ("Fecha / Hora", "Usuario",
// "Tropa", "Valor Anterior", "Valor Insertado").
struct CambioCatHistoria {
    QString fecha, usuario, tropa, anterior, nuevo;
};
std::vector<CambioCatHistoria> historialCategoria(db::Connection& c, qint64 idDet);

} // namespace vf::pens
