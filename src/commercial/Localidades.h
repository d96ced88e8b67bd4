#pragma once

#include "core/services/ComboList.h"
#include "core/services/Outcome.h"

#include <QString>

#include <optional>
#include <vector>

namespace vf::db {
class Connection;
}

// The localities screen's data: the localities under their provinces. A blocked locality
// (`bloqueado`) is invisible here: never listed, found, changed or deleted; its number is
// never given again.
namespace vf::commercial {

// The provinces by name, keyed by nro_prov, after the entry "Seleccione..." (key 0); without
// provinces, nothing.
ComboList Cargar_Provincias(db::Connection& c);
// The province's name; nothing when there is none.
std::optional<QString> Mostrar_Provincia(db::Connection& c, qint64 nroProv);

struct Localidad {
    qint64 nro = 0;
    QString nombre;
    qint64 provincia = 0;
    QString cp;
    QString caracteristica;
};
// The locality with that number, when it is not blocked.
std::optional<Localidad> Buscar_Localidad(db::Connection& c, qint64 nro);
inline const QString kLocalidadNoExiste = QStringLiteral("La Localidad no existe o fue Eliminada");

// A row of the list: the number as text, the name, postal code, area code and province name
// (empty when the province is not on file).
struct FilaLocalidad {
    QString codigo;
    QString nombre;
    QString cp;
    QString caracteristica;
    QString provincia;
};
enum class Numeros {
    Rellenos, // "###000": 5 shows "005", 1234 "1234"
    Guardados, // as stored
};
// The localities not blocked whose name begins with `prefijo` (literally, without regard to
// case), by name; every one with an empty prefix.
std::vector<FilaLocalidad> Listar_Localidades(db::Connection& c, const QString& prefijo, Numeros numeros);

// The number a new locality gets: the highest on file + 1, blocked ones counted; 1 when none.
qint64 Nuevo_Numero_Localidad(db::Connection& c);

struct LocalidadEditada {
    qint64 nro = 0; // 0: a new locality
    QString nombre;
    // The chosen province; none: the stored one stays (a change only). 0: none valid.
    std::optional<qint64> provincia;
    QString cp;
    QString caracteristica;
};
inline const QString kTituloGuardarLocalidad = QStringLiteral("Guardar Localidad");
// The refusal of a locality without a name or a valid province (a new one needs a chosen one).
Outcome Validar_Localidad(const LocalidadEditada& l);
// Adds or changes the locality, its name in proper case and empty texts stored as such.
// Refused as Validar_Localidad says, and when the changed locality is gone. Gives the
// locality's number.
Result<qint64> Guardar_Localidad(db::Connection& c, const LocalidadEditada& l);

// Deletes the locality, unless persons or cattle notes still name it (the refusal says which).
Outcome Eliminar_Localidad(db::Connection& c, qint64 nro);

} // namespace vf::commercial
