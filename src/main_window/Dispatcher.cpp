#include "main_window/Dispatcher.h"

#include "core/db/DbError.h"
#include "core/services/Services.h"
#include "core/startup/Rights.h"
#include "core/startup/ScreenRegistry.h"

#include <exception>

namespace vf::mw {

namespace {

CommandRoute route(const char* key, const char* screen, unsigned after = AfterNone)
{
    CommandRoute r;
    r.key = QString::fromLatin1(key);
    r.screen = QString::fromLatin1(screen);
    r.after = after | AfterMessageBar;
    return r;
}
CommandRoute withIcon(CommandRoute r, int icon, const char* option = "")
{
    r.windowIcon = icon;
    r.option = QString::fromLatin1(option);
    return r;
}
CommandRoute modeless(CommandRoute r)
{
    r.modal = false;
    return r;
}
CommandRoute withTabla(CommandRoute r, const char* tabla)
{
    r.setTabla = true;
    r.tablaAgregar = QString::fromLatin1(tabla);
    return r;
}

std::vector<CommandRoute> buildRoutes()
{
    std::vector<CommandRoute> r = {
        route("bonop", "FrmBonif"),
        route("egxali", "FrmEgresoxAlim", AfterStatusBar | AfterStartupTimer),
        route("prexcat", "FrmPrexCat"),
        route("prexest", "FrmPrexEst"),
        withIcon(route("rextro", "FrmResultado"), 82),
        withIcon(route("grafhor", "FrmGrafHor"), 51),
        route("cambcat", "FrmCambioCat"),
        route("muere", "frmEgXM", AfterPens),
        route("pes", "FrmPesada"),
        route("prov", "FrmProveedores"),
        route("rc", "FrmIngresoC"),
        route("rv", "FrmEgresoC", AfterPens),
        route("trata", "FrmSanitario"),
        route("liqv", "FrmLiqVta"),
        route("liqc", "FrmLiqCompra"),
        route("cambcor", "frmCambCorr", AfterPens),
        route("consreg", "FrmConsReg", AfterPens),
        route("exi", "FrmExistencias"),
        route("evo", "FrmRecorrida"),
        route("altcor", "FrmAsiRod"),
        withIcon(route("vifal", "FrmViaFalt"), 22),
        withIcon(route("coxcor", "FrmConsxRod"), 52),
        withIcon(route("consmov", "FrmConStock", AfterProjection), 50),
        withIcon(route("merma", "FrmStockOut", AfterProjection), 48),
        withIcon(route("compra", "FrmStockIn", AfterProjection), 49, "OptCompra"),
        withIcon(route("recuento", "FrmStockIn", AfterProjection), 48, "OptRec"),
        withIcon(route("produccion", "FrmStockIn", AfterProjection), 47, "OptProd"),
        modeless(route("proy", "FrmProyStk")),
        withIcon(route("reportes", "FrmReportes"), -1),
        route("lec", "FrmComederos"),
        route("suce", "FrmSucesos", AfterProjection | AfterPanels),
        modeless(route("nota", "FrmNotas")),
        modeless(route("prelec", "FrmPrecioLeche")),
        route("consprop", "FrmAuditoria", AfterProjection | AfterPanels),
        route("cu", "", AfterChangeUser | AfterProjection),
        route("cc", ""),
        route("sal", ""),
        route("creper", "frmTipoUsuario"),
        route("creus", "frmCrearUsuario"),
        route("cont", ""),
        route("caralicon", "FrmConcentrados"),
        route("carali", "FrmAlimentos", AfterScores),
        route("hac", "FrmRodeos"),
        route("diet", "FrmRecetas"),
        route("hispre", "FrmHistorialAlim"),
        route("pres", "FrmViajes"),
        route("creback", "frmMantenimiento"),
        route("recback", "frmMantenimiento"),
        route("ayu", ""),
        route("mixers", "FrmMixers"),
        withTabla(route("sobrantes", "FrmSobrantes"), ""),
        withTabla(route("turnos", "FrmAgregar"), "turnos"),
        withTabla(route("escenarios", "FrmAgregar"), "escenarios"),
        withTabla(route("categorias", "FrmCategorias"), "categorias_Hacienda"),
        withTabla(route("actividades", "FrmAgregar"), "actividad"),
        withTabla(route("corrales", "FrmCorrales"), "Corral"),
        route("prescripciones", "FrmPrescripciones"),
        withTabla(route("opig", "FrmAgregar"), "opciones_ignorar"),
    };
    for (CommandRoute& x : r) {
        if (x.key == QLatin1String("creback"))
            x.modoMantenimiento = 0;
        if (x.key == QLatin1String("recback"))
            x.modoMantenimiento = 1;
        if (x.key == QLatin1String("proy"))
            x.proyeccionCargada = 1;
        if (x.key == QLatin1String("sal"))
            x.after = AfterNone;
    }
    return r;
}

const FixedCommand* findFixed(int id)
{
    for (const FixedCommand& f : fixedCommands())
        if (f.id == id)
            return &f;
    return nullptr;
}

} // namespace

const std::vector<CommandRoute>& commandRoutes()
{
    static const std::vector<CommandRoute> routes = buildRoutes();
    return routes;
}

const CommandRoute* findRoute(const QString& key)
{
    const QString k = key.toLower();
    for (const CommandRoute& r : commandRoutes())
        if (r.key == k)
            return &r;
    return nullptr;
}

const std::vector<FixedCommand>& fixedCommands()
{
    static const std::vector<FixedCommand> f = {
        { 2, {}, false },
        { 3, {}, false },
        { 5, QStringLiteral("FrmDatUsuario"), true },
        { 58, {}, true },
        { 65, {}, false },
        { 500, {}, false },
        { 501, {}, false },
        { 502, {}, false },
        { 503, {}, false },
        { 504, {}, false },
        { 505, {}, false },
        { 506, {}, true },
        { 508, QStringLiteral("FrmTablero"), false },
        { 509, QStringLiteral("FrmCreacion"), false },
        { 510, QStringLiteral("FrmMixers"), false },
    };
    return f;
}

bool Dispatcher::screenBuilt(const QString& screen) const
{
    return m_screens.has(screen);
}

bool Dispatcher::allowed(int id, const QString& key) const
{
    const QString k = key.toLower();
    const FixedCommand* f = findFixed(id);
    const bool fixedActs = f && !(f->onlyWithoutKey && !k.isEmpty());
    return (!fixedActs || !m_rights->fixedRestricted(id)) && !m_rights->keyRestricted(k);
}

bool Dispatcher::routed(int id, const QString& key) const
{
    const QString k = key.toLower();
    if (const FixedCommand* f = findFixed(id); f && !(f->onlyWithoutKey && !k.isEmpty())) {
        if (!f->screen.isEmpty()) {
            if (screenBuilt(f->screen))
                return true;
        } else if (id == 3) {
            if (m_host.canBackup())
                return true;
        } else {
            return true;
        }
    }
    const CommandRoute* r = findRoute(k);
    return r && (r->screen.isEmpty() || screenBuilt(r->screen));
}

bool Dispatcher::available(int id, const QString& key) const
{
    return allowed(id, key) && routed(id, key);
}

bool Dispatcher::runFixed(int id, const QString& key, bool& endHandler)
{
    const FixedCommand* f = findFixed(id);
    if (!f || (f->onlyWithoutKey && !key.isEmpty()))
        return false;
    ScreenRequest req;
    req.owner = m_host.owner();
    req.commandId = id;
    switch (id) {
    case 2:
        m_host.leaveArchivedCopy();
        break;
    case 3:
        if (m_host.canBackup())
            m_host.respaldarBase();
        break;
    case 5:
        m_screens.open(f->screen, req);
        endHandler = true;
        break;
    case 58:
        m_host.cambiarFondo();
        endHandler = true;
        break;
    case 65:
        endHandler = true;
        break;
    case 500:
        m_host.applySkin(1);
        break;
    case 501:
        m_host.applySkin(0);
        break;
    case 502:
        m_host.applySkin(2);
        break;
    case 503:
        m_host.applySkin(3);
        break;
    case 504:
        m_host.applySkin(4);
        break;
    case 505:
        m_host.skinFromFile();
        break;
    case 506:
        m_host.restaurarFondo();
        endHandler = true;
        break;
    case 508:
        m_host.beforeSettings();
        m_screens.open(f->screen, req);
        m_host.afterSettings();
        break;
    case 509:
        if (m_screens.open(f->screen, req))
            m_host.seteosMenu();
        break;
    case 510:
        m_screens.open(f->screen, req);
        break;
    default:
        return false;
    }
    return true;
}

bool Dispatcher::openRoute(const CommandRoute& r, int id, const QString& caption)
{
    if (r.key == QLatin1String("cu"))
        m_host.changeUser();
    else if (r.key == QLatin1String("sal")) {
        m_host.closeProgram();
        return false;
    } else if (r.key == QLatin1String("cont"))
        m_host.showHelp();
    else if (r.key == QLatin1String("ayu"))
        m_host.showSupport();
    else if (!r.screen.isEmpty()) {
        if (!screenBuilt(r.screen))
            return true;
        if (r.setTabla)
            m_host.setTablaAgregar(r.tablaAgregar);
        if (r.modoMantenimiento >= 0)
            m_host.setModoMantenimiento(r.modoMantenimiento);
        if (r.proyeccionCargada >= 0)
            m_host.setProyeccionCargada(r.proyeccionCargada);
        ScreenRequest req;
        req.owner = m_host.owner();
        req.modal = r.modal;
        req.commandId = id;
        req.key = r.key;
        req.caption = caption;
        req.windowIcon = r.windowIcon < 0 ? id : r.windowIcon;
        req.option = r.option;
        m_screens.open(r.screen, req);
    }
    if (r.after & AfterChangeUser) {
        m_host.createRibbon();
        m_host.inicializarUsuarios();
    }
    if (r.after & AfterStatusBar)
        m_host.statusBar();
    if (r.after & AfterStartupTimer)
        m_host.armStartupTimer();
    if (r.after & AfterPens)
        m_host.pens();
    if (r.after & AfterProjection)
        m_host.projection();
    if (r.after & AfterPanels)
        m_host.panels();
    if (r.after & AfterScores)
        m_host.scores();
    return true;
}

Dispatcher::Outcome Dispatcher::execute(int id, const QString& key, const QString& caption)
{
    const QString k = key.toLower();
    if (!allowed(id, k)) {
        msgBox(QStringLiteral("No tiene permiso para usar esta opción."), MsgIcon::Exclamation, MsgButtons::Ok,
            programTitle());
        return Outcome::Denied;
    }
    if (!routed(id, k))
        return Outcome::NotAvailable;
    try {
        bool endHandler = false;
        runFixed(id, k, endHandler);
        if (endHandler)
            return Outcome::Done;
        bool rebuildBar = true;
        if (const CommandRoute* r = findRoute(k))
            rebuildBar = openRoute(*r, id, caption);
        if (rebuildBar)
            m_host.rebuildMessageBar();
    } catch (const db::DbError& e) {
        msgBox(QStringLiteral("Error ") + QString::number(e.number()) + QStringLiteral(" (") + e.description()
                + QStringLiteral(") en procedimiento CommandBars_Execute de Formulario MdiPrincipal"),
            MsgIcon::Critical, MsgButtons::Ok, QStringLiteral("Error en CommandBars_Execute "));
    } catch (const std::exception& e) {
        msgBox(QStringLiteral("Error (") + QString::fromUtf8(e.what())
                + QStringLiteral(") en procedimiento CommandBars_Execute de Formulario MdiPrincipal"),
            MsgIcon::Critical, MsgButtons::Ok, QStringLiteral("Error en CommandBars_Execute "));
    }
    return Outcome::Done;
}

} // namespace vf::mw
