// Velmor FeedLot: start-up, sign-in and the main window.
#include "main_window/Login.h"
#include "main_window/MainStart.h"
#include "main_window/ui/LoginDialog.h"
#include "main_window/ui/MainWindow.h"

#include "core/cloud/Ajustes.h"
#include "core/db/Connection.h"
#include "core/format/VbFormat.h"
#include "core/services/Services.h"
#include "core/services/Session.h"
#include "core/startup/InstallSettings.h"
#include "core/startup/LaterServices.h"
#include "core/startup/ProgramFiles.h"
#include "core/startup/ScreenRegistry.h"
#include "core/startup/SingleInstance.h"
#if __has_include("core/ui/WidgetServices.h")
#include "core/ui/BusyWindow.h"
#include "core/ui/WidgetServices.h"
#define VF_HAVE_WIDGET_SERVICES 1
#else
#include <QMessageBox>
#endif

#if __has_include("core/schema/BaseSchema.h") && __has_include("core/schema/ComprobarTablas.h")
#include "core/schema/BaseSchema.h"
#include "core/schema/ComprobarTablas.h"
#define VF_HAVE_SCHEMA 1
#endif

#include <QApplication>
#include <QDir>
#include <QFileInfo>
#include <QLocale>
#include <QStandardPaths>

// Each subsystem's screens library declares, in "<folder>/ui/Screens.h",
// `void vf::<folder>::registerScreens(vf::ScreenRegistry&)`; those present are called here.
#if __has_include("pens/ui/Screens.h")
#include "pens/ui/Screens.h"
#endif
#if __has_include("pens/ui/LookupTableScreens.h")
#include "pens/ui/LookupTableScreens.h"
#endif
#if __has_include("feeds/ui/Screens.h")
#include "feeds/ui/Screens.h"
#endif
#if __has_include("recipes/ui/Screens.h")
#include "recipes/ui/Screens.h"
#endif
#if __has_include("feeding_plan/ui/Screens.h")
#include "feeding_plan/ui/Screens.h"
#endif
#if __has_include("trips/ui/Screens.h")
#include "trips/ui/Screens.h"
#endif
#if __has_include("prescriptions/ui/Screens.h")
#include "prescriptions/ui/Screens.h"
#endif
#if __has_include("readings/ui/Screens.h")
#include "readings/ui/Screens.h"
#endif
#if __has_include("audit/ui/Screens.h")
#include "audit/ui/Screens.h"
#endif
#if __has_include("bunks/ui/Screens.h")
#include "bunks/ui/Screens.h"
#endif
#if __has_include("cattle/ui/Screens.h")
#include "cattle/ui/Screens.h"
#endif
#if __has_include("weighing/ui/Screens.h")
#include "weighing/ui/Screens.h"
#endif
#if __has_include("stock/ui/Screens.h")
#include "stock/ui/Screens.h"
#endif
#if __has_include("feed_exit/ui/Screens.h")
#include "feed_exit/ui/Screens.h"
#endif
#if __has_include("health/ui/Screens.h")
#include "health/ui/Screens.h"
#endif
#if __has_include("commercial/ui/Screens.h")
#include "commercial/ui/Screens.h"
#endif
#if __has_include("results/ui/Screens.h")
#include "results/ui/Screens.h"
#endif
#if __has_include("reports/ui/Screens.h")
#include "reports/ui/Screens.h"
#endif
#if __has_include("report_designer/ui/Screens.h")
#include "report_designer/ui/Screens.h"
#endif
#if __has_include("report_sharing/ui/Screens.h")
#include "report_sharing/ui/Screens.h"
#endif
#if __has_include("admin/ui/Screens.h")
#include "admin/ui/Screens.h"
#endif

namespace {

using namespace vf;

#ifndef VF_HAVE_WIDGET_SERVICES
// Plain message boxes until the window kit's services are built.
class BoxMessages : public MessageService {
public:
    MsgResult show(const QString& text, MsgIcon icon, MsgButtons buttons, const QString& title) override
    {
        QMessageBox box(icon == MsgIcon::Critical ? QMessageBox::Critical
                : icon == MsgIcon::Question       ? QMessageBox::Question
                : icon == MsgIcon::Exclamation    ? QMessageBox::Warning
                : icon == MsgIcon::Information    ? QMessageBox::Information
                                                  : QMessageBox::NoIcon,
            title.isEmpty() ? programTitle() : title, text);
        if (buttons == MsgButtons::YesNo || buttons == MsgButtons::YesNoCancel)
            box.setStandardButtons(QMessageBox::Yes | QMessageBox::No);
        else if (buttons == MsgButtons::OkCancel)
            box.setStandardButtons(QMessageBox::Ok | QMessageBox::Cancel);
        const int r = box.exec();
        return r == QMessageBox::Yes   ? MsgResult::Yes
            : r == QMessageBox::No     ? MsgResult::No
            : r == QMessageBox::Cancel ? MsgResult::Cancel
                                       : MsgResult::Ok;
    }
};
#endif

void registerAllScreens(ScreenRegistry& r)
{
    (void)r;
#if __has_include("pens/ui/Screens.h")
    vf::pens::registerScreens(r);
#endif
#if __has_include("pens/ui/LookupTableScreens.h")
    vf::pens::registerEditorScreens(r);
#endif
#if __has_include("feeds/ui/Screens.h")
    vf::feeds::registerScreens(r);
#endif
#if __has_include("recipes/ui/Screens.h")
    vf::recipes::registerScreens(r);
#endif
#if __has_include("feeding_plan/ui/Screens.h")
    vf::feeding_plan::registerScreens(r);
#endif
#if __has_include("trips/ui/Screens.h")
    vf::trips::registerScreens(r);
#endif
#if __has_include("prescriptions/ui/Screens.h")
    vf::prescriptions::registerScreens(r);
#endif
#if __has_include("readings/ui/Screens.h")
    vf::readings::registerScreens(r);
#endif
#if __has_include("audit/ui/Screens.h")
    vf::audit::registerScreens(r);
#endif
#if __has_include("bunks/ui/Screens.h")
    vf::bunks::registerScreens(r);
#endif
#if __has_include("cattle/ui/Screens.h")
    vf::cattle::registerScreens(r);
#endif
#if __has_include("weighing/ui/Screens.h")
    vf::weighing::registerScreens(r);
#endif
#if __has_include("stock/ui/Screens.h")
    vf::stock::registerScreens(r);
#endif
#if __has_include("feed_exit/ui/Screens.h")
    vf::feed_exit::registerScreens(r);
#endif
#if __has_include("health/ui/Screens.h")
    vf::health::registerScreens(r);
#endif
#if __has_include("commercial/ui/Screens.h")
    vf::commercial::registerScreens(r);
#endif
#if __has_include("results/ui/Screens.h")
    vf::results::registerScreens(r);
#endif
#if __has_include("reports/ui/Screens.h")
    vf::reports::registerScreens(r);
#endif
#if __has_include("report_designer/ui/Screens.h")
    vf::report_designer::registerScreens(r);
#endif
#if __has_include("report_sharing/ui/Screens.h")
    vf::report_sharing::registerScreens(r);
#endif
#if __has_include("admin/ui/Screens.h")
    vf::admin::registerScreens(r);
#endif
}

void bindSchema()
{
#ifdef VF_HAVE_SCHEMA
    laterServices().createDatabase = [](const QString& path, const QString& password) {
        db::OpenOptions o;
        o.key = password;
        schema::createNewDatabase(path, o);
    };
    laterServices().comprobarTablas = [](db::Connection& c) {
#ifdef VF_HAVE_WIDGET_SERVICES
        const schema::CheckResult r = schema::Comprobar_Tablas(c, ui::frmBack::progress());
        ui::frmBack::Unload();
#else
        const schema::CheckResult r = schema::Comprobar_Tablas(c);
#endif
        if (r.outcome.isFailed() && !r.reported)
            throw db::DbError(r.outcome.error().number, r.outcome.error().description);
        return r.outcome.isOk();
    };
#endif
}

// First start: without a database named in "conexion.txt" a new one is created in the
// data folder and "conexion.txt" names it.
void ensureDatabase(const QString& password)
{
    const QString conexion = session().dataFile(startup::kConexionFile);
    const std::optional<QString> named = startup::readConexion(conexion);
    if (named && !named->isEmpty())
        return;
    const QString path = session().dataFile(QStringLiteral("velmor.db"));
    if (!QFileInfo::exists(path)) {
        if (!laterServices().createDatabase)
            return;
        try {
            laterServices().createDatabase(path, password);
        } catch (const db::DbError& e) {
            msgBox(e.description(), MsgIcon::Critical, MsgButtons::Ok,
                QStringLiteral("Error N º ") + QString::number(e.number()));
            return;
        }
    }
    startup::writeConexion(conexion, path);
}

} // namespace

int main(int argc, char** argv)
{
    QApplication app(argc, argv);
    QApplication::setApplicationName(programTitle());
    QApplication::setApplicationVersion(QStringLiteral("1.0.0"));
    // The program's own conventions; the machine's regional settings are left alone.
    // Separators from the user's locale; es-AR when it names none ("C").
    fmt::installProgramLocale();

#ifdef VF_HAVE_WIDGET_SERVICES
    ui::installWidgetServices();
#else
    ServiceSet set = headlessServices();
    set.messages = std::make_shared<BoxMessages>();
    installServices(set);
#endif

    startup::SingleInstance instance;
    if (startup::Comprobar_Instancia(instance) == startup::InstanceDecision::Exit)
        return 0;
    if (instance.isPrimary()) {
        instance.listen();
        // Another copy asked for this one: its main window (or the login) comes to the front.
        QObject::connect(&instance, &startup::SingleInstance::activationRequested, &app, [] {
            QWidget* target = nullptr;
            for (QWidget* w : QApplication::topLevelWidgets()) {
                if (!w->isVisible())
                    continue;
                if (w->objectName() == QLatin1String("MdiPrincipal"))
                    target = w;
                else if (!target && w->objectName() == QLatin1String("frmAcceso"))
                    target = w;
            }
            if (!target)
                return;
            target->showNormal();
            target->raise();
            target->activateWindow();
        });
    }

    session().dataFolder = startup::chooseDataFolder(
        QCoreApplication::applicationDirPath(), QStandardPaths::writableLocation(QStandardPaths::AppDataLocation));
    const startup::InstallSettings install = startup::InstallSettings::load();
    cloud::cargarAjustesNube(cloud::ajustesNube(), cloud::archivoAjustesNube());

    bindSchema();
    registerAllScreens(screens());
    ensureDatabase(install.databasePassword());

    for (;;) {
        mw::LoginDialog login(mw::LoginDialog::Mode::Startup, install.databasePassword());
        login.open();
        if (login.exec() != QDialog::Accepted)
            return 0;
        auto* main = new mw::MainWindow(install.databasePassword(), install.supportContact);
        main->updateHost = install.updateHost;
        main->setAttribute(Qt::WA_DeleteOnClose);
        if (!main->load()) {
            delete main;
            continue; // back to the login
        }
        main->show();
        return app.exec();
    }
}
