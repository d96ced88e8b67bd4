// Velmor FeedLot: start-up, sign-in and the main window.
#include "main_window/Login.h"
#include "main_window/MainStart.h"
#include "main_window/ui/LoginDialog.h"
#include "main_window/ui/MainWindow.h"

#include "admin/Archivar.h"
#include "admin/RespaldoCab.h"

#include "app/Wiring.h"
#include "core/cloud/Ajustes.h"
#include "core/db/Connection.h"
#include "core/format/VbFormat.h"
#include "core/services/Services.h"
#include "core/services/Session.h"
#include "core/startup/InstallSettings.h"
#include "core/startup/ProgramFiles.h"
#include "core/startup/SingleInstance.h"
#include "core/ui/KeepWindowsOnScreen.h"
#include "core/ui/WidgetServices.h"

#include <QApplication>
#include <QDir>
#include <QFileInfo>
#include <QLocale>
#include <QStandardPaths>

#include <clocale>

namespace {

using namespace vf;

// A true first start (no "conexion.txt" and no database in the data folder) creates the
// database and "conexion.txt" names it. Otherwise the login says what is missing and offers
// to choose the file or to create a new one.
void firstStart(const QString& password)
{
    if (!startup::isFirstStart(session().dataFolder))
        return;
    if (!mw::crearBaseNueva(session(), startup::newDatabasePath(session().dataFolder), password).isEmpty())
        return; // said by the login when it finds no database
}

} // namespace

int main(int argc, char** argv)
{
    QApplication application(argc, argv);
    QApplication::setApplicationName(programTitle());
    QApplication::setApplicationVersion(QStringLiteral("1.0.0"));
    // The program's own conventions (es-AR); the machine's regional settings are left alone.
    fmt::installProgramLocale();
    // The application object took LC_NUMERIC from the environment: the C libraries (the
    // spreadsheet writer among them) print and read numbers with a decimal point.
    std::setlocale(LC_NUMERIC, "C");

    ui::installWidgetServices();
    ui::keepWindowsOnScreen();

    startup::SingleInstance instance;
    if (startup::Comprobar_Instancia(instance) == startup::InstanceDecision::Exit)
        return 0;
    if (instance.isPrimary()) {
        instance.listen();
        // Another copy asked for this one: its main window (or the login) comes to the front.
        QObject::connect(&instance, &startup::SingleInstance::activationRequested, &application, [] {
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
    // Without its key file a database in the data folder could never be opened again: a new key
    // is made only on a true first start.
    startup::InstallSettings install = startup::InstallSettings::load({}, session().dataFolder);
    if (!install.usable()) {
        msgBox(install.damageText(), MsgIcon::Critical, MsgButtons::Ok, programTitle());
        return 1;
    }
    if (install.state() == startup::InstallSettings::State::Restored)
        msgBox(install.restoredText(), MsgIcon::Information, MsgButtons::Ok, programTitle());
    admin::setLimiteExtraccionMb(install.restoreLimitMb);
    session().hostNube = install.cloudHost;
    session().descargas = install.downloadLocation;
    session().mapaWeb = install.mapService;
    session().limites = install.limites;
    session().archivoNube = cloud::archivoAjustesNube();
    cloud::cargarAjustesNube(cloud::ajustesNube(), session().archivoNube);

    app::wireProgram();
    firstStart(install.databasePassword());

    for (;;) {
        mw::LoginDialog login(mw::LoginDialog::Mode::Startup, install.databasePassword());
        login.open();
        if (login.exec() != QDialog::Accepted)
            return 0;
        // The key opened the database: its copy may follow it now.
        install.confirmKey();
        // What an interrupted restore, backup or archiving left.
        admin::Limpiar_Restos(session());
        // The installation opens its files with the page size its database has now (a compaction
        // or a file from elsewhere may have changed it).
        if (const db::Connection* c = session().conexionBase();
            c && c->pageSize() && c->pageSize() != install.pageSize) {
            install.pageSize = c->pageSize();
            db::setDefaultPageSize(install.pageSize);
            install.save();
        }
        auto* main = new mw::MainWindow(install.databasePassword(), install.supportContact);
        app::wireMainWindow(*main);
        main->updateHost = install.updateHost;
        app::updateSettings() = install.updates;
        main->setAttribute(Qt::WA_DeleteOnClose);
        if (!main->load()) {
            delete main;
            continue; // back to the login
        }
        main->show();
        return application.exec();
    }
}
