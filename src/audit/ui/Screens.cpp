/*
 * Opens the audit windows on behalf of the registry. abrir and historial build their dialogs on
 * the stack from a ScreenRequest and block in exec() until the user closes them. auditoriaDelDia
 * takes the same road from the other end: it fills in a request, lets the registry pass it to
 * abrir, and reads the outcome from a flag that the request points to.
 */
#include "audit/ui/Screens.h"

#include "audit/ui/FrmAuditoria.h"
#include "audit/ui/FrmHistorialModif.h"
#include "audit/ui/FrmViaFalt.h"

#include "core/services/Services.h"
#include "core/startup/ScreenRegistry.h"
#include "core/ui/Icons.h"
#include "core/ui/ScreenOpener.h"

#include <QPointer>

namespace vf::audit {

namespace {

// The drill-down instance on show, if any: a second one for a day is refused while it is.
QPointer<ui::FrmAuditoria>& delDia()
{
    static QPointer<ui::FrmAuditoria> p;
    return p;
}

void abrir(const ScreenRequest& request)
{
    QWidget* parent = qobject_cast<QWidget*>(request.owner);
    const bool dia = request.day.isValid() || request.drillDown;
    if (dia && delDia() && delDia()->isVisible()) {
        if (request.alreadyShown)
            *request.alreadyShown = true;
        else
            msgBox(QStringLiteral("La Pantalla MAYOR ya esta abierto"), MsgIcon::Exclamation);
        return;
    }
    ui::FrmAuditoria dlg(*request.connection, parent);
    if (request.windowIcon > 0)
        dlg.setWindowIcon(vf::ui::icons::menuIcon(request.windowIcon));
    if (dia) {
        // No reset is needed after exec(): the QPointer turns null by itself when dlg is destroyed
        // on leaving abrir.
        delDia() = &dlg;
        dlg.abrirDia(request.day);
    }
    dlg.exec();
}

// The history of one record: the request's option names the table, its record id the record.
void historial(const ScreenRequest& request)
{
    ui::FrmHistorialModif dlg(*request.connection, qobject_cast<QWidget*>(request.owner));
    dlg.setTabla_Historial(request.option);
    dlg.setId_Registro_Historial(request.recordId);
    dlg.exec();
}

} // namespace

DrillDown auditoriaDelDia(QObject* owner, db::Connection& c, const QDate& dia)
{
    bool yaAbierta = false;
    ScreenRequest q;
    q.owner = owner;
    q.key = QStringLiteral("consprop");
    q.day = dia;
    q.drillDown = true;
    // abrir writes through this pointer, so the flag has to outlive the open() call below.
    q.alreadyShown = &yaAbierta;
    q.connection = &c;
    if (!screens().open(QStringLiteral("FrmAuditoria"), q))
        return DrillDown::Refused;
    // A request that was accepted may still have shown nothing: abrir reports a visible drill-down
    // only through the flag.
    return yaAbierta ? DrillDown::AlreadyShown : DrillDown::Shown;
}

void registerScreens(ScreenRegistry& r)
{
    r.add(QStringLiteral("FrmAuditoria"), &abrir);
    r.add(QStringLiteral("FrmHistorialModif"), &historial);
    r.add(QStringLiteral("FrmViaFalt"), vf::ui::dialogOpener<ui::FrmViaFalt>());
}

} // namespace vf::audit
