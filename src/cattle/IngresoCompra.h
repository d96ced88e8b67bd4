#pragma once

#include "cattle/RemitoCarne.h"

#include "core/services/ComboList.h"
#include "core/services/Outcome.h"
#include "core/services/PlausibleLimits.h"

#include <QString>

#include <optional>
#include <vector>

namespace vf::db {
class Connection;
}

// The cattle lines of a purchase intake note ("Datos de la Tropa"): the pen, category and
// owner lists, the kilo arithmetic and the checks that take a line into the note.
namespace vf::cattle {

inline constexpr const char* kTituloIngreso = "Ingreso de Hacienda";

// The pens by their number (VAL(id)), each with its id.
struct CorralEntrada {
    QString id;
    QString descripcion;
};
std::vector<CorralEntrada> Cargar_Corrales(db::Connection& c);
// The pen box of the cattle notes, the weighing and the treatments: first "Corrales Cargados"
// (without pens, "No Existen Corrales") with no pen, then every pen, each with its id (two pens
// may share a name). Throws db::DbError.
std::vector<CorralEntrada> Lista_Corrales(db::Connection& c);
// Whether the pen still exists.
bool existeCorral(db::Connection& c, const QString& id);

// The categories by name, each with its expected daily gain.
struct CategoriaEntrada {
    qint64 id = 0;
    QString nombre;
    double engorde = 0;
};
std::vector<CategoriaEntrada> Cargar_Categorias(db::Connection& c);

// The owners: persons flagged Hotelero by number ("Propio", 0, first); only "Propio" when none.
ComboList Cargar_Hoteleros(db::Connection& c);

// The kilo arithmetic of the line block, on the quantities as read (0 unless above 0): heads
// or kilos per head changed give the total, the total changed gives kilos per head, each
// rounded to whole kilos as it is shown. None when nothing follows (a total with no heads).
enum class CampoKilos { Cabezas, KgCab, KgTot };
std::optional<double> Calcular(CampoKilos cambiado, double cabezas, double kgCab, double kgTot);

// The line block as the user left it. Quantities are the numbers read from their fields
// (0 when empty, unreadable or not above 0), beside the texts the list shows.
struct CamposLinea {
    QString engorde; // the daily gain as shown
    double engordeValor = 0;
    QString tropa;
    QString sexo;
    qint64 idCat = 0; // 0: no category chosen
    QString categoria;
    QString corral; // the pen box's text
    QString idCorral; // the chosen pen's id, empty when none is chosen
    QString raza;
    QString cabezasTexto, kgCabTexto, kgTotTexto;
    double cabezas = 0, kgCab = 0, kgTot = 0;
    QString estado;
    QString hotelero; // the owner box's text
    qint64 idHot = 0;
};

// A line of the note with the texts its list row shows.
struct LineaIngreso {
    LineaRemito linea; // Id_Mov is set by the save
    QString corral; // the pen's description
    QString categoria;
    QString cabezas, kgCab, kgTot, engorde; // as shown
};

// "Ingresar": the checks in their order, each refused with its text under "Ingreso de
// Hacienda", kilos per head outside `limites` among them; the line otherwise ("Propio" as owner
// is own cattle, 0). Throws db::DbError.
Result<LineaIngreso> Ingresar(db::Connection& c, const CamposLinea& f, const PlausibleLimits& limites = {});

} // namespace vf::cattle
