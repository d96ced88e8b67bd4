#pragma once

#include "core/services/Outcome.h"

#include <QString>
#include <QStringList>

#include <optional>
#include <vector>

namespace vf::db {
class Connection;
}

// The ingredient grid of the recipe screen ("Alimentos de la receta") as plain data, with its
// calculation and editing rules. Numbers hold what the grid shows (two decimals), so each
// step reads back the rounding of the one before.
namespace vf::recipes {

// A row: 0 "cod", 1 "Alimento", 2 "KgMS/Cab", 3 "% MS", 4 "KgTC/Cab", 5 "% TC", 6 "Tipo",
// 7 "MS"; its "orden" is its position, from 1. An empty cell is no value.
struct FilaGrilla {
    qint64 idAlim = 0; // 0: no feed chosen
    QString alimento;
    std::optional<double> kgMs, porcMs, kgTc, porcTc;
    bool esAlimento = false; // "Tipo" "A": a feed was chosen
    std::optional<double> ms; // the feed's dry matter, fraction of one

    bool esAgua() const;
};

// The footers of columns 2 to 5 ("#,##0.00 Kg", "% #,##0.00", ...); none before the first calculation.
struct PiesGrilla {
    std::optional<double> kgMs, porcMs, kgTc, porcTc;
};

class GrillaReceta {
public:
    std::vector<FilaGrilla> filas;
    PiesGrilla pies;
    double totalKgMsCab = 0; // Total_KgMS_Cab
    std::optional<double> msActual; // "MS Actual:"
    std::optional<double> msNominal; // "MS Nominal:" as typed; none or 0: no nominal

    // Setear_Reports: one empty row.
    static GrillaReceta vacia();

    // FrmRecetas.Calcular: every row's shares and kilos as fed, the footers, Total_KgMS_Cab and
    // "MS Actual"; with a nominal, the first water row is moved until the grid reaches it, or
    // cut to 0 (and the grid computed with it) when it is wetter than the nominal without
    // water. Rows whose cells cannot be computed (empty, 0 / 0) add nothing. A row with
    // dry-matter kilos whose dry matter is 0 throws AppError 11 and leaves the grid as it was.
    void Calcular();
    // The nominal step with the totals of a fill (A as fed, D dry matter): "MS Actual", and the
    // water moved towards the nominal, the grid then computed. Nothing changes when it throws.
    void Calcular_Nominal_Grilla(double a, double d);

    // Edits of one row (ReportA_ValueChanging). Ok: applied and computed. Refused with its
    // message, or cancelled (no message): the row as it was, except the "no posee materia seca"
    // refusal, which leaves the row's kilos and shares at 0. Failed: applied, but the
    // calculation threw (Calcular's error); the grid keeps the edit.
    //
    // A feed of the drop-down list (its id and caption). Choosing the feed the row holds is no
    // duplicate; one that another row holds is refused.
    Outcome elegirAlimento(db::Connection& c, int fila, qint64 idAlim, const QString& descripcion);
    // "KgMS/Cab" and "KgTC/Cab": the number typed (the grid reads the text).
    Outcome editarKgMs(int fila, double valor);
    Outcome editarKgTc(int fila, double valor);

    // Row buttons: delete computes the grid again; insert adds an empty row after the row.
    Outcome borrarFila(int fila);
    void insertarFila(int fila);
    // Move a row up or down; the first up or the last down changes nothing. Returns the
    // row's new position.
    int subir(int fila);
    int bajar(int fila);

private:
    struct Sumas {
        double a = 0; // kilos as fed
        double d = 0; // dry-matter kilos
    };
    Sumas calcularFilas();
    // "MS Actual" and one move of the water; true when the water changed.
    bool ajustarNominal(const Sumas& s);
    bool fuera(int fila) const { return fila < 0 || fila >= int(filas.size()); }
    Outcome sinMateriaSeca(int fila);
    Outcome calcular();
};

// "El Alimento seleccionado no posee materia seca, no puede ingresar un valor en tal columna"
QString textoSinMateriaSeca();

struct DetalleReceta {
    GrillaReceta grilla;
    QStringList avisos; // lines that could not be computed, told once after the fill
};

// Buscar_Det: the grid of a stored recipe, in `orden`. With "Recalcula KGTC" the kilos as fed
// are its dry-matter kilos / the feed's dry matter and "% TC" follows them; otherwise the stored
// ones. Every line is shown: one whose feed has no dry matter keeps its stored kilos as fed and
// is named in the warnings. With a nominal the water is brought to it (Calcular).
DetalleReceta Buscar_Det(db::Connection& c, qint64 idReceta, bool recalculaKgtc, std::optional<double> nominal);

} // namespace vf::recipes
