#pragma once

#include "audit/BandaPuntaje.h"

#include <QDate>
#include <QString>
#include <QVariant>

#include <optional>
#include <vector>

namespace vf::db {
class Connection;
}

namespace vf::audit {

// What the audit's views load: the period, both days included, and the filter choices; an
// empty text or 0 means "Todos...". Every value reaches the queries as a parameter.
struct FiltrosAuditoria {
    QDate desde, hasta;
    QString rodeo = QStringLiteral("0"); // the chosen pen's id, "0": none
    QString receta; // des_receta as read
    QString turno; // the turn's description
    QString escenario; // the scenario's description
    qint64 operario = 0; // usuario.id
    QString alimento; // the load view: the feed's name as read
    // The batch view ("Abierta"); none: no filter.
    std::optional<qint64> categoria; // id_cat
    QString raza, sexo;
    QString tropa; // compared as text
    std::optional<qint64> hotelero; // Nro_prov, 0 for own cattle
    Banda banda = SinBanda; // the band filter
    LimitesPuntaje limites;

    bool hayRodeo() const { return !rodeo.isEmpty() && rodeo != QLatin1String("0"); }
};

// One entry of a filter list: the text shown and its data (an id; none for recipes).
struct EntradaFiltro {
    QString texto;
    QVariant dato;
};
using ListaFiltro = std::vector<EntradaFiltro>;

// "Todos...": the first entry of every filter list, meaning no filter.
const QString& textoTodos();

// The filter lists, without their "Todos..." entry.
ListaFiltro Cargar_Rodeos(db::Connection& c); // pens by the numeric value of their id
ListaFiltro Cargar_Alimentos(db::Connection& c); // foods and concentrates by name
ListaFiltro Cargar_ReceFil(db::Connection& c); // the recipe names the readings carry
ListaFiltro Cargar_TurFil(db::Connection& c); // turnos by description
ListaFiltro Cargar_EsceFil(db::Connection& c); // escenarios by description
ListaFiltro Cargar_Operarios(db::Connection& c); // operators by nick

// The batch view's lists, without "Todos...": categories by name (id_cat), the breeds and sexes
// of the batches in the pens (empty ones left out), the batch numbers of the delivery-note
// lines and the owners of boarded cattle by name (Nro_prov).
ListaFiltro Cargar_Categorias(db::Connection& c);
ListaFiltro Cargar_Raza(db::Connection& c);
ListaFiltro Cargar_Sexo(db::Connection& c);
ListaFiltro Cargar_Tropas(db::Connection& c);
ListaFiltro Cargar_Hoteleros(db::Connection& c);

} // namespace vf::audit
