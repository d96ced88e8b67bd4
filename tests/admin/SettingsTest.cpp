// The settings dialog without widgets: how its boxes read, "Grabar" with the settings row and the
// next backup, and what the program reads back, on the small feedlot.
#include "admin/CuentaRemota.h"
#include "admin/RealizarBackup.h"
#include "admin/Tablero.h"

#include "core/db/Connection.h"
#include "core/format/VbFormat.h"
#include "core/startup/SharedSettings.h"
#include "support/ScriptedServices.h"
#include "support/SmallFeedlot.h"

#include <gtest/gtest.h>

#include <functional>

using namespace vf;
using namespace vf::admin;
using test::SmallFeedlot;

namespace {

// Each test gets its own small feedlot and a SharedSettings that plays the part of the running
// program's. A test opens the dialog's data with abierto(), changes boxes, saves with
// Grabar_Tablero and compares the stored row, the next backup and the settings in memory.
class Settings : public ::testing::Test {
protected:
    void SetUp() override { settings = leidos(); }
    db::Connection& c() { return f.conn(); }
    // The settings row as the program reads it at start.
    SharedSettings leidos()
    {
        // Starting from a new object, a value missing from the row cannot survive from an earlier
        // read. row(0) needs the settings row to exist.
        SharedSettings s;
        copiarMiEmpresa(c().query(QStringLiteral("select * from mi_empresa")).row(0), s);
        return s;
    }
    Tablero abierto() { return cargarTablero(c(), settings); }
    // Tests address these fields by position, so the table's column order matters: 0 is the
    // company, 14 the backup days, 16 the good score, 22 the password and 23 the remote mode.
    db::Recordset fila() { return c().query(QStringLiteral("select * from mi_empresa")); }
    db::Recordset proximo() { return c().query(QStringLiteral("select fecha, carpeta from proximo_bk")); }
    void fechaProxima(QDate d) { c().execute(QStringLiteral("update proximo_bk set fecha = ?"), { d }); }

    test::ScriptedServicesScope s; // today is 15/03/2024
    SmallFeedlot f;
    SharedSettings settings;
};

} // namespace

// Days of stock and scores are decimal numbers, backup days and minutes whole ones, each read by
// the typed-number parser; an empty box is 0 and a box it cannot read stops the save.
TEST_F(Settings, BoxesReadByTheTypedNumberParser)
{
    // column is a position in the list leerTablero returns and stored the number expected there.
    // With -1 the entry must be refused and box names the field reported; stored then means
    // nothing.
    struct Case {
        const char* what;
        std::function<void(Tablero&)> typed;
        int column; // -1: refused
        double stored;
        const char* box;
    };
    // In 1.320,5 the point groups thousands and the comma starts the decimals, giving 1320.5; in
    // 7.5 the point is the decimal sign. Backup days must fit a signed 16-bit number: 32767 passes
    // and 40000 does not.
    const Case cases[] = {
        { "decimal comma", [](Tablero& t) { t.TxtSinST = QStringLiteral("7,5"); }, 4, 7.5, "" },
        { "keypad point", [](Tablero& t) { t.TxtSTMBajo = QStringLiteral("7.5"); }, 5, 7.5, "" },
        { "thousands", [](Tablero& t) { t.TxtSTBajo = QStringLiteral("1.320,5"); }, 6, 1320.5, "" },
        { "empty stock box", [](Tablero& t) { t.TxtSTOK.clear(); }, 7, 0, "" },
        { "a fraction", [](Tablero& t) { t.TxtSinST = QStringLiteral("1/2"); }, -1, 0, "TxtSinST" },
        { "backup days", [](Tablero& t) { t.txtdias = QStringLiteral("10"); }, 14, 10, "" },
        { "the most backup days", [](Tablero& t) { t.txtdias = QStringLiteral("32767"); }, 14, 32767, "" },
        { "backup days with decimals", [](Tablero& t) { t.txtdias = QStringLiteral("7,5"); }, -1, 0, "txtdias" },
        { "backup days a fraction", [](Tablero& t) { t.txtdias = QStringLiteral("1/2"); }, -1, 0, "txtdias" },
        { "backup days past 16 bits", [](Tablero& t) { t.txtdias = QStringLiteral("40000"); }, -1, 0, "txtdias" },
        { "negative backup days", [](Tablero& t) { t.txtdias = QStringLiteral("-1"); }, -1, 0, "txtdias" },
        { "score with comma", [](Tablero& t) { t.TxtBien = QStringLiteral("8,5"); }, 16, 8.5, "" },
        { "empty score", [](Tablero& t) { t.TxtMal.clear(); }, 19, 0, "" },
        { "score a fraction", [](Tablero& t) { t.TxtReg2 = QStringLiteral("1/2"); }, -1, 0, "TxtReg2" },
        { "minutes",
            [](Tablero& t) {
                t.ChDesc = true;
                t.TxtMin = QStringLiteral("15");
            },
            25, 15, "" },
        { "zero minutes",
            [](Tablero& t) {
                // Zero minutes are refused while the download is on. With it off the box is not
                // read, and the last case stores 0 whatever was typed.
                t.ChDesc = true;
                t.TxtMin = QStringLiteral("0");
            },
            -1, 0, "TxtMin" },
        { "minutes with decimals",
            [](Tablero& t) {
                t.ChDesc = true;
                t.TxtMin = QStringLiteral("2,5");
            },
            -1, 0, "TxtMin" },
        { "minutes not read while the download is off", [](Tablero& t) { t.TxtMin = QStringLiteral("cada rato"); }, 25,
            0, "" },
    };
    for (const Case& k : cases) {
        SCOPED_TRACE(k.what);
        Tablero t = abierto();
        k.typed(t);
        QString campo;
        const Result<QVariantList> r = leerTablero(t, &campo);
        if (k.column < 0) {
            ASSERT_TRUE(r.isRefused());
            EXPECT_EQ(campo, QString::fromLatin1(k.box));
            EXPECT_EQ(r.outcome().title(), QStringLiteral("Tablero de Control"));
            // Nothing is stored.
            EXPECT_FALSE(Grabar_Tablero(c(), t, settings));
            EXPECT_EQ(fila().at(0, 14).toInt(), 7);
            continue;
        }
        ASSERT_TRUE(r) << r.outcome().text().toStdString();
        ASSERT_EQ(r->size(), 40);
        EXPECT_DOUBLE_EQ(r->at(k.column).toDouble(), k.stored);
    }
}

// The score boxes' key rule and the hour box, as the user types them.
TEST_F(Settings, ScoreKeysAndTheHourBox)
{
    // teclaPuntaje turns one key into the character to enter, or 0 to swallow it. Passing a text
    // through key by key gives what the box would hold.
    auto typed = [](const QString& keys, QChar separador) {
        QString out;
        for (QChar ch : keys)
            if (const int k = teclaPuntaje(ch.unicode(), separador))
                out += QChar(k);
        return out;
    };
    // The point key becomes the separator passed in, while a typed comma stays a comma even when
    // the separator is a point. Minus and slash are swallowed, so -8/5 ends as 85.
    EXPECT_EQ(typed(QStringLiteral("8.5"), QLatin1Char(',')), QStringLiteral("8,5"));
    EXPECT_EQ(typed(QStringLiteral("-8/5"), QLatin1Char(',')), QStringLiteral("85"));
    EXPECT_EQ(typed(QStringLiteral("8.5"), QLatin1Char('.')), QStringLiteral("8.5"));
    EXPECT_EQ(typed(QStringLiteral("8,5"), QLatin1Char('.')), QStringLiteral("8,5"));
    Tablero t = abierto();
    t.TxtBien = typed(QStringLiteral("8.5"), QLatin1Char(','));
    ASSERT_TRUE(Grabar_Tablero(c(), t, settings));
    EXPECT_DOUBLE_EQ(fila().at(0, 16).toDouble(), 8.5);
    EXPECT_DOUBLE_EQ(settings.Puntaje_Bien, 8.5);

    EXPECT_EQ(teclaHora('.'), ',');
    EXPECT_EQ(teclaHora('7'), '7');
    EXPECT_EQ(teclaHora('a'), 0);
    EXPECT_EQ(teclaHora('-'), 0);
    // Without a mark the last two digits are the minutes: 930 is 09:30 and 7 is 00:07. Hour 24 and
    // minute 75 are refused, as are five digits and a single digit after the comma. A refused
    // entry shows 00:00 with valida false; an empty one stays empty and is valid.
    const struct {
        const char* typed;
        const char* shown;
        bool valid;
    } horas[] = {
        { "930", "09:30", true },
        { "7", "00:07", true },
        { "830", "08:30", true },
        { "5", "00:05", true },
        { "1230", "12:30", true },
        { "12:30", "12:30", true },
        { "8,30", "08:30", true },
        { "", "", true },
        { "2400", "00:00", false },
        { "1275", "00:00", false },
        { "75", "00:00", false },
        { "12345", "00:00", false },
        { "8,5", "00:00", false },
    };
    for (const auto& h : horas) {
        SCOPED_TRACE(h.typed);
        const HoraTablero r = horaTablero(QString::fromLatin1(h.typed));
        EXPECT_EQ(r.texto, QString::fromLatin1(h.shown));
        EXPECT_EQ(r.valida, h.valid);
    }
}

// Changing only the company rewrites the row and the backup folder; the next backup keeps its day.
TEST_F(Settings, OnlyTheCompanyChangedKeepsTheNextBackupDay)
{
    // A day the interval would not give: 7 days from 15 March is 22 March, so finding the 20th
    // after the save proves that nothing was rescheduled.
    fechaProxima(QDate(2024, 3, 20));
    Tablero t = abierto();
    EXPECT_EQ(t.TxtDen, SmallFeedlot::kEmpresa);
    t.TxtDen = QStringLiteral("Feedlot La Esperanza SRL");
    t.TxtRuta = QStringLiteral("/srv/respaldos");
    ASSERT_TRUE(Grabar_Tablero(c(), t, settings));
    EXPECT_EQ(fila().at(0, 0).toString(), QStringLiteral("Feedlot La Esperanza SRL"));
    EXPECT_EQ(settings.Empresa_Denominacion.toString(), QStringLiteral("Feedlot La Esperanza SRL"));
    const db::Recordset bk = proximo();
    ASSERT_EQ(bk.rowCount(), 1);
    EXPECT_EQ(bk.at(0, 0).toDate(), QDate(2024, 3, 20));
    EXPECT_EQ(bk.at(0, 1).toString(), QStringLiteral("/srv/respaldos"));
}

// New backup days schedule the next backup from today, in one row with the folder typed; a
// database without the row gets it for today. The main window's backup writes the same way.
TEST_F(Settings, BackupDaysScheduleTheNextBackup)
{
    // The feedlot already has a backup row, so this makes two, and the save has to leave a single
    // one.
    c().insertRow(QStringLiteral("proximo_bk"), { QDate(2024, 1, 1), QStringLiteral("/viejo") });
    Tablero t = abierto();
    t.txtdias = QStringLiteral("10");
    t.TxtRuta = QStringLiteral("/srv/respaldos");
    ASSERT_TRUE(Grabar_Tablero(c(), t, settings));
    db::Recordset bk = proximo();
    ASSERT_EQ(bk.rowCount(), 1);
    // 15 March plus 10 days; the dates stored before play no part.
    EXPECT_EQ(bk.at(0, 0).toDate(), QDate(2024, 3, 25));
    EXPECT_EQ(bk.at(0, 1).toString(), QStringLiteral("/srv/respaldos"));
    EXPECT_EQ(settings.Dias_Backup, 10);

    c().execute(QStringLiteral("delete from proximo_bk"));
    t = abierto();
    EXPECT_TRUE(t.TxtRuta.isEmpty());
    t.TxtRuta = QStringLiteral("/otra");
    ASSERT_TRUE(Grabar_Tablero(c(), t, settings));
    bk = proximo();
    ASSERT_EQ(bk.rowCount(), 1);
    // The 10 days were not changed this time, so the missing row is written with today's date and
    // not with 25 March.
    EXPECT_EQ(bk.at(0, 0).toDate(), QDate(2024, 3, 15));
    EXPECT_EQ(bk.at(0, 1).toString(), QStringLiteral("/otra"));

    Programar_Backup(c(), QDate(2024, 4, 1), QStringLiteral("/tercera"));
    bk = proximo();
    ASSERT_EQ(bk.rowCount(), 1);
    EXPECT_EQ(bk.at(0, 0).toDate(), QDate(2024, 4, 1));
    EXPECT_EQ(abierto().TxtRuta, QStringLiteral("/tercera"));
}

// The Part's edge cases of the row: stored kinds and what the dialog shows when it opens again.
TEST_F(Settings, StoredKindsAndTheNextOpening)
{
    Tablero t = abierto();
    t.ChDesc = false;
    t.TxtMin = QStringLiteral("15");
    t.ChNorod = true;
    t.ChDes = true;
    t.ChDelpo = false;
    t.OptDel = true;
    t.txtrutaAl = QStringLiteral("/datos/delpro");
    t.TxtNomAl = QStringLiteral("ordeñe");
    t.DT = QStringLiteral("06:00");
    t.OptOdbc = true;
    ASSERT_TRUE(Grabar_Tablero(c(), t, settings));
    // typeof gives the storage class SQLite used, which toInt() would hide: the flag has to be the
    // integer 1, not a text that converts to it.
    const db::Recordset r
        = c().queryNative(QStringLiteral("select Descarga_Periodica, Minutos_Descarga, typeof(no_inc_rod), no_inc_rod, "
                                         "Descarga_Auto, Ruta_Importacion, Nombre_Importacion, Hora_Importacion, "
                                         "Formato_Importacion, Modo_Nube from mi_empresa"));
    EXPECT_FALSE(r.at(0, 0).toBool());
    EXPECT_EQ(r.at(0, 1).toDouble(), 0);
    EXPECT_EQ(r.at(0, 2).toString(), QStringLiteral("integer"));
    EXPECT_EQ(r.at(0, 3).toInt(), 1);
    EXPECT_EQ(r.at(0, 4).toInt(), 1);
    // These are the import's folder, file name and hour. ChDelpo is off, so what was typed is not
    // kept. The columns must hold empty texts, and since toString() of a null is empty too,
    // isNull() is asked separately.
    for (int i = 5; i <= 7; ++i) {
        EXPECT_FALSE(r.at(0, i).isNull()) << i;
        EXPECT_EQ(r.at(0, i).toString(), QString()) << i;
    }
    // The format column still records the option chosen although the import is off, whereas the
    // shared settings get an empty format, checked below.
    EXPECT_EQ(r.at(0, 8).toString(), QStringLiteral("delpro"));
    EXPECT_EQ(r.at(0, 9).toString(), QStringLiteral("ODBC"));
    EXPECT_TRUE(settings.Omitir_Rodeos_Excluidos);
    EXPECT_TRUE(settings.Descargar_Al_Iniciar);
    EXPECT_TRUE(settings.Formato_Importacion.isEmpty());

    const Tablero again = abierto();
    EXPECT_EQ(again.TxtMin, QStringLiteral("0"));
    // OptDel was on when saved, but with the import off the choice is not read back.
    EXPECT_FALSE(again.OptDel) << "Alpro chosen";
    EXPECT_TRUE(again.OptOdbc);
    t = again;
    t.OptOdbc = false;
    ASSERT_TRUE(Grabar_Tablero(c(), t, settings));
    EXPECT_EQ(fila().at(0, 23).toString(), QStringLiteral("WEB"));
    EXPECT_EQ(settings.Modo_Nube, QStringLiteral("WEB"));
}

// Every column goes through the row and back: the dialog opens showing what was typed. The
// password is stored as typed, never shown, and an empty box keeps it.
TEST_F(Settings, EveryColumnReadsBackAsTyped)
{
    // Built from nothing instead of with abierto(), so the boxes hold just what is set here or
    // their defaults, and a column lost or swapped on the way shows as a difference.
    Tablero t;
    t.TxtDen = QStringLiteral("Feedlot Ñandú");
    t.TxtDir = QStringLiteral("Ruta 5 km 300");
    t.TxtTel = QStringLiteral("(0351) 555-1234");
    t.TxtMail = QStringLiteral("info@nandu.com.ar");
    t.chfIFO = t.ChStk = t.ChDiet = t.ChRec = t.ChHac = t.ChNorod = t.ChDes = true;
    // Numbers are typed as the dialog writes them back, because boxes are compared as text:
    // 1.320,5 would be stored as the same number but return as 1320,5.
    t.TxtSinST = QStringLiteral("1,5");
    t.TxtSTMBajo = QStringLiteral("7");
    t.TxtSTBajo = QStringLiteral("1320,5");
    t.TxtSTOK = QStringLiteral("45");
    t.ChBack = t.ChRep = true;
    t.txtdias = QStringLiteral("3");
    t.TxtRuta = QStringLiteral("/srv/respaldos");
    t.ChPunt1 = t.ChPunt2 = t.ChOpe = t.CHAlaStk = t.ChSuc = true;
    t.TxtBien = QStringLiteral("8,5");
    t.TxtReg1 = QStringLiteral("5");
    t.TxtReg2 = QStringLiteral("8,4");
    t.TxtMal = QStringLiteral("4,9");
    t.TxtServ = QStringLiteral("nube.example.com/zadevizo.php");
    t.TxtUs = QStringLiteral("77");
    // Quotes and a semicolon would break a statement that had the text pasted into it, so this
    // checks that the password travels unchanged.
    t.TxtPass = QStringLiteral("clave;'\"1");
    t.OptOdbc = true;
    t.ChDesc = true;
    t.TxtMin = QStringLiteral("20");
    t.ChDelpo = true;
    t.txtrutaAl = QStringLiteral("/datos/alpro");
    t.TxtNomAl = QStringLiteral("ordeñe");
    t.DT = QStringLiteral("06:30");
    t.OptDel = false;
    t.TxtDel1 = QStringLiteral(";");
    t.txtDel2 = QStringLiteral(".");
    ASSERT_TRUE(Grabar_Tablero(c(), t, settings));

    EXPECT_EQ(settings.Clave_Nube, t.TxtPass);
    const Tablero shown = cargarTablero(c(), leidos());
    // The reopened dialog must equal what was typed except for the password: its box is empty and
    // claveGuardada tells that one is stored.
    Tablero expected = t;
    expected.TxtPass.clear();
    expected.claveGuardada = true;
    EXPECT_EQ(shown, expected);
    EXPECT_EQ(cargarTablero(c(), settings), expected) << "the reload is the start-up's reading";

    Tablero next = shown;
    next.TxtDen = QStringLiteral("Otro nombre");
    ASSERT_TRUE(Grabar_Tablero(c(), next, settings));
    EXPECT_EQ(fila().at(0, 22).toString(), t.TxtPass);
    EXPECT_EQ(settings.Clave_Nube, t.TxtPass);
    // Nothing but the program reads it: user SQL sees no password.
    EXPECT_TRUE(c().queryReadOnly(QStringLiteral("select Clave_Nube from mi_empresa")).at(0, 0).isNull());

    // Without a user the account has no password.
    next.TxtUs.clear();
    // The password box is empty here as well, which for the save above meant keeping the stored
    // one; the cleared user overrides that. What is stored is an empty text, not a null.
    ASSERT_TRUE(Grabar_Tablero(c(), next, settings));
    EXPECT_EQ(fila().at(0, 22).toString(), QString());
    EXPECT_FALSE(fila().at(0, 22).isNull());
    EXPECT_TRUE(settings.Clave_Nube.isEmpty());
}

// A failure before the commit changes neither the row, the next backup nor the shared settings.
TEST_F(Settings, AFailureBeforeTheCommitChangesNothing)
{
    fechaProxima(QDate(2024, 3, 20));
    // One trigger stops an insert and the other an update, so the save fails whichever way it
    // writes the next backup, with a text the test can recognise.
    c().executeNative(QStringLiteral("CREATE TRIGGER falla_i BEFORE INSERT ON proximo_bk BEGIN SELECT RAISE(ABORT, "
                                     "'fallo inyectado'); END"));
    c().executeNative(QStringLiteral("CREATE TRIGGER falla_u BEFORE UPDATE ON proximo_bk BEGIN SELECT RAISE(ABORT, "
                                     "'fallo inyectado'); END"));
    // The unchanged 7 days alter just the folder, while 10 also moves the date, so both paths
    // through the save are made to fail.
    for (const char* dias : { "7", "10" }) {
        SCOPED_TRACE(dias);
        Tablero t = abierto();
        t.TxtDen = QStringLiteral("Cambiado");
        t.txtdias = QString::fromLatin1(dias);
        t.TxtRuta = QStringLiteral("/nueva");
        const Outcome o = Grabar_Tablero(c(), t, settings);
        ASSERT_TRUE(o.isFailed());
        EXPECT_TRUE(o.error().description.contains(QStringLiteral("fallo inyectado")));
        EXPECT_EQ(fila().at(0, 0).toString(), SmallFeedlot::kEmpresa);
        EXPECT_EQ(fila().at(0, 14).toInt(), 7);
        EXPECT_EQ(proximo().at(0, 0).toDate(), QDate(2024, 3, 20));
        EXPECT_EQ(proximo().at(0, 1).toString(), QString());
        // The shared settings may follow only after the commit, or the program would work with a
        // name the database does not have.
        EXPECT_EQ(settings.Empresa_Denominacion.toString(), SmallFeedlot::kEmpresa);
        EXPECT_FALSE(c().inTransaction());
    }
}

// An old database without the settings row gets it from the save, and the program reads it.
TEST_F(Settings, WithoutASettingsRowTheSaveInsertsIt)
{
    // The settings in memory were read in SetUp, before this delete, so the dialog can still be
    // opened from them; leidos() would find no row here.
    c().execute(QStringLiteral("delete from mi_empresa"));
    Tablero t = abierto();
    t.TxtDen = QStringLiteral("Recuperado");
    t.TxtBien = QStringLiteral("9");
    ASSERT_TRUE(Grabar_Tablero(c(), t, settings));
    const db::Recordset r = fila();
    ASSERT_EQ(r.rowCount(), 1);
    EXPECT_EQ(r.at(0, 0).toString(), QStringLiteral("Recuperado"));
    EXPECT_FALSE(r.at(0, 22).isNull()) << "no password: the empty text";
    EXPECT_EQ(r.at(0, 14).toInt(), 7);
    EXPECT_EQ(settings.Empresa_Denominacion.toString(), QStringLiteral("Recuperado"));
    EXPECT_DOUBLE_EQ(settings.Puntaje_Bien, 9);
    // Here the untouched 7 days do schedule a backup, since no stored row has the same days: 15
    // March plus 7 is 22 March.
    EXPECT_EQ(proximo().at(0, 0).toDate(), QDate(2024, 3, 22)) << "scheduled from the days typed";
}

// The remote account's boxes: whole numbers within the ranges nube.ini is read with, the
// passwords kept when their box is left empty and dropped with their user.
TEST(RemoteAccount, BoxesAndPasswords)
{
    cloud::Ajustes_Nube actual;
    actual.Usuario_Base_Nube = QStringLiteral("feedlot");
    actual.Clave_Base_Nube = QStringLiteral("secreta");
    actual.Usuario_Http_Nube = QStringLiteral("web");
    actual.Clave_Http_Nube = QStringLiteral("http1");
    actual.Clave_Nube = QStringLiteral("fila");
    const CuentaRemota abierta = cargarCuentaRemota(actual);
    EXPECT_TRUE(abierta.Clave_Base_Nube.isEmpty());
    EXPECT_TRUE(abierta.claveBaseGuardada);
    // The port was not set above, so this is the default of Ajustes_Nube, turned into the box's
    // text.
    EXPECT_EQ(abierta.Puerto_Nube, QStringLiteral("3306"));

    // Each case changes at most one box of the account as opened. Ports run from 1 to 65535, so 0
    // and 65536 sit just outside; a driver name of blanks counts as none; 5400 seconds and 4096 MB
    // lie above their limits.
    const struct {
        const char* what;
        std::function<void(CuentaRemota&)> typed;
        const char* refused; // the box, or empty
    } cases[] = {
        { "as opened", [](CuentaRemota&) {}, "" },
        { "port 0", [](CuentaRemota& c) { c.Puerto_Nube = QStringLiteral("0"); }, "Puerto_Nube" },
        { "port 65536", [](CuentaRemota& c) { c.Puerto_Nube = QStringLiteral("65536"); }, "Puerto_Nube" },
        { "port with decimals", [](CuentaRemota& c) { c.Puerto_Nube = QStringLiteral("3306,5"); }, "Puerto_Nube" },
        { "no connection wait", [](CuentaRemota& c) { c.Segundos_Conexion_Nube = QStringLiteral("0"); },
            "Segundos_Conexion_Nube" },
        { "an hour and a half to answer", [](CuentaRemota& c) { c.Segundos_Respuesta_Nube = QStringLiteral("5400"); },
            "Segundos_Respuesta_Nube" },
        { "no driver", [](CuentaRemota& c) { c.Driver_Odbc_Nube = QStringLiteral("  "); }, "Driver_Odbc_Nube" },
        { "no reply taken", [](CuentaRemota& c) { c.Limite_Respuesta_MB = QStringLiteral("0"); },
            "Limite_Respuesta_MB" },
        { "a reply of 4 GB", [](CuentaRemota& c) { c.Limite_Respuesta_MB = QStringLiteral("4096"); },
            "Limite_Respuesta_MB" },
    };
    for (const auto& k : cases) {
        SCOPED_TRACE(k.what);
        CuentaRemota c = abierta;
        k.typed(c);
        QString campo;
        const Result<cloud::Ajustes_Nube> r = leerCuentaRemota(c, actual, &campo);
        // An empty text starts with its terminating zero, so this is true just for the cases that
        // name a box.
        if (*k.refused) {
            ASSERT_TRUE(r.isRefused());
            EXPECT_EQ(campo, QString::fromLatin1(k.refused));
            continue;
        }
        ASSERT_TRUE(r);
        EXPECT_EQ(r->Clave_Base_Nube, QStringLiteral("secreta"));
        EXPECT_EQ(r->Clave_Http_Nube, QStringLiteral("http1"));
        EXPECT_EQ(r->Clave_Nube, QStringLiteral("fila")) << "the settings row's fields stay";
    }

    // Three rules in one reading: a typed password replaces the stored one, clearing the HTTP user
    // drops its password, and the point in 3.307 is a thousands mark, giving port 3307.
    CuentaRemota c = abierta;
    c.Clave_Base_Nube = QStringLiteral("nueva");
    c.Usuario_Http_Nube.clear();
    c.Puerto_Nube = QStringLiteral("3.307");
    const Result<cloud::Ajustes_Nube> r = leerCuentaRemota(c, actual);
    ASSERT_TRUE(r);
    EXPECT_EQ(r->Clave_Base_Nube, QStringLiteral("nueva"));
    EXPECT_TRUE(r->Clave_Http_Nube.isEmpty());
    EXPECT_EQ(r->Puerto_Nube, 3307);
}
