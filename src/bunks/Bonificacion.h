#pragma once

#include <QDate>
#include <QString>

#include <array>
#include <optional>
#include <vector>

namespace vf::db {
class Connection;
}

// The operators' bonus ("Bonificacion Operarios"): every load and discharge an operator read in
// a range, graded from its kilos, counted per grade and paid at the window's amounts.
namespace vf::bunks {

enum class Grado : int { Bien = 0, Regular = 1, Mal = 2 };
inline constexpr int kGrados = 3;
QString nombreGrado(Grado g);

// "Bien" from `bien` up, "Mal" below `regular`, "Regular" between (the trip audit's
// Puntaje_Bien and Puntaje_Regular_1).
struct LimitesBonificacion {
    double bien = 9.0;
    double regular = 5.0;
};
LimitesBonificacion limitesDeSeteos();
Grado Grado_Puntaje(double puntaje, const LimitesBonificacion& l);

// The scores of the operator-score function, on whole kilos and to one decimal; none when the
// reading is not graded (suggested not above 0, real 0, a load's rigour not above 0).
std::optional<double> Puntaje_Descarga(double sugerido, double real);
std::optional<double> Puntaje_Carga(double sugerido, double real, double rigurosidad);

// The six amounts of the window, by grade.
struct Importes {
    std::array<double, kGrados> cargas {};
    std::array<double, kGrados> descargas {};
};
inline const QString kSeteosBonificacion = QStringLiteral("Seteos_Bonificacion.ini");
// Abrir_Seteos: "BienC:", "RegC:", "MalC:", "BienD:", "RegD:", "MalD:" lines; a missing file or
// key, or a value that is no number, reads 0.
Importes Abrir_Seteos(const QString& path);
bool Guardar_Seteos(const QString& path, const Importes& i);

// One kind (loads or discharges) of one operator.
struct ResultadoTipo {
    qint64 viajes = 0; // distinct trips of the range with a line of the operator
    std::array<qint64, kGrados> cantidad {};
    qint64 total() const { return cantidad[0] + cantidad[1] + cantidad[2]; }
    // Share of a grade in percent; 0 without readings.
    double proporcion(Grado g) const;
};
struct Bonificacion {
    ResultadoTipo cargas;
    ResultadoTipo descargas;
};
// Cargar: the operator's graded readings whose trip date is in [desde, hasta].
Bonificacion Calcular_Bonificacion(
    db::Connection& c, qint64 operario, const QDate& desde, const QDate& hasta, const LimitesBonificacion& l);

// What a kind earns per grade, and in all.
double importe(const ResultadoTipo& r, const std::array<double, kGrados>& importes, Grado g);
double importeTotal(const ResultadoTipo& r, const std::array<double, kGrados>& importes);

struct Usuario {
    qint64 id = 0;
    QString nombre; // "Nombre Apellido"
    bool operario = false;
};
// Every user by name, for the operator list.
std::vector<Usuario> Lista_Usuarios(db::Connection& c);
// The newest day of readings; today's date (`hoy`) without readings.
QDate Ultimo_Dia_Lecturas(db::Connection& c, const QDate& hoy);

} // namespace vf::bunks
