#pragma once

#include "core/services/ComboList.h"

#include <QString>

#include <optional>

namespace vf::db {
class Connection;
}

// The counterparty of a purchase or sale note: a person (a supplier in the intake, a buyer or
// consignee in the exit) or an activity of the farm's own, and its province and locality.
// The lists, the completion of a typed name and the searches, without widgets.
namespace vf::cattle {

enum class VarianteContraparte { Ingreso, Egreso };

// What differs between the two variants.
struct TextosContraparte {
    QString flag; // the persons' yes/no column: "Proveedor" or "Comprador"
    QString encabezado; // the list's heading entry
    QString sinFilas; // the list's single entry without persons
    QString titulo; // the searches' message title
    QString seleccione; // the search with an empty box
    QString noExiste; // the search that finds nothing
};
const TextosContraparte& textosContraparte(VarianteContraparte v);

// The activity search's texts.
inline constexpr const char* kTituloBuscarActividad = "Buscar Actividad";
inline constexpr const char* kSeleccioneActividad = "Debe seleccionar una Actividad para concretar la busqueda";
inline constexpr const char* kActividadNoExiste = "La actividad no existe o fue eliminado";
inline constexpr const char* kSinActividades = "No Existen Actividades";
inline constexpr const char* kSinLocalidad = "Sin Localidad";

// The persons of the variant by name (number as key), the activities by description, the
// provinces by name and the localities of a province by name, never a blocked one. Without
// rows only the empty text ("No Existen ...") stands. Throw db::DbError.
ComboList Cargar_Proveedores(db::Connection& c, VarianteContraparte v);
ComboList Cargar_Actividad(db::Connection& c);
ComboList Cargar_Provincias(db::Connection& c);
ComboList Cargar_Localidades(db::Connection& c, qint64 nroProv);

// The completion of a typed name: the first name (alphabetically) of a person of the variant,
// or of an activity, that begins with the text, taken literally and in any case ("ñ" and
// accented letters too: the connection's text_starts).
std::optional<QString> completarPersona(db::Connection& c, VarianteContraparte v, const QString& typed);
std::optional<QString> completarActividad(db::Connection& c, const QString& typed);

struct Persona {
    qint64 nro = 0; // Nro_prov; 0 is the farm itself, "Propio"
    QString razon;
    QString cuit; // as stored
    QString direccion;
    qint64 localidad = 0; // nro_loc
};

// The search's key: a box whose text is a whole number above 0 names a person (or activity) by
// number; otherwise the list entry chosen, when one is; otherwise the first name that begins
// with the text. Only persons of the variant count.
std::optional<Persona> buscarPersona(
    db::Connection& c, VarianteContraparte v, const QString& texto, std::optional<qint64> elegido);

struct Actividad {
    qint64 id = 0;
    QString descripcion;
};
std::optional<Actividad> buscarActividad(db::Connection& c, const QString& texto, std::optional<qint64> elegido);

// A locality with its province (Buscar_Localidad).
struct Localidad {
    qint64 nroLoc = 0;
    QString nomLoc;
    qint64 nroProv = 0;
    QString nomProv;
};
std::optional<Localidad> Buscar_Localidad(db::Connection& c, qint64 nroLoc);

// The CUIT as the block shows it ("##-########-#").
QString cuitMostrado(const QString& stored);

} // namespace vf::cattle
