#pragma once

#include "core/services/ComboList.h"
#include "core/services/Outcome.h"
#include "core/services/Progress.h"

#include <QDate>
#include <QString>

#include <optional>
#include <vector>

namespace vf::db {
class Connection;
}

// The persons screen's data: the persons the feedlot deals with (`proveedores`), each a
// supplier, a buyer or consignee, an owner of boarded cattle, or several at once. Person 0
// "Propio" is the feedlot itself.
namespace vf::commercial {

inline const QString kTituloBuscarProveedores = QStringLiteral("Buscar proveedores");
inline const QString kProveedorNoExiste = QStringLiteral("El Proveedor no existe");

struct Persona {
    qint64 nro = 0;
    QString razon;
    QString cuit;
    qint64 iva = 0;
    QString direccion;
    qint64 localidad = 0;
    QString email;
    QString telefono;
    QString observacion;
    bool proveedor = false;
    bool comprador = false;
    bool hotelero = false;
};
// The person with that number (a Null text reads as empty).
std::optional<Persona> Buscar_Proveedor(db::Connection& c, qint64 nro);

// What the screen shows of a person's locality: postal code, area code, province and name.
struct DatosLocalidad {
    QString cp;
    QString caracteristica;
    QString provincia;
    QString nombre;
};
// The locality with its province; nothing when either is not on file.
std::optional<DatosLocalidad> Mostrar_Localidad(db::Connection& c, qint64 nroLoc);
// The VAT condition's description; nothing when there is none.
std::optional<QString> Mostrar_Iva(db::Connection& c, qint64 id);

// The auto-complete lists: every locality but the blocked ones (by name, keyed by nro_loc) and
// the VAT conditions (keyed by id).
ComboList Lista_Localidades(db::Connection& c);
ComboList Lista_Iva(db::Connection& c);

// A row of the persons list: the number "###000", the name and the CUIT as stored.
struct FilaPersona {
    QString nro;
    QString razon;
    QString cuit;
};
// The persons whose name begins with the typed text (literally, without regard to case), by
// name; every person with an empty text (Cargar_Lista).
std::vector<FilaPersona> Buscar_Por_Razon(db::Connection& c, const QString& prefijo);
std::vector<FilaPersona> Cargar_Lista(db::Connection& c);
FilaPersona Fila_Persona(qint64 nro, const QString& razon, const QString& cuit);

// The name as stored: an apostrophe becomes the acute accent "´" and every letter upper case.
QString Razon_Guardada(const QString& typed);

// The refusal of a person without a name.
Outcome Validar_Proveedor(const Persona& p);
// Adds (nro 0) or changes the person: the name as Razon_Guardada, the address in proper case,
// empty texts stored as empty texts. The locality is written only when `conLocalidad` (one was
// chosen, or the field emptied): otherwise a changed person keeps its own and a new one gets 0.
// Refused as Validar_Proveedor says, or when the changed person is gone. Gives the person's
// number (a new one's is the database's).
Result<qint64> Guardar_Proveedor(db::Connection& c, const Persona& p, bool conLocalidad);

// Deletes the person, unless it is person 0 or batches or cattle notes still name it (the
// refusal says which).
Outcome Eliminar_Proveedor(db::Connection& c, qint64 nro);

// The printed list of persons: one row per person by name, as written to `imprimir` and read
// back from it.
struct FilaListado {
    QString nro;
    QString razon;
    QString cuit; // "##-########-#" (one that holds its dashes as stored)
    QString iva; // empty when the condition is not on file
    QString domicilio; // address, " ", and "locality - (province)" when they are on file
    QString telefono;
};
// Empties `imprimir`, writes one row per person and reads them back by name, in one
// transaction. Progress: each person written, of all; the answer is not taken.
std::vector<FilaListado> Preparar_Listado(db::Connection& c, const Progress& avance = {});
// The two labels of the print: "Listado de Personas - " and the company; "Impreso el dia dd
// de <month in Spanish> del yyyy por el usuario: <user> ".
QString Titulo_Listado(const QString& empresa);
QString Pie_Listado(const QDate& dia, const QString& usuario);

} // namespace vf::commercial
