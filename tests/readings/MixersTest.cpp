// The company's mixer wagons: the checks and writes of the local list, and its exchange with the
// cloud's `mixers` in both modes.
#include "readings/Mixers.h"

#include "SucesosFixture.h"

#include "core/db/Connection.h"
#include "core/grid/GridModel.h"

#include <gtest/gtest.h>

using namespace vf;
using namespace vf::readings;
using namespace vf::test;

namespace {

// A row of `mixers` as text: id|dir_caja|nombre|calibracion|peso_con|tara.
QStringList filas(db::Connection& c, bool conId = true)
{
    // The cells follow the table's own column order, because the query selects every column by
    // position: the address comes before the name. A column added to or moved in `mixers` changes
    // the strings the tests below expect.
    QStringList out;
    for (const auto& r : c.query(QStringLiteral("select * from mixers order by id")).rows()) {
        QStringList cells;
        // Starting at 1 drops the id, for tests where the save gives new ids that can't be written
        // down beforehand.
        for (size_t i = conId ? 0 : 1; i < r.size(); ++i)
            cells << r[i].toString();
        out << cells.join(QLatin1Char('|'));
    }
    return out;
}

// The grid's records as text in item order, so the name comes before the address here, the reverse
// of filas(). It relies on the items from ItMixId to ItMixTara being consecutive, and takes the
// raw value, so a calibration reads 1.04 and not the "1,04" the cell shows.
QStringList grilla(const grid::GridModel& g)
{
    QStringList out;
    for (const auto& r : g.records()) {
        QStringList cells;
        for (int i = ItMixId; i <= ItMixTara; ++i)
            cells << r->value(i).toString();
        out << cells.join(QLatin1Char('|'));
    }
    return out;
}

// The local list alone: a small database, a grid over it and the outcome of the last cell edit.
// Each test loads the grid itself once its rows are in the table.
class MixersLocal : public ::testing::Test {
protected:
    void SetUp() override
    {
        // Without this hook an edit would never reach the database: editValue raises the event,
        // Cambiar_Celda_Mixer stores or refuses it, and the outcome is kept for the test to look
        // at.
        g.onValueChanging = [this](grid::ValueChanging& ev) { ultimo = Cambiar_Celda_Mixer(f.conn(), ev); };
    }
    // Returns the new id, or 0 after recording a failure. It uses EXPECT because the fatal ASSERT
    // macros can't be used in a function that returns a value.
    qint64 agregar(const QString& nombre, const QString& dir, double cal = 1, qint64 peso = 1, qint64 tara = 8000)
    {
        Mixer m;
        m.nombre = nombre;
        m.dirCaja = dir;
        m.calibracion = cal;
        m.pesoCon = peso;
        m.tara = tara;
        const auto id = Agregar_Mixer(f.conn(), m);
        EXPECT_TRUE(id.isOk());
        return id.isOk() ? id.value() : 0;
    }
    grid::Row* fila(int i) { return g.topRows().at(size_t(i)); }

    // Members are built in this order and destroyed in reverse, so the scripted services are in
    // place before the database and the grid and outlive both.
    ScriptedServicesScope services;
    SmallFeedlot f;
    grid::GridModel g;
    Outcome ultimo;
};

TEST_F(MixersLocal, TheAddPanelsCheckRefusesEmptyFieldsAndNumbersThatAreNone)
{
    const QString campos = QStringLiteral("Todos los campos son requeridos, completelos antes de Guardar");
    struct Caso {
        TextosMixer t;
        QString mensaje; // empty: accepted
    };
    const TextosMixer ok { "Mixer 1", "00:11:22:33:44:55", "1.04", "500", "8000" };
    // Copies the accepted texts and spoils one field, chosen by a pointer to member, so each
    // refusal below can only come from that field.
    auto con = [&](auto campo, const char* v) {
        TextosMixer t = ok;
        t.*campo = QString::fromUtf8(v);
        return t;
    };
    // A lone blank counts as empty. "5,5" is a number but not a whole one, so it gets its own
    // wording, and "99999999999" is all digits and would fit in 64 bits, so it is refused for its
    // size and not for its form.
    const Caso casos[] = {
        { con(&TextosMixer::nombre, ""), campos },
        { con(&TextosMixer::direccion, " "), campos },
        { con(&TextosMixer::calibracion, ""), campos },
        { con(&TextosMixer::peso, ""), campos },
        { con(&TextosMixer::tara, ""), campos },
        { con(&TextosMixer::calibracion, "1..2"), QStringLiteral("La calibración debe ser un número") },
        { con(&TextosMixer::peso, "5,5"), QStringLiteral("El peso conocido debe ser un número entero") },
        { con(&TextosMixer::tara, "abc"), QStringLiteral("La tara debe ser un número entero") },
        { con(&TextosMixer::tara, "99999999999"), QStringLiteral("La tara es demasiado grande") },
        { ok, {} },
    };
    for (const Caso& c : casos) {
        SCOPED_TRACE(c.mensaje.toStdString());
        const Result<Mixer> r = Comprobar_Mixer(c.t);
        // The assertion has to come before the arrow: a refused result holds no wagon to read.
        if (c.mensaje.isEmpty()) {
            ASSERT_TRUE(r.isOk());
            EXPECT_DOUBLE_EQ(r->calibracion, 1.04);
            EXPECT_EQ(r->pesoCon, 500);
            EXPECT_EQ(r->tara, 8000);
            continue;
        }
        ASSERT_TRUE(r.isRefused());
        EXPECT_EQ(r.outcome().text(), c.mensaje);
        if (c.mensaje == campos) {
            EXPECT_EQ(r.outcome().title(), QStringLiteral("Guardar Mixer"));
            EXPECT_EQ(r.outcome().icon(), MsgIcon::Information);
        }
    }
    EXPECT_TRUE(filas(f.conn()).isEmpty()) << "a check stores nothing";
}

TEST_F(MixersLocal, AnAddedWagonIsStoredAsTypedAndListedInIdOrder)
{
    // The first wagon has a value of its own in each field, so two swapped columns would show; the
    // second takes the helper's defaults.
    const qint64 a = agregar(QStringLiteral("Mixer Norte"), QStringLiteral("AA:BB"), 1.04, 500, 7900);
    const qint64 b = agregar(QStringLiteral("Mixer Sur"), QStringLiteral("CC:DD"));
    EXPECT_GT(b, a);
    ASSERT_TRUE(Cargar_Mixers(f.conn(), g));
    EXPECT_EQ(grilla(g),
        (QStringList { QString::number(a) + "|Mixer Norte|AA:BB|1.04|500|7900",
            QString::number(b) + "|Mixer Sur|CC:DD|1|1|8000" }));
    // The value stays 1.04 while the text has a decimal comma and two decimals, which is why a
    // plain 1 shows as "1,00".
    EXPECT_EQ(g.record(0)->text(ItMixCalibracion), QStringLiteral("1,04"));
    EXPECT_EQ(g.record(1)->text(ItMixCalibracion), QStringLiteral("1,00"));
    // The local view has a delete cell with one button. The fatal check guards the next line,
    // which would otherwise follow a null pointer.
    ASSERT_NE(g.record(0)->cellAt(ItMixEliminar), nullptr);
    EXPECT_EQ(g.record(0)->cellAt(ItMixEliminar)->buttons().size(), 1u);
}

TEST_F(MixersLocal, EditsAreStoredPerColumnAndNumbersThatAreNoneAreRefused)
{
    const qint64 id = agregar(QStringLiteral("Mixer"), QStringLiteral("AA"), 1, 1, 8000);
    const QString pre = QString::number(id) + QLatin1Char('|');
    struct Caso {
        int item;
        const char* escrito;
        const char* guardado; // the row after the edit
        bool rechazado;
    };
    // The cases run in order on one row and each builds on the last, so an expected row carries
    // all the edits accepted before it; moving a case means rewriting those after it. A point is a
    // decimal mark in the calibration ("1.5" gives 1.5) but groups thousands in the weight
    // ("1.200" gives 1200).
    const Caso casos[] = {
        { ItMixNombre, "Mixer O'Brien", "AA|Mixer O'Brien|1|1|8000", false },
        { ItMixDireccion, "00:11:22", "00:11:22|Mixer O'Brien|1|1|8000", false },
        { ItMixCalibracion, "1,04", "00:11:22|Mixer O'Brien|1.04|1|8000", false },
        { ItMixCalibracion, "1.5", "00:11:22|Mixer O'Brien|1.5|1|8000", false },
        { ItMixCalibracion, "x1", "00:11:22|Mixer O'Brien|1.5|1|8000", true },
        { ItMixPeso, "1.200", "00:11:22|Mixer O'Brien|1.5|1200|8000", false },
        { ItMixPeso, "12,5", "00:11:22|Mixer O'Brien|1.5|1200|8000", true },
        { ItMixTara, "abc", "00:11:22|Mixer O'Brien|1.5|1200|8000", true },
        { ItMixTara, "7900", "00:11:22|Mixer O'Brien|1.5|1200|7900", false },
    };
    ASSERT_TRUE(Cargar_Mixers(f.conn(), g));
    for (const Caso& c : casos) {
        SCOPED_TRACE(c.escrito);
        // Taken before the edit, since a refused one must put this same text back in the cell.
        const QString antes = g.record(0)->text(c.item);
        g.editValue(fila(0), c.item, QString::fromUtf8(c.escrito));
        // The whole row is compared, not just the edited cell, so an edit that touched a
        // neighbouring column would fail here.
        EXPECT_EQ(filas(f.conn()), QStringList { pre + QString::fromUtf8(c.guardado) });
        EXPECT_EQ(ultimo.isRefused(), c.rechazado);
        if (c.rechazado) {
            EXPECT_EQ(g.record(0)->text(c.item), antes) << "the cell shows the stored value";
        }
    }
    EXPECT_EQ(g.record(0)->text(ItMixCalibracion), QStringLiteral("1,50"));
}

TEST_F(MixersLocal, EliminarDeletesAtOnceWithoutAQuestion)
{
    agregar(QStringLiteral("A"), QStringLiteral("1"));
    // Only the second id is kept: the first wagon is the one deleted, and this id shows that the
    // right row stayed.
    const qint64 b = agregar(QStringLiteral("B"), QStringLiteral("2"));
    ASSERT_TRUE(Cargar_Mixers(f.conn(), g));
    // The list is in id order, so record 0 is wagon A, the first one added.
    ASSERT_TRUE(Eliminar_Mixer(f.conn(), g, g.record(0)));
    EXPECT_EQ(filas(f.conn()), QStringList { QString::number(b) + "|2|B|1|1|8000" });
    EXPECT_EQ(g.records().size(), 1u);
    EXPECT_EQ(g.rowCount(), 1);
    // A question would have gone through the scripted message service and left an entry in this
    // list.
    EXPECT_TRUE(services.messages->shown.empty());
}

// The exchange with the cloud, in either mode (true: ODBC).
class MixersNube : public SucesosTest {
protected:
    // Overriding SetUp replaces the base's, so that one has to be called here first. This hook
    // drops the outcome: these tests judge an edit by the stored rows.
    void SetUp() override
    {
        SucesosTest::SetUp();
        g.onValueChanging = [this](grid::ValueChanging& ev) { Cambiar_Celda_Mixer(f.conn(), ev); };
    }
    // Puts a row straight into the cloud double, without the upload under test. The address goes
    // before the name, and the closing 0 is the `defecto` column that remotos() reads back.
    void nubeMixer(int cliente, const QString& nombre, const QString& dir, double cal, int peso, int tara)
    {
        nube.cargar(QStringLiteral("mixers"), { { cliente, dir, nombre, cal, peso, tara, 0 } });
    }
    // The account number 7 is written into the query, so this sees the wagons loaded with kCliente
    // only while that constant is 7. Rows come by name, whatever order they were inserted in.
    QStringList remotos()
    {
        QStringList out;
        for (const auto& r : nube.consultar(QStringLiteral(
                 "select dir_caja, nombre, calibracion, pesocon, tara, defecto from mixers where cliente = 7 "
                 "order by nombre"))) {
            QStringList cells;
            for (int i = 0; i < r.size(); ++i)
                cells << r.texto(i);
            out << cells.join(QLatin1Char('|'));
        }
        return out;
    }
    // Hides the base's trip download of the same name inside this class. Each call opens its own
    // query object, so a test can change the account between calls.
    Outcome descargar(const cloud::Ajustes_Nube& a)
    {
        cloud::Consulta_Nube c(a);
        return Descargar_Mixers(c, g);
    }
    Outcome subir(const cloud::Ajustes_Nube& a)
    {
        cloud::Consulta_Nube c(a);
        return Subir_Mixers(c, g);
    }
    // The wagon goes in with id 0 and the table gives it the real one. A fatal failure here ends
    // only this helper, not the calling test.
    void local(const QString& nombre, const QString& dir, double cal = 1, qint64 peso = 1, qint64 tara = 8000)
    {
        ASSERT_TRUE(Agregar_Mixer(f.conn(), { 0, dir, nombre, cal, peso, tara }).isOk());
    }
    // The bodies of the recorded requests that mention the text, in any case. Tests clear the
    // record first so that only the call under test is counted.
    QStringList cuerpos(const QString& conTexto)
    {
        QStringList out;
        for (const auto& p : nube.peticiones())
            if (p.cuerpo.contains(conTexto, Qt::CaseInsensitive))
                out << p.cuerpo;
        return out;
    }
};

TEST_P(MixersNube, DescargarListsTheAccountsWagonsByNameWithIdZero)
{
    // Loaded with Zeta first, so Alfa at the top of the grid proves the sorting. The wagon of
    // account 8 must not appear at all.
    nubeMixer(kCliente, QStringLiteral("Zeta"), QStringLiteral("ZZ"), 1.02, 500, 7900);
    nubeMixer(kCliente, QStringLiteral("Alfa"), QStringLiteral("AA"), 7.75, 1, 8000);
    nubeMixer(8, QStringLiteral("Ajeno"), QStringLiteral("XX"), 1, 1, 1);
    std::vector<std::tuple<int, int, QString>> avance;
    cloud::Consulta_Nube c(ajustes());
    ASSERT_TRUE(Descargar_Mixers(c, g, [&](int n, int t, const QString& s) {
        avance.emplace_back(n, t, s);
        return true;
    }));
    EXPECT_EQ(grilla(g), (QStringList { "0|Alfa|AA|7.75|1|8000", "0|Zeta|ZZ|1.02|500|7900" }));
    EXPECT_EQ(g.columnCount(), 6) << "no Eliminar in the download view";
    // Two wagons give three notices: one before the first, then one for each in list order, so
    // index 2 is Zeta.
    ASSERT_EQ(avance.size(), 3u);
    EXPECT_EQ(std::get<2>(avance[0]), QStringLiteral("Descargando datos... ESPERE"));
    EXPECT_EQ(std::get<2>(avance[2]), QStringLiteral("Descargando Zeta ... ESPERE"));
}

TEST_P(MixersNube, DescargarWithoutRowsSaysSoPerModeAndARefusedAccountEndsIt)
{
    Outcome r = descargar(ajustes());
    ASSERT_TRUE(r.isRefused());
    EXPECT_EQ(r.text(),
        odbc() ? QStringLiteral("No hay registros a descargar") : QStringLiteral("No existen datos a mostrar"));
    EXPECT_EQ(r.icon(), MsgIcon::Exclamation);

    // With a wagon present, the refusals below can't be mistaken for the empty-account answer
    // checked above.
    nubeMixer(kCliente, QStringLiteral("Alfa"), QStringLiteral("AA"), 1, 1, 1);
    cloud::Ajustes_Nube mala = ajustes();
    mala.Clave_Nube = QStringLiteral("otra");
    r = descargar(mala);
    ASSERT_TRUE(r.isRefused());
    EXPECT_EQ(r.text(), cloud::Mensaje_Cuenta_Rechazada());
    EXPECT_TRUE(g.records().empty());
    r = subir(mala);
    ASSERT_TRUE(r.isRefused());
    EXPECT_EQ(r.text(), cloud::Mensaje_Cuenta_Rechazada());
    // An upload begins by deleting the account's rows, so the surviving wagon shows that the
    // account was refused before that step.
    EXPECT_EQ(remotos().size(), 1);
}

TEST_P(MixersNube, GuardarLeavesExactlyTheDownloadedWagonsWithNewIdsAndStoresTheirEdits)
{
    local(QStringLiteral("Viejo 1"), QStringLiteral("V1"));
    local(QStringLiteral("Viejo 2"), QStringLiteral("V2"));
    // The highest id before the save. If the old ids were 1 and 2, the new wagons must start at 3
    // or above.
    const qint64 ultimoViejo = f.conn().scalar(QStringLiteral("select max(id) from mixers")).toInt();
    nubeMixer(kCliente, QStringLiteral("Alfa"), QStringLiteral("AA"), 1.02, 500, 7900);
    nubeMixer(kCliente, QStringLiteral("Beta"), QStringLiteral("BB"), 1, 1, 8000);
    nubeMixer(kCliente, QStringLiteral("Gama"), QStringLiteral("GG"), 1, 1, 8000);
    ASSERT_TRUE(descargar(ajustes()));
    const QStringList antes = filas(f.conn());

    // Rows in the download view have id 0 and match no local row, so the edit lives only in the
    // grid until the save. Row 1 is Beta, and "7.500" is read as 7500.
    g.editValue(g.topRows().at(1), ItMixTara, QStringLiteral("7.500"));
    EXPECT_EQ(filas(f.conn()), antes) << "an edit in the download view changes no local row";

    // The save takes the wagons from the grid, not from the cloud again, which is how Beta's
    // edited tare gets stored.
    ASSERT_TRUE(Guardar_Descarga_Mixers(f.conn(), g));
    EXPECT_EQ(
        filas(f.conn(), false), (QStringList { "AA|Alfa|1.02|500|7900", "BB|Beta|1|1|7500", "GG|Gama|1|1|8000" }));
    // The lowest id now is above the highest one before, so no old row was kept or updated in
    // place.
    EXPECT_GT(f.conn().scalar(QStringLiteral("select min(id) from mixers")).toInt(), ultimoViejo);
    EXPECT_EQ(g.columnCount(), 7) << "the local view again";
    EXPECT_NE(g.record(0)->value(ItMixId).toLongLong(), 0);
}

TEST_P(MixersNube, SubirReplacesTheAccountsWagonsWithQuotesAndBackslashesIntact)
{
    nubeMixer(kCliente, QStringLiteral("Viejo"), QStringLiteral("VV"), 1, 1, 1);
    nubeMixer(8, QStringLiteral("Ajeno"), QStringLiteral("XX"), 1, 1, 1);
    // The name holds one quote and one backslash; the second backslash belongs to the C++ literal.
    local(QStringLiteral("D'Angelo \\ 1"), QStringLiteral("AA"), 1.04, 500, 7900);
    local(QStringLiteral("Beta"), QStringLiteral("BB"));
    // The upload sends what the grid lists, so the local rows have to be loaded into it first.
    ASSERT_TRUE(Cargar_Mixers(f.conn(), g));
    nube.limpiarPeticiones();
    ASSERT_TRUE(subir(ajustes()));
    EXPECT_EQ(remotos(), (QStringList { "BB|Beta|1|1|8000|0", "AA|D'Angelo \\ 1|1.04|500|7900|0" }));
    // One DELETE, then a single INSERT with the last grid row first. The quote and the backslash
    // are each doubled in the SQL text, and the literal below doubles the backslashes once more,
    // so four stand for the two that are sent.
    if (!odbc()) {
        EXPECT_EQ(cuerpos(QStringLiteral("mixers")),
            (QStringList { "DELETE FROM mixers WHERE cliente = 7",
                "INSERT INTO mixers (cliente, dir_caja, nombre, calibracion, pesocon, tara, defecto) values "
                "('7','BB','Beta','1','1','8000','0'),('7','AA','D''Angelo \\\\ 1','1.04','500','7900','0')" }));
    }
    EXPECT_EQ(nube.consultar(QStringLiteral("select * from mixers where cliente = 8")).size(), 1u);
}

TEST_P(MixersNube, SubirOfAnEmptyGridDeletesAndInsertsNothing)
{
    nubeMixer(kCliente, QStringLiteral("Viejo"), QStringLiteral("VV"), 1, 1, 1);
    ASSERT_TRUE(Cargar_Mixers(f.conn(), g));
    nube.limpiarPeticiones();
    ASSERT_TRUE(subir(ajustes()));
    EXPECT_TRUE(remotos().isEmpty());
    if (!odbc()) {
        // Only the DELETE goes out: an INSERT without a single tuple would not be valid SQL.
        EXPECT_EQ(cuerpos(QStringLiteral("mixers")), QStringList { "DELETE FROM mixers WHERE cliente = 7" });
    }
}

TEST_P(MixersNube, AFailedInsertIsReportedAndOdbcLeavesTheCloudRowsAsTheyWere)
{
    nubeMixer(kCliente, QStringLiteral("Viejo"), QStringLiteral("VV"), 1, 1, 1);
    local(QStringLiteral("Alfa"), QStringLiteral("AA"));
    ASSERT_TRUE(Cargar_Mixers(f.conn(), g));
    // Both modes let the delete through and break only the insert: a trigger inside the remote
    // database for ODBC, an answer with status 500 to bodies that start with the INSERT for the
    // web.
    if (odbc()) {
        nube.ejecutar(QStringLiteral("create trigger falla before insert on mixers for each row "
                                     "signal sqlstate '45000' set message_text = 'rechazado'"));
    } else {
        CloudDouble::Falla falla;
        falla.patron = QStringLiteral("^INSERT INTO mixers ");
        falla.estado = 500;
        nube.fallas({ falla });
    }
    const Outcome r = subir(ajustes());
    // Dropped before the assertions, since a fatal one would leave the test early with the trigger
    // still in place.
    if (odbc())
        nube.ejecutar(QStringLiteral("drop trigger falla"));
    ASSERT_TRUE(r.isRefused());
    EXPECT_EQ(r.icon(), MsgIcon::Critical);
    EXPECT_EQ(r.title(), QStringLiteral("Error"));
    // ODBC deletes and inserts in one transaction, so the old wagon comes back with the rollback.
    // On the web the delete has already taken effect, and the message asks for the data to be sent
    // again.
    if (odbc()) {
        EXPECT_TRUE(r.text().startsWith(QStringLiteral("ERROR en subir Mixers"))) << r.text().toStdString();
        EXPECT_TRUE(r.text().endsWith(QStringLiteral("La copia en la nube no se modificó.")));
        EXPECT_EQ(remotos(), QStringList { "VV|Viejo|1|1|1|0" });
    } else {
        EXPECT_EQ(r.text(),
            QStringLiteral("ERROR en subir Mixers\r\n\r\nLa nube no tomó los cambios de la tabla mixers: el servidor "
                           "respondió con el estado 500.\r\n\r\nLa copia en la nube quedó incompleta: vuelva a "
                           "enviar los datos."));
    }
}

// The parameter is what odbc() reports: false runs each test over the web service, true over ODBC.
INSTANTIATE_TEST_SUITE_P(Cloud, MixersNube, ::testing::Values(false, true), modo);

} // namespace
