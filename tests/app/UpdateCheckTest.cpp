// The update check as the start-up timer runs it, against the FTP double: the program's notices,
// the one left on screen, and Yes on it closing the program.
#include "app/Wiring.h"

#include "main_window/ui/MainWindow.h"
#include "main_window/ui/PopupAviso.h"

#include "core/services/Session.h"
#include "core/startup/InstallSettings.h"
#include "core/startup/SharedSettings.h"
#include "core/startup/Wiring.h"
#include "main_window/MwFixture.h"
#include "support/FtpDouble.h"

#include <QTest>

#include <gtest/gtest.h>

using namespace vf;
using namespace vf::test;

namespace {

TEST(UpdateCheckRun, TheStartupTimerAnnouncesTheNewestAndYesClosesTheProgram)
{
    FtpDouble ftp;
    // Listed out of order, so the newest has to be found by comparing: 1010 wins over 1005 and
    // 1000 and is announced as 1.0.10. The lower-case vf1020 is passed over, or the notice would
    // name 1.0.20.
    for (const char* n : { "VF1000.ex_", "VF1010.ex_", "VF1005.ex_", "vf1020.ex_" })
        ftp.addFile(QStringLiteral("/velmor"), QString::fromUtf8(n), 1 << 20);
    // A reference to the program's own settings, not a copy: writing through it points the check
    // at the FTP double, and the reset at the end keeps that from later tests.
    startup::UpdateSettings& u = app::updateSettings();
    u = ftp.updateSettings(QStringLiteral("velmor"));
    u.connectSeconds = 2;
    u.transferSeconds = 3;

    CurrentDbEnv env;
    addUser(*env.db, 1, QStringLiteral("ana"), QStringLiteral("pw"));
    app::wireSubsystems(subsystemCalls());
    ASSERT_TRUE(signInAs(env.db->key, QStringLiteral("ana"), QStringLiteral("pw")));
    auto w = std::make_unique<mw::MainWindow>(env.db->key, QStringLiteral("Soporte"));
    app::wireMainWindow(*w);
    w->updateHost = ftp.host();
    ASSERT_TRUE(w->load());
    w->show();
    sharedSettings().Comprobar_Actualizaciones = true;
    w->armStartupTimer();
    // The scripted clock is moved instead of waiting, and pollTimers() then runs what has come
    // due.
    env.scripted.clock->advanceSecs(2);
    w->pollTimers();

    EXPECT_TRUE(ftp.commands(QStringLiteral("CWD")).contains(QStringLiteral("/velmor")));
    QCoreApplication::processEvents();
    mw::PopupAviso* left = nullptr;
    int visible = 0;
    // findChildren also returns hidden popups, so visibility decides. The count is asserted before
    // `left` is used, which is null if none is showing.
    for (mw::PopupAviso* p : w->findChildren<mw::PopupAviso*>())
        if (p->isVisible()) {
            left = p;
            ++visible;
        }
    ASSERT_EQ(visible, 1);
    EXPECT_EQ(left->objectName(), QStringLiteral("Popup2"));
    EXPECT_TRUE(left->items().first().texto.startsWith(QStringLiteral("La version 1.0.10 de Velmor FeedLot ya ")));

    // The answer is set before the click, since the question is asked while clic() runs.
    env.scripted.messages->answer(MsgResult::Yes);
    left->clic(1);
    EXPECT_EQ(env.scripted.desktop->opened,
        (QStringList {
            "https://www.velmor.com.ar/descargas", "https://www.velmor.com.ar/actualizaciones/VF1010.ex_" }));
    // The close may come after clic() has returned, so the event loop is kept running for up to 3
    // seconds.
    EXPECT_TRUE(QTest::qWaitFor([&w] { return !w->isVisible(); }, 3000));
    EXPECT_EQ(session().conexionBase(), nullptr) << "the normal close closes the shared connection";
    u = {};
}

} // namespace
