// The replacement of the mixer operators by the cloud's, against the cloud double in both modes.
#include "admin/ImportarOperarios.h"
#include "admin/RespaldoCab.h"
#include "admin/ui/FrmCrearUsuario.h"

#include "main_window/Login.h"

#include "core/cloud/ConsultaNube.h"
#include "core/db/Connection.h"
#include "core/services/Session.h"
#include "core/startup/SharedSettings.h"
#include "core/ui/WaitingPanel.h"
#include "support/ScriptedServices.h"
#include "support/SmallFeedlot.h"
#include "support/cloud/CloudDouble.h"

#include <QDir>
#include <QFile>
#include <QPushButton>
#include <QTemporaryDir>
#include <QTreeWidget>

#include <gtest/gtest.h>

using namespace vf;
using namespace vf::admin;
using vf::test::CloudDouble;

namespace {

// Runs Importar_Operarios_Nube against a cloud double, with each TEST_P case run once through web
// settings and once through ODBC settings, as the bool parameter says. A test loads rows into the
// cloud table operarios, queues the reply to the confirmation, calls run() and compares the
// usuario table with a snapshot taken before. The callbacks in s hand the import its connection,
// count the backups and record the progress, so the order of check, question, backup and write can
// be read from them. OperatorsImportScreen then drives the same import from the FrmCrearUsuario
// window, with the connection moved into the session and a real backup file.
class OperatorsImport : public ::testing::TestWithParam<bool> {
protected:
    void SetUp() override
    {
        // A fatal failure here makes gtest skip the test body, so no case runs against a double
        // that did not start.
        ASSERT_TRUE(nube.ok()) << nube.error().toStdString();
        // Client 7 with this key is the account that run() signs in with in both modes.
        nube.agregarCuenta(7, QStringLiteral("clave"));
        // An operator of another client is in the table in every case. The import must filter by
        // client: the first test expects three operators out of four rows, and the empty case is
        // refused although the table has a row.
        nube.cargar(QStringLiteral("operarios"), { { 8, 50, QStringLiteral("otro"), QStringLiteral("o"), QString() } });
        s.conexion = [this]() -> db::Connection& { return f.conn(); };
        // Only counts, and lets the import go on; no file is written in these cases. A test that
        // needs a backup that does not succeed replaces this callback.
        s.respaldar = [this] {
            ++backups;
            return Outcome::ok();
        };
        // Keeps each call as "done/total nick", so both the numbers and the order of the operators
        // can be compared.
        s.avance = [this](int done, int total, const QString& nick) {
            told << QStringLiteral("%1/%2 %3").arg(done).arg(total).arg(nick);
            return true;
        };
    }
    bool odbc() const { return GetParam(); }
    // Opens a new cloud query on each call, so a test may run the import several times with other
    // cloud rows. Replies to the question must be queued before the call.
    Outcome run()
    {
        cloud::Consulta_Nube c(
            odbc() ? nube.ajustesOdbc(7, QStringLiteral("clave")) : nube.ajustesWeb(7, QStringLiteral("clave")));
        return Importar_Operarios_Nube(c, s);
    }
    // The users, by id: id tipo apellido nombre dni calle tel clave nick defa.
    QStringList users(const QString& where = QStringLiteral("1 = 1"))
    {
        QStringList v;
        for (const db::Row& r : f.conn()
                                    .query(QStringLiteral("select id, tipo, apellido, nombre, dni, calle, tel, clave, "
                                                          "nick, iif(operario, 'op', 'of'), iif(defa, 'def', '-') "
                                                          "from usuario where ")
                                        + where + QStringLiteral(" order by id"))
                                    .rows()) {
            // A null is spelled out, while an empty text leaves two blanks in a row once the cells
            // are joined; the two can thus be told apart in the expected lines.
            QStringList cells;
            for (int i = 0; i < 11; ++i)
                cells << (r[i].isNull() ? QStringLiteral("null") : r[i].toString());
            // Hashes differ at every save: say only that one is there.
            if (cells[7].startsWith(QLatin1String("pbkdf2")))
                cells[7] = QStringLiteral("hash");
            v << cells.join(QLatin1Char(' '));
        }
        return v;
    }
    // Office users are the rows with operario false; the import must not touch them.
    QStringList office() { return users(QStringLiteral("operario = false")); }
    // Removes the operators of client 7 only; the row of client 8 stays.
    void sinOperariosEnLaNube() { nube.ejecutar(QStringLiteral("DELETE FROM operarios WHERE Cliente = 7")); }

    CloudDouble nube;
    test::ScriptedServicesScope services;
    test::SmallFeedlot f;
    // Declared after the feedlot, whose connection its callback hands out, so it is destroyed
    // first.
    ServiciosImportacion s;
    int backups = 0;
    QStringList told;
};

// The parameter becomes the end of the test name: false gives Web and true gives Odbc.
INSTANTIATE_TEST_SUITE_P(Modes, OperatorsImport, ::testing::Values(false, true),
    [](const auto& info) { return info.param ? "Odbc" : "Web"; });

} // namespace

TEST_P(OperatorsImport, TheCloudOperatorsReplaceTheOperatorsAndTheOfficeStays)
{
    // The rows are loaded out of order, 312 before 310, and have braces in a nick, a name and a
    // clave, which must arrive unchanged in both modes. One clave is null and one name is empty.
    nube.cargar(QStringLiteral("operarios"),
        { { 7, 312, QStringLiteral("pedro"), QStringLiteral("p1"), QStringLiteral("Pedro Ruiz") },
            { 7, 310, QStringLiteral("{op}"), QVariant(), QStringLiteral("Juan {El Rapido}") },
            { 7, 311, QStringLiteral("tito"), QStringLiteral("t}1"), QString() } });
    // Taken before the import, with the passwords reduced to "hash", to show that the office rows
    // stay equal.
    const QStringList officeBefore = office();
    ASSERT_EQ(officeBefore.size(), 2);
    services.messages->answer(MsgResult::Yes);
    ASSERT_TRUE(run().isOk());
    EXPECT_EQ(backups, 1);
    EXPECT_EQ(services.messages->last().text,
        QStringLiteral("ATENCION: Se van a reemplazar los usuarios actuales con los existentes en la nube, ¿Esta "
                       "Seguro?"));
    EXPECT_EQ(office(), officeBefore);
    // The cloud number becomes both id and DNI, the whole name goes to apellido, and nombre and
    // calle get "-". For 310 the null clave is stored as empty text, hence the two blanks before
    // {op}. For 311 the empty name is replaced by the nick, tito.
    EXPECT_EQ(users(QStringLiteral("operario = true")),
        (QStringList { QStringLiteral("310 0 Juan {El Rapido} - 310 - null  {op} op -"),
            QStringLiteral("311 0 tito - 311 - null t}1 tito op -"),
            QStringLiteral("312 0 Pedro Ruiz - 312 - null p1 pedro op -") }));
    // The count is of operators done before the one named, so three operators give 0, 1 and 2,
    // never 3/3. The order is by number, not the order of loading.
    EXPECT_EQ(
        told, (QStringList { QStringLiteral("0/3 {op}"), QStringLiteral("1/3 tito"), QStringLiteral("2/3 pedro") }));
    EXPECT_TRUE(mw::checkCredentials(f.conn(), QStringLiteral("admin"), QStringLiteral("admin")));
    // The operator signs in with the clave exactly as the cloud held it, brace included.
    EXPECT_TRUE(mw::checkCredentials(f.conn(), QStringLiteral("tito"), QStringLiteral("t}1")));
}

TEST_P(OperatorsImport, NothingChangesWithoutOperatorsOnNoOrWhenANumberIsTaken)
{
    const QStringList before = users();
    // No operators of this client.
    Outcome o = run();
    ASSERT_TRUE(o.isRefused());
    // The refusal text differs by mode, so both are pinned here.
    EXPECT_EQ(o.text(),
        odbc() ? QStringLiteral("No hay registros a descargar") : QStringLiteral("No existen datos a mostrar"));

    // No at the question.
    nube.cargar(QStringLiteral("operarios"), { { 7, 310, QStringLiteral("pedro"), QStringLiteral("p"), QString() } });
    // A No gives a cancelled outcome, not a refused one. The backup count of 0 at the end shows
    // that the question comes before the backup.
    services.messages->answer(MsgResult::No);
    EXPECT_TRUE(run().isCancelled());

    // An operator whose number is the id or the DNI of an office user stops before the question.
    const qint64 admin = f.ids().admin;
    // An operator's number is stored as id and as DNI, so it must be free in both columns. The
    // first value is the administrator's id, the second Marta's DNI.
    for (qint64 n : { admin, qint64(25333444) }) {
        // Clears the operators of the step before, so that choca is the only one that can clash.
        sinOperariosEnLaNube();
        nube.cargar(QStringLiteral("operarios"), { { 7, n, QStringLiteral("choca"), QStringLiteral("c"), QString() } });
        // Compared after the run: an equal count means that no question was shown.
        const size_t asked = services.messages->shown.size();
        o = run();
        ASSERT_TRUE(o.isRefused());
        EXPECT_TRUE(o.text().startsWith(QStringLiteral("El operario choca de la nube tiene el número %1").arg(n)))
            << o.text().toStdString();
        // The message also names the office user who holds the number.
        EXPECT_TRUE(o.text().contains(n == admin ? QStringLiteral("Admin, Root") : QStringLiteral("Sosa, Marta")));
        EXPECT_EQ(services.messages->shown.size(), asked);
    }
    EXPECT_EQ(users(), before);
    EXPECT_EQ(backups, 0);
}

TEST_P(OperatorsImport, AFaultMidwayOrAnUnreadableReplyLeavesTheUsersAsTheyWere)
{
    nube.cargar(QStringLiteral("operarios"),
        { { 7, 310, QStringLiteral("pedro"), QStringLiteral("p"), QString() },
            { 7, 311, QStringLiteral("tito"), QStringLiteral("t"), QString() } });
    // Makes the database abort on tito. Operators are stored by number, so pedro, 310, is already
    // written when 311 fails, and the rollback has real work to undo.
    f.conn().executeNative(QStringLiteral("CREATE TRIGGER boom BEFORE INSERT ON usuario WHEN NEW.nick = 'tito' "
                                          "BEGIN SELECT RAISE(ABORT, 'disco lleno'); END"));
    const QStringList before = users();
    services.messages->answer(MsgResult::Yes);
    const Outcome o = run();
    ASSERT_TRUE(o.isFailed());
    // The database's own text must reach the caller in the outcome's error.
    EXPECT_TRUE(o.error().description.contains(QStringLiteral("disco lleno")));
    EXPECT_EQ(users(), before);
    EXPECT_EQ(backups, 1); // the backup was taken before
    // A transaction left open would swallow the next writes on this connection.
    EXPECT_FALSE(f.conn().inTransaction());

    sinOperariosEnLaNube();
    // An operator with a null number cannot be stored. This is a failure rather than a refusal,
    // and it comes before the backup, whose count stays at 1. The trigger is still there but does
    // not fire for this nick.
    nube.cargar(QStringLiteral("operarios"), { { 7, QVariant(), QStringLiteral("sin numero"), QString(), QString() } });
    EXPECT_TRUE(run().isFailed());
    EXPECT_EQ(users(), before);
    EXPECT_EQ(backups, 1);
}

TEST_P(OperatorsImport, ARefusedAccountOrAFailedBackupChangesNothing)
{
    // With an operator to download, the refusal below can only come from the account.
    nube.cargar(QStringLiteral("operarios"), { { 7, 310, QStringLiteral("pedro"), QStringLiteral("p"), QString() } });
    const QStringList before = users();
    // Built here because run() signs in with the right key.
    cloud::Consulta_Nube otra(
        odbc() ? nube.ajustesOdbc(7, QStringLiteral("mala")) : nube.ajustesWeb(7, QStringLiteral("mala")));
    const Outcome refused = Importar_Operarios_Nube(otra, s);
    ASSERT_TRUE(refused.isRefused());
    // Unlike the refusal for an empty list, this text is the same in both modes.
    EXPECT_EQ(refused.text(), QStringLiteral("Los datos de usuario o password remotos, no son correctos"));

    // The user says Yes, but the backup is cancelled. The import must pass that outcome on and
    // write nothing, since the old operators could not be recovered.
    s.respaldar = [] { return Outcome::cancelled(); };
    services.messages->answer(MsgResult::Yes);
    EXPECT_TRUE(run().isCancelled());
    EXPECT_EQ(users(), before);
}

namespace {

// The window on the shared connection, so the real backup runs before the import.
class OperatorsImportScreen : public ::testing::Test {
protected:
    void SetUp() override
    {
        ASSERT_TRUE(nube.ok()) << nube.error().toStdString();
        nube.agregarCuenta(7, QStringLiteral("clave"));
        const cloud::Ajustes_Nube a = nube.ajustesWeb(7, QStringLiteral("clave"));
        // The cloud settings are held in two global places, this one and the shared settings
        // below. Both are filled from the same account, and TearDown resets both so that nothing
        // leaks into other tests.
        cloud::ajustesNube() = a;
        SharedSettings& st = sharedSettings();
        st.Modo_Nube = a.Modo_Nube;
        st.Servidor_Nube = a.Servidor_Nube;
        st.Cliente_Nube = a.Cliente_Nube;
        st.Clave_Nube = a.Clave_Nube;
        // The automatic backup is written under the data folder; a temporary one keeps it apart
        // and removes it with the fixture.
        session().dataFolder = folder.path();
        session().rutaBase = f.db().path();
        // The connection moves out of the feedlot, so these tests reach the database through
        // session().db() until TearDown gives it back.
        session().setConexionBase(std::move(f.db().connection));
    }
    void TearDown() override
    {
        cloud::ajustesNube() = cloud::Ajustes_Nube {};
        resetSharedSettings();
        // Must come before resetSession(), while the session still holds the connection; the
        // feedlot then has it back when it is destroyed.
        f.db().connection = session().takeConexionBase();
        resetSession();
    }
    int operators()
    {
        return int(session().db().scalar(QStringLiteral("select count(*) from usuario where operario = true")).toInt());
    }
    // The file name depends on the date, so the window must see 15 March 2024 as the current day
    // for the file to be found.
    QString cabinete() { return QDir(folder.path()).filePath(admin::nombreRespaldoAutomatico(QDate(2024, 3, 15))); }

    CloudDouble nube;
    test::ScriptedServicesScope services;
    test::SmallFeedlot f;
    QTemporaryDir folder;
};

} // namespace

TEST_F(OperatorsImportScreen, TheWindowBacksUpThenImportsAndTheWaitingPanelStartsAgainAfterAHundred)
{
    std::vector<QVariantList> filas;
    // The bound is inclusive: 101 operators, numbered 1000 to 1100 with nicks op0 to op100, one
    // more than the panel counts before starting again.
    for (int i = 0; i <= 100; ++i)
        filas.push_back({ 7, 1000 + i, QStringLiteral("op%1").arg(i), QStringLiteral("c"), QString() });
    nube.cargar(QStringLiteral("operarios"), filas);
    admin::ui::FrmCrearUsuario w(session().db());
    w.findChild<QPushButton*>(QStringLiteral("CmdVer"))->click();
    services.messages->answer(MsgResult::Yes);
    w.findChild<QPushButton*>(QStringLiteral("cmdweb"))->click();
    // The one message is the confirmation. A second one would be an error, and its text is printed
    // if the check fails.
    EXPECT_EQ(services.messages->shown.size(), 1u) << services.messages->last().text.toStdString();
    EXPECT_TRUE(QFile::exists(cabinete()));
    EXPECT_EQ(operators(), 101);
    const auto* panel = w.findChild<vf::ui::WaitingPanel*>(QStringLiteral("FrEspere"));
    EXPECT_FALSE(panel->isVisible());
    // The panel keeps its last text and value after it is hidden, so they can still be read here.
    EXPECT_EQ(panel->text(), QStringLiteral("Descargando op100 ... ESPERE"));
    // The bar starts again after 100 steps, so the 101st operator leaves it at 1.
    EXPECT_EQ(panel->value(), 1);
    // 101 imported operators and the 2 office users make 103 rows.
    EXPECT_EQ(
        w.findChild<QTreeWidget*>(QStringLiteral("ListCli"))->topLevelItemCount(), 103); // the list is filled again
}

TEST_F(OperatorsImportScreen, AFaultAfterTheBackupLeavesTheUsersAndSaysWhere)
{
    nube.cargar(QStringLiteral("operarios"),
        { { 7, 310, QStringLiteral("pedro"), QStringLiteral("p"), QString() },
            { 7, 311, QStringLiteral("tito"), QStringLiteral("t"), QString() } });
    // Set on the session's connection, the one that the window imports through.
    session().db().executeNative(QStringLiteral("CREATE TRIGGER boom BEFORE INSERT ON usuario WHEN NEW.nick = "
                                                "'tito' BEGIN SELECT RAISE(ABORT, 'disco lleno'); END"));
    admin::ui::FrmCrearUsuario w(session().db());
    services.messages->answer(MsgResult::Yes);
    w.findChild<QPushButton*>(QStringLiteral("cmdweb"))->click();
    // The window puts the database error in parentheses and adds the procedure and form names;
    // only the end of the text is compared.
    EXPECT_TRUE(services.messages->last().text.endsWith(
        QStringLiteral("disco lleno) en procedimiento cmdweb_Click de frmCrearUsuario")))
        << services.messages->last().text.toStdString();
    EXPECT_EQ(services.messages->last().title, QStringLiteral("Error en cmdweb_Click "));
    EXPECT_EQ(services.messages->last().icon, MsgIcon::Critical);
    // The backup was made before the write failed, and the rollback does not remove it.
    EXPECT_TRUE(QFile::exists(cabinete()));
    EXPECT_EQ(operators(), 2); // Ana and Luis
    // Ana's row is back with a password that still works, not just counted.
    EXPECT_TRUE(mw::checkCredentials(session().db(), QStringLiteral("ana"), QStringLiteral("x")));
    // The panel must also be hidden when the import ends in an error.
    EXPECT_FALSE(w.findChild<vf::ui::WaitingPanel*>(QStringLiteral("FrEspere"))->isVisible());
}
