#pragma once

#include "core/db/Recordset.h"
#include "core/grid/Color.h"
#include "core/services/Outcome.h"
#include "stock/ComprobarStock.h"
#include "stock/ConsultaStock.h"

#include <QDate>
#include <QString>
#include <QStringList>

#include <optional>
#include <utility>
#include <vector>

namespace vf {
struct AlarmTable;
}

// The stock projection ("Proyeccion de Stock"): every feed's daily consumption from the latest
// prescription or the last day of readings, its stock now and on a date, and the main window's
// stock alarm made from it.
namespace vf::stock {

// The alarm rule: the built-in one, or the four thresholds in days of the settings.
struct UmbralesAlarma {
    bool predeterminada = false; // Alarma_Stock_Predeterminada: the thresholds apply
    double sinStock = 0, muyBajo = 0, bajo = 0, ok = 0;
    static UmbralesAlarma current(); // the shared settings
};

struct PedidoProyeccion {
    QDate fecha; // projected to (today or later)
    QDate hoy;
    bool teorico = true; // the latest prescription; else the last day of readings
    bool incluirConcentrados = true; // the prescribed concentrates' components, in the theoretical mode
    qint64 escenario = 0; // 0: every scenario (the theoretical mode only)
    QStringList recetas; // the checked recipes' names; none: every recipe
};

// A line of the grid: the texts shown with their colours.
struct LineaProyeccion {
    qint64 idAlimento = 0;
    QString alimento;
    QString consumo, stock, consumoProyectado, stockProyectado, dias;
    grid::Color colorStock, colorProyectado, colorDias;
    double kgConsumo = 0; // the daily consumption as shown (whole kilos)
    double kgStock = 0; // Comprobar_Stock's figure
};

// A component feed of a prescribed concentrate, kilos as computed.
struct LineaDesglose {
    qint64 idConcentrado = 0;
    QString concentrado;
    qint64 idAlimento = 0;
    QString alimento;
    double kilos = 0;
};

struct Proyeccion {
    std::vector<LineaProyeccion> lineas; // in feed-name order, added components at the end
    std::vector<LineaDesglose> desglose;
    std::optional<QString> origen; // the label naming the data; none: it keeps its text
    QString tituloConsumo = QStringLiteral("Consumo"); // caption of the daily consumption column
    QString pieConsumo; // empty without data
    QString pieProyectado;
    double diasProyectados = 1;
    UmbralesAlarma umbrales; // the rule its colours follow
};

// The date check: a date before today is refused.
Outcome Verificar_Fecha_Proyeccion(const QDate& fecha, const QDate& hoy);

// Days projected: the chosen date and today both count.
double Dias_Proyectados(const QDate& fecha, const QDate& hoy);

// Cargar_Alimentos, Buscar_Concentrado and Proyectar: the lines with their stock now
// (Comprobar_Stock by the feed's kind, which may reconcile a feed's purchase layers).
Result<Proyeccion> Proyectar_Stock(
    db::Connection& c, const PedidoProyeccion& pedido, const UmbralesAlarma& umbrales, const StockOptions& options);

// Cargar_a_Proy and Proyectar on the lines read: the projection to another date (a date change).
void Reproyectar(Proyeccion& p, const QDate& fecha, const QDate& hoy);

// The scenarios by description and the recipes of the mode (names in order), with their ids.
ListaIds Cargar_Escenarios(db::Connection& c);
ListaIds Cargar_Recetas(db::Connection& c, bool real);

// The alarm grid's icon for a line's days text: 1 enough, 2 very low, 3 none, 4 low.
int Icono_Alarma(const QString& dias, const UmbralesAlarma& umbrales);
// The main window's stock alarm: "Alimento" and "Dias" of every line, in order.
AlarmTable Alarma_Stock(const Proyeccion& p, const UmbralesAlarma& umbrales);

// The export's recordset: "Alimento", "Consumo_Proyectado", "Stock_Actual", "Stock_Proyectado",
// "Stock_Para", the texts as shown (no daily consumption).
db::Recordset Planilla_Proyeccion(const Proyeccion& p);

// The background pass: the projection with its defaults (today, theoretical, concentrates
// included, the first scenario, every recipe) fills the main window's stock alarm and sets
// Proyeccion_Cargada to 1. Nothing at all while a transaction is open on the connection (it
// runs again at the next activation or minute). Runs no events.
Outcome Pasada_Alarma_Stock(db::Connection& c, const QDate& hoy);

} // namespace vf::stock
