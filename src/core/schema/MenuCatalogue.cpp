#include "core/schema/MenuCatalogue.h"

#include "core/db/Connection.h"

namespace vf::schema {

// Tabs 1 to 6; the check moves 3-6 up by one when it adds the cattle tab as 3. The lists tab
// keeps the key 'Conlis' and the caption the ribbon looks for to place the user's reports.
const std::vector<MenuTab>& baseMenuTabs()
{
    static const std::vector<MenuTab> v {
        { 1, "&Sistema", "mnusis" },
        { 2, "&Alimentos", "mnuali" },
        { 3, "&Planificacion", "mnupla" },
        { 4, "&Configuracion", "mnucfg" },
        { 5, "S&tock", "mnustk" },
        { 6, "C&onsultas y Listados", "Conlis" },
    };
    return v;
}

// Command numbers stay below 49: the cattle tab uses 49-56, 59 and 63, and later commands
// take the highest number plus one. Icons avoid the ids the dispatcher reserves; a command
// whose screen has a window icon shows that image (stock 47-50, missing trips 22, consumption 52).
const std::vector<MenuCommand>& baseMenuCommands()
{
    static const std::vector<MenuCommand> v {
        { 1, 1, "Usuarios", 10, 0, "creus" },
        { 1, 2, "Perfiles", 11, 0, "creper" },
        { 1, 3, "Mis Datos", 4, 0, "" }, // id 5: the user's own data
        { 1, 4, "Cambiar Usuario", 12, 0, "cu" },
        { 1, 5, "-", 13, 2, "line1" },
        { 1, 6, "Notas", 14, 0, "nota" },
        { 1, 7, "Ayuda", 15, 0, "cont" },
        { 1, 8, "Salir", 16, 0, "sal" },
        { 4, 9, "Mantenimiento de Tablas", 17, 1, "" },
        { 4, 10, "Realizar Backup", 18, 0, "creback" },
        { 4, 11, "Recuperar Backup", 19, 0, "recback" },
        { 4, 12, "Soporte", 20, 0, "ayu" },
        { 4, 33, "Cargar Skin", 504, 0, "" }, // id 505: a skin from a file
        { 2, 13, "Alimentos", 39, 0, "carali" },
        { 2, 14, "Concentrados", 22, 0, "caralicon" },
        { 2, 15, "Historial de Precios", 23, 0, "hispre" },
        { 2, 16, "Dietas", 24, 0, "diet" },
        { 2, 17, "Sobrantes", 40, 0, "sobrantes" },
        { 3, 18, "Corrales", 26, 0, "hac" },
        { 3, 19, "Lectura de Comederos", 27, 0, "lec" },
        { 3, 20, "Viajes", 28, 0, "pres" },
        { 3, 21, "Prescripciones", 29, 0, "prescripciones" },
        { 3, 22, "Sucesos", 30, 0, "suce" },
        { 3, 23, "Egreso por Alimentacion", 31, 0, "egxali" },
        { 5, 24, "Compras", 48, 0, "compra" },
        { 5, 25, "Produccion", 46, 0, "produccion" },
        { 5, 26, "Recuento", 47, 0, "recuento" },
        { 5, 27, "Egresos", 47, 0, "merma" },
        { 5, 28, "Consulta de Stock", 49, 0, "consmov" },
        { 5, 29, "Proyeccion de Stock", 37, 0, "proy" },
        { 6, 30, "Auditoria de Viajes", 38, 0, "consprop" },
        { 6, 31, "Viajes Faltantes", 21, 0, "vifal" },
        { 6, 32, "Consumo por Corral", 51, 0, "coxcor" },
    };
    return v;
}

// Entry numbers stay at or below 53: entries added before the cattle tab take the next free
// number, and the cattle tab's entries are 55 to 59.
const std::vector<MenuEntry>& baseMenuEntries()
{
    static const std::vector<MenuEntry> v {
        { 4, 9, "Turnos", 41, 1, "turnos" },
        { 4, 9, "Escenarios", 42, 2, "escenarios" },
        { 4, 9, "Categorias", 43, 3, "categorias" },
        { 4, 9, "Actividades", 44, 4, "actividades" },
        { 4, 9, "Mixers", 45, 5, "mixers" },
        { 4, 9, "Precio de Leche", 32, 6, "prelec" },
    };
    return v;
}

const MenuTab& cattleMenuTab()
{
    static const MenuTab t { 3, "&Hacienda", "mnuhac" };
    return t;
}

const std::vector<MenuCommand>& cattleMenuCommands()
{
    static const std::vector<MenuCommand> v {
        { 3, 49, "Ingresos", 52, 1, "inghac" },
        { 3, 50, "Egresos", 53, 1, "EgHac" },
        { 3, 51, "Pesadas", 54, 0, "Pes" },
        { 3, 52, "Cambio de Corral", 61, 0, "cambcor" },
        { 3, 53, "Tratamientos Sanitarios", 62, 0, "trata" },
        { 3, 54, "Gestion de Personas", 55, 0, "prov" },
        { 3, 55, "-", 55, 2, "line10" },
        { 3, 56, "Consultar Registros", 56, 0, "consreg" },
        { 3, 59, "Existencia", 63, 0, "exi" },
        { 3, 63, "Evolucion de Peso", 68, 0, "evo" },
    };
    return v;
}

const std::vector<MenuEntry>& cattleMenuEntries()
{
    static const std::vector<MenuEntry> v {
        { 3, 49, "Liquidacion de Compra", 59, 56, "liqc" },
        { 3, 49, "Remito Compra", 58, 55, "rc" },
        { 3, 50, "Liquidacion de Venta", 59, 58, "liqv" },
        { 3, 50, "Remito Venta", 58, 57, "rv" },
        { 3, 50, "Por Muerte", 60, 59, "muere" },
    };
    return v;
}

void insertBaseMenuCatalogue(db::Connection& c)
{
    const QString none;
    for (const auto& t : baseMenuTabs())
        c.insertRow(QStringLiteral("menue"), { t.id, QString::fromUtf8(t.caption), QString::fromUtf8(t.key) });
    for (const auto& m : baseMenuCommands())
        c.insertRow(QStringLiteral("detalle_menue"),
            { m.tab, m.clave, QString::fromUtf8(m.nombre), none, m.icon, m.submenu, QString::fromUtf8(m.key), 0 });
    for (const auto& e : baseMenuEntries())
        c.insertRow(QStringLiteral("submenu"),
            { e.tab, e.clave, QString::fromUtf8(e.nombre), none, e.icon, e.id, QString::fromUtf8(e.key), 0 });
}

} // namespace vf::schema
