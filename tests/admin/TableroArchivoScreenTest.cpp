// The "Backup" tab's archive offscreen on the small feedlot as the shared connection: the
// question, the waiting panel, the list and the opening of a copy from its row button.
#include "admin/Archivar.h"
#include "admin/ui/FrmTablero.h"

#include "core/db/Connection.h"
#include "core/grid/GridModel.h"
#include "core/grid/Record.h"
#include "core/services/Session.h"
#include "core/startup/SharedSettings.h"
#include "core/ui/WaitingPanel.h"
#include "core/ui/grid/GridView.h"
#include "support/SchemaFixture.h"
#include "support/ScriptedServices.h"
#include "support/SmallFeedlot.h"

#include <QDateEdit>
#include <QDir>
#include <QFileInfo>
#include <QPushButton>

#include <gtest/gtest.h>

#include <memory>

using namespace vf;
using test::SmallFeedlot;
using vf::admin::ui::FrmTablero;

namespace {

// Runs the archiving controls on a session that owns the feedlot's connection, so that opening a
// copy can swap the database under the whole program and the tests see it through session().db().
// SetUp hands the connection over, and open() builds a window on whichever database the session
// holds at that moment. Each test queues its answers in s.messages before the click that asks for
// them, then reads the messages, the list and the row counts.
class TableroArchivo : public ::testing::Test {
protected:
    void SetUp() override
    {
        resetSharedSettings();
        copiarMiEmpresa(f.conn().query(QStringLiteral("select * from mi_empresa")).row(0), sharedSettings());
        resetSession();
        ruta = f.db().path();
        session().rutaBase = ruta;
        // After this move the session owns the connection, so queries go through session().db()
        // and no longer through f.conn().
        session().setConexionBase(std::move(f.db().connection));
    }
    void TearDown() override
    {
        // The window was built on the session's connection, so it is destroyed before the session
        // is reset.
        w.reset();
        resetSharedSettings();
        resetSession();
    }
    FrmTablero& open()
    {
        w = std::make_unique<FrmTablero>(session().db());
        return *w;
    }
    template <class T> T* get(const char* name)
    {
        T* x = w->findChild<T*>(QString::fromLatin1(name));
        EXPECT_NE(x, nullptr) << name;
        return x;
    }
    grid::GridModel& lista() { return get<grid::GridView>("ReportBkp")->model(); }
    // Counts in the database the session is on now: the live one at first, the copy once it has
    // been opened.
    qint64 lecturas() { return session().db().scalar(QStringLiteral("select count(*) from lectura_viajes")).toInt(); }

    test::ScriptedServicesScope s;
    SmallFeedlot f;
    QString ruta;
    std::unique_ptr<FrmTablero> w;
};

} // namespace

TEST_F(TableroArchivo, NoAtTheQuestionChangesNothing)
{
    open();
    EXPECT_EQ(get<QDateEdit>("DThasta")->date(), QDate(2023, 9, 15));
    get<QDateEdit>("DThasta")->setDate(SmallFeedlot::kDia);
    const qint64 antes = lecturas();
    s.messages->answer(MsgResult::No);
    get<QPushButton>("CmdProceder")->click();
    ASSERT_EQ(s.messages->shown.size(), 1u);
    EXPECT_EQ(s.messages->last().text, admin::preguntaArchivar(SmallFeedlot::kDia));
    EXPECT_EQ(lecturas(), antes);
    // The missing folder shows that No stops the work before anything is created beside the
    // database.
    EXPECT_FALSE(QDir(QFileInfo(ruta).absoluteDir().filePath(admin::kCarpetaRespaldos)).exists());
    EXPECT_EQ(lista().rowCount(), 0);
}

TEST_F(TableroArchivo, ArchivesUnderTheWaitingPanelThenOpensTheCopyFromItsRow)
{
    open();
    get<QDateEdit>("DThasta")->setDate(SmallFeedlot::kDia);
    bool panelVisible = false;
    admin::OpcionesArchivo o;
    // The hook runs in the middle of the archiving, the one moment when the panel can be seen up.
    // isVisibleTo is used because open() never shows the window, so plain isVisible would be false
    // throughout.
    o.ajuste = [&](db::Connection&, const QDate&) -> Result<qint64> {
        panelVisible = get<ui::WaitingPanel>("Pic")->isVisibleTo(w.get());
        return qint64(0);
    };
    w->setOpcionesArchivo(o);
    s.messages->answer(MsgResult::Yes);
    get<QPushButton>("CmdProceder")->click();
    EXPECT_TRUE(panelVisible);
    EXPECT_FALSE(get<ui::WaitingPanel>("Pic")->isVisibleTo(w.get()));
    EXPECT_EQ(lecturas(), 0); // the fixture's day purged
    ASSERT_EQ(lista().rowCount(), 1);
    const QString copia = lista().row(0)->record()->value(admin::ItLibRuta).toString();
    EXPECT_EQ(s.messages->last().text, QStringLiteral("El procedimiento se realizo con exito en la ruta ") + copia);
    EXPECT_EQ(s.messages->last().icon, MsgIcon::Information);

    s.messages->answer(MsgResult::Yes);
    w->ReportBkp_ItemButtonClick(lista().row(0));
    // The copy is opened under its listed path without the ZL extension, and that shorter path is
    // what the settings and the message must carry.
    const QString abierta = admin::sinExtensionZL(copia);
    EXPECT_EQ(sharedSettings().Ruta_Base_Archivada, abierta);
    EXPECT_EQ(s.messages->last().text, QStringLiteral("Ahora esta conectado a:\r\n") + abierta);
    EXPECT_EQ(w->result(), QDialog::Accepted);
    EXPECT_GT(lecturas(), 0); // the copy still has them

    // With the copy open: no archiving, no other opening (the copy lists the archivings before it;
    // written past the copy's own connection, which takes no writes).
    {
        // The block closes this second connection before the window is built again on the copy.
        db::OpenOptions o { session().db().key() };
        o.fileLock = false;
        auto past = db::Connection::open(abierta, o);
        test::insert(*past, "Liberaciones",
            { { "Fecha", QStringLiteral("01/03/2024 10:00") }, { "Ruta", copia + QStringLiteral("_anterior.ZL") } });
    }
    open();
    EXPECT_FALSE(get<QPushButton>("CmdProceder")->isEnabled());
    // The one row is the one just inserted, so the copy does not list the archiving that produced
    // it.
    ASSERT_EQ(lista().rowCount(), 1);
    EXPECT_TRUE(lista().row(0)->record()->cell(admin::ItLibAbrir).buttons().empty());
}
