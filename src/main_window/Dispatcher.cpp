/*
 * Turns a command, given as a numeric id and a text key, into host actions and screens, and
 * answers the permission questions about them. Static tables hold the routes by key, the fixed
 * commands by id and the inner screens that other screens open. execute checks allowed, then
 * routed, runs the id's fixed part and, unless that ends the handling, the key's route, and last
 * has the message bar rebuilt. Keys are lower-cased before they are compared, so the tables must
 * hold lower-case keys.
 */
#include "main_window/Dispatcher.h"

#include "core/db/DbError.h"
#include "core/services/Services.h"
#include "core/startup/Rights.h"
#include "core/startup/ScreenRegistry.h"
#include "core/startup/SharedSettings.h"

#include <exception>

namespace vf::mw {

namespace {

using namespace Qt::Literals::StringLiterals;

// The key table: one row per key, complete as written. `folder` is the subsystem whose
// screens library registers the screen.
const std::vector<CommandRoute>& routeTable()
{
    // Built once on first use and never changed, so the pointers findRoute returns stay valid. A
    // field that a row leaves out keeps its default from CommandRoute, and the named fields must
    // follow the order in which the struct declares them. A row without a screen, such as "cu" or
    // "sal", is acted on by its key in openRoute.
    static const std::vector<CommandRoute> r = {
        { .key = u"bonop"_s, .screen = u"FrmBonif"_s, .folder = u"bunks"_s },
        { .key = u"egxali"_s,
            .screen = u"FrmEgresoxAlim"_s,
            .folder = u"feed_exit"_s,
            .after = AfterStatusBar | AfterStartupTimer },
        { .key = u"prexcat"_s, .screen = u"FrmPrexCat"_s, .folder = u"commercial"_s },
        { .key = u"prexest"_s, .screen = u"FrmPrexEst"_s, .folder = u"commercial"_s },
        { .key = u"rextro"_s, .screen = u"FrmResultado"_s, .folder = u"results"_s, .windowIcon = 82 },
        { .key = u"grafhor"_s, .screen = u"FrmGrafHor"_s, .folder = u"bunks"_s, .windowIcon = 51 },
        { .key = u"cambcat"_s, .screen = u"FrmCambioCat"_s, .folder = u"pens"_s },
        { .key = u"muere"_s, .screen = u"frmEgXM"_s, .folder = u"cattle"_s, .after = AfterPens },
        { .key = u"pes"_s, .screen = u"FrmPesada"_s, .folder = u"weighing"_s },
        { .key = u"prov"_s, .screen = u"FrmProveedores"_s, .folder = u"commercial"_s },
        { .key = u"rc"_s, .screen = u"FrmIngresoC"_s, .folder = u"cattle"_s },
        { .key = u"rv"_s, .screen = u"FrmEgresoC"_s, .folder = u"cattle"_s, .after = AfterPens },
        { .key = u"trata"_s, .screen = u"FrmSanitario"_s, .folder = u"health"_s },
        { .key = u"liqv"_s, .screen = u"FrmLiqVta"_s, .folder = u"commercial"_s },
        { .key = u"liqc"_s, .screen = u"FrmLiqCompra"_s, .folder = u"commercial"_s },
        { .key = u"cambcor"_s, .screen = u"frmCambCorr"_s, .folder = u"cattle"_s, .after = AfterPens },
        { .key = u"consreg"_s, .screen = u"FrmConsReg"_s, .folder = u"weighing"_s, .after = AfterPens },
        { .key = u"exi"_s, .screen = u"FrmExistencias"_s, .folder = u"results"_s },
        { .key = u"evo"_s, .screen = u"FrmRecorrida"_s, .folder = u"bunks"_s },
        { .key = u"altcor"_s, .screen = u"FrmAsiRod"_s, .folder = u"pens"_s },
        { .key = u"vifal"_s, .screen = u"FrmViaFalt"_s, .folder = u"audit"_s, .windowIcon = 22 },
        { .key = u"coxcor"_s, .screen = u"FrmConsxRod"_s, .folder = u"bunks"_s, .windowIcon = 52 },
        { .key = u"consmov"_s,
            .screen = u"FrmConStock"_s,
            .folder = u"stock"_s,
            .after = AfterProjection,
            .windowIcon = 50 },
        { .key = u"merma"_s,
            .screen = u"FrmStockOut"_s,
            .folder = u"stock"_s,
            .after = AfterProjection,
            .windowIcon = 48 },
        { .key = u"compra"_s,
            .screen = u"FrmStockIn"_s,
            .folder = u"stock"_s,
            .after = AfterProjection,
            .windowIcon = 49,
            .option = u"OptCompra"_s },
        { .key = u"recuento"_s,
            .screen = u"FrmStockIn"_s,
            .folder = u"stock"_s,
            .after = AfterProjection,
            .windowIcon = 48,
            .option = u"OptRec"_s },
        { .key = u"produccion"_s,
            .screen = u"FrmStockIn"_s,
            .folder = u"stock"_s,
            .after = AfterProjection,
            .windowIcon = 47,
            .option = u"OptProd"_s },
        { .key = u"proy"_s, .screen = u"FrmProyStk"_s, .folder = u"stock"_s, .modal = false, .proyeccionCargada = 1 },
        { .key = u"reportes"_s, .screen = u"FrmReportes"_s, .folder = u"reports"_s, .windowIcon = -1 },
        { .key = u"lec"_s, .screen = u"FrmComederos"_s, .folder = u"bunks"_s },
        { .key = u"suce"_s,
            .screen = u"FrmSucesos"_s,
            .folder = u"readings"_s,
            .after = AfterProjection | AfterPanels },
        { .key = u"nota"_s, .screen = u"FrmNotas"_s, .folder = u"admin"_s, .modal = false },
        { .key = u"prelec"_s, .screen = u"FrmPrecioLeche"_s, .folder = u"commercial"_s, .modal = false },
        { .key = u"consprop"_s,
            .screen = u"FrmAuditoria"_s,
            .folder = u"audit"_s,
            .after = AfterProjection | AfterPanels },
        { .key = u"cu"_s, .after = AfterChangeUser | AfterProjection },
        { .key = u"cc"_s },
        { .key = u"sal"_s },
        { .key = u"creper"_s, .screen = u"frmTipoUsuario"_s, .folder = u"admin"_s },
        { .key = u"creus"_s, .screen = u"frmCrearUsuario"_s, .folder = u"admin"_s },
        { .key = u"cont"_s },
        { .key = u"caralicon"_s, .screen = u"FrmConcentrados"_s, .folder = u"feeds"_s },
        { .key = u"carali"_s, .screen = u"FrmAlimentos"_s, .folder = u"feeds"_s, .after = AfterScores },
        { .key = u"hac"_s, .screen = u"FrmRodeos"_s, .folder = u"pens"_s },
        { .key = u"diet"_s, .screen = u"FrmRecetas"_s, .folder = u"recipes"_s },
        { .key = u"hispre"_s, .screen = u"FrmHistorialAlim"_s, .folder = u"feeds"_s },
        { .key = u"pres"_s, .screen = u"FrmViajes"_s, .folder = u"trips"_s },
        { .key = u"creback"_s, .screen = u"frmMantenimiento"_s, .folder = u"admin"_s, .modoMantenimiento = 0 },
        { .key = u"recback"_s, .screen = u"frmMantenimiento"_s, .folder = u"admin"_s, .modoMantenimiento = 1 },
        { .key = u"ayu"_s },
        { .key = u"mixers"_s, .screen = u"FrmMixers"_s, .folder = u"readings"_s },
        { .key = u"sobrantes"_s, .screen = u"FrmSobrantes"_s, .folder = u"bunks"_s, .setTabla = true },
        { .key = u"turnos"_s,
            .screen = u"FrmAgregar"_s,
            .folder = u"pens"_s,
            .tablaAgregar = u"turnos"_s,
            .setTabla = true },
        { .key = u"escenarios"_s,
            .screen = u"FrmAgregar"_s,
            .folder = u"pens"_s,
            .tablaAgregar = u"escenarios"_s,
            .setTabla = true },
        { .key = u"categorias"_s,
            .screen = u"FrmCategorias"_s,
            .folder = u"pens"_s,
            .tablaAgregar = u"categorias_Hacienda"_s,
            .setTabla = true },
        { .key = u"actividades"_s,
            .screen = u"FrmAgregar"_s,
            .folder = u"pens"_s,
            .tablaAgregar = u"actividad"_s,
            .setTabla = true },
        { .key = u"corrales"_s,
            .screen = u"FrmCorrales"_s,
            .folder = u"pens"_s,
            .tablaAgregar = u"Corral"_s,
            .setTabla = true },
        { .key = u"prescripciones"_s, .screen = u"FrmPrescripciones"_s, .folder = u"prescriptions"_s },
        { .key = u"opig"_s,
            .screen = u"FrmAgregar"_s,
            .folder = u"pens"_s,
            .tablaAgregar = u"opciones_ignorar"_s,
            .setTabla = true },
    };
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
    return routeTable();
}

// The first row with the key wins, and null means no route. An empty key finds nothing, since each
// row has one, so a command that comes with only an id has no route to run.
const CommandRoute* findRoute(const QString& key)
{
    const QString k = key.toLower();
    for (const CommandRoute& r : commandRoutes())
        if (r.key == k)
            return &r;
    return nullptr;
}

// Screens opened from inside other screens, each with the keys of the commands that lead to it.
// screenAllowed asks these openers only when the screen has no command of its own, while
// opensScreen accepts a request that carries one of the keys. "FrmAgregar" also has routes of its
// own, so its openers count only in the second way.
const std::vector<InnerScreen>& innerScreens()
{
    static const std::vector<InnerScreen> v = {
        { u"FrmLocalidades"_s, u"commercial"_s, { u"prov"_s, u"rc"_s, u"rv"_s } },
        { u"FrmProductos"_s, u"health"_s, { u"trata"_s } },
        // The weight evolution sheet opens from the weighing screen ("evo" is the bunk round).
        { u"FrmEvo"_s, u"weighing"_s, { u"pes"_s } },
        // The history of a corrected reading (trip audit) or of a batch line (re-categorisation).
        { u"FrmHistorialModif"_s, u"audit"_s, { u"consprop"_s, u"cambcat"_s } },
        // The unplanned loads, discharges and trips and a read trip's prescription, from the trip
        // audit.
        { u"FrmNuevaCarga"_s, u"readings"_s, { u"consprop"_s } },
        { u"FrmNuevaDescarga"_s, u"readings"_s, { u"consprop"_s } },
        { u"FrmNuevoViaje"_s, u"readings"_s, { u"consprop"_s } },
        { u"FrmVerPres"_s, u"prescriptions"_s, { u"consprop"_s } },
        // The settlements' expense concepts, in the lookup-table editor.
        { u"FrmAgregar"_s, u"pens"_s, { u"liqc"_s, u"liqv"_s } },
    };
    return v;
}

// Each row gives the id, its screen if it has one, and whether it acts only when no key comes with
// it. An id added here also needs its case in runFixed, since routed judges from this table and
// does not look at the cases.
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

// Both rights must agree: the id's, if the id acts at all, and the key's. An id that acts only
// without a key drops out when one is given: id 5 with "prov" is judged by the key alone, while id
// 500 with "prov" needs both.
bool Dispatcher::allowed(int id, const QString& key) const
{
    const QString k = key.toLower();
    const FixedCommand* f = findFixed(id);
    const bool fixedActs = f && !(f->onlyWithoutKey && !k.isEmpty());
    return (!fixedActs || !m_rights->fixedRestricted(id)) && !m_rights->keyRestricted(k);
}

namespace {

// The command opens that screen: its route, its fixed screen, or as an opener of an inner screen.
bool opensScreen(int id, const QString& key, const QString& screen)
{
    const QString k = key.toLower();
    if (const FixedCommand* f = findFixed(id); f && f->screen == screen && !(f->onlyWithoutKey && !k.isEmpty()))
        return true;
    if (const CommandRoute* r = findRoute(k); r && r->screen == screen)
        return true;
    for (const InnerScreen& inner : innerScreens())
        if (inner.screen == screen && inner.openers.contains(k))
            return true;
    return false;
}

} // namespace

// Decides in stages: the command in the request, then the screen's own commands, then its openers.
// Each stage returns as soon as it can decide, so their order is part of the rule.
bool Dispatcher::screenAllowed(const QString& screen, const ScreenRequest& request) const
{
    // The stock projection's background pass shows no window, only the home panel's alarm.
    if (screen == QLatin1String("FrmProyStk") && sharedSettings().Proyeccion_Cargada == 0)
        return true;
    if (request.commandId != 0 || !request.key.isEmpty()) {
        if (!allowed(request.commandId, request.key))
            return false;
        // A command that opens another screen hands out no right to this one: its own decide.
        if (opensScreen(request.commandId, request.key, screen))
            return true;
    }
    // The screen's own commands, every one; a screen without any, one of its openers.
    bool propios = false;
    // Id 0 is no fixed command, so allowed looks at the key alone. Without a command in the
    // request, "FrmStockIn" needs "compra", "recuento" and "produccion" all permitted; a request
    // that carries a permitted "compra" has already been accepted above.
    for (const CommandRoute& r : commandRoutes()) {
        if (r.screen != screen)
            continue;
        propios = true;
        if (!allowed(0, r.key))
            return false;
    }
    for (const FixedCommand& f : fixedCommands()) {
        if (f.screen != screen)
            continue;
        propios = true;
        if (m_rights->fixedRestricted(f.id))
            return false;
    }
    if (propios)
        return true;
    // Here one permitted opener is enough: "FrmLocalidades" stays open to a user who has only
    // "rv". With none permitted the answer is no.
    for (const InnerScreen& inner : innerScreens()) {
        if (inner.screen != screen)
            continue;
        for (const QString& opener : inner.openers)
            if (allowed(0, opener))
                return true;
        return false;
    }
    // Reached by a screen that is in none of the tables, which hold no command to ask about for
    // it.
    return true;
}

// Tells whether execute would have something to run, without regard to rights. The fixed part is
// tried first, and when it cannot act the key still can: id 3 with "prov", on a host that cannot
// back up, is routed if "FrmProveedores" is registered.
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

// Runs the part tied to the id. endHandler, which the caller sets to false beforehand, is raised
// by ids 5, 58, 65 and 506 to stop execute before the key's route and the message bar; the other
// ids let both follow. False comes back when the id has no part to run.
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
        // routed may have let the command through on its key alone, so the backup is tested again
        // here.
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
        // Does nothing itself, but still keeps a key sent with it from running.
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

// Runs a key's route: the action or screen first, then the follow-up steps its "after" bits ask
// for. The result tells execute whether to rebuild the message bar; only "sal" returns false, once
// it has asked the host to close the program.
bool Dispatcher::openRoute(const CommandRoute& r, int id, const QString& caption, qint64 recordId, int icon)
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
        // Happens when the id's fixed part got the command past routed while the key's screen is
        // not registered. The follow-up steps are skipped, but the bar is still rebuilt.
        if (!screenBuilt(r.screen))
            return true;
        // These settings go to the host before the screen opens: "turnos" and "actividades" share
        // "FrmAgregar" and differ in the table passed here. setTabla is separate from the name, so
        // "sobrantes" makes the call although its row names no table.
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
        // The caller's icon wins when it is 0 or more; otherwise the route's is used, where a
        // negative one stands for the command id. With icon -1, "rextro" gets 82, and "reportes"
        // run with id 40 gets 40.
        req.windowIcon = icon >= 0 ? icon : r.windowIcon < 0 ? id : r.windowIcon;
        req.recordId = recordId;
        req.option = r.option;
        m_screens.open(r.screen, req);
    }
    // The order of the steps is fixed here, not by the row: "cu" has the ribbon and the users set
    // up again before the projection. After a screen they run whatever open returned, since its
    // result is not looked at.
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

// Runs a command from start to finish. A refusal is shown to the user and gives Denied; a command
// that nothing can handle gives NotAvailable with no message, so callers must look at the outcome
// to notice it.
Dispatcher::Outcome Dispatcher::execute(int id, const QString& key, const QString& caption, qint64 recordId, int icon)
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
        // The id and the key can both act in one call: id 500 with "prov" applies the skin and
        // then opens the screen. The result of runFixed is not needed, as routed has shown that at
        // least one of the two can act.
        bool endHandler = false;
        runFixed(id, k, endHandler);
        if (endHandler)
            return Outcome::Done;
        bool rebuildBar = true;
        if (const CommandRoute* r = findRoute(k))
            rebuildBar = openRoute(*r, id, caption, recordId, icon);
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
    // Done also covers a command cut short by an exception caught above, which the user has
    // already been told about.
    return Outcome::Done;
}

} // namespace vf::mw
