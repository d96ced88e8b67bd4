// The note model: kinds, the columns each kind writes, numbers and the duplicate warnings.
#include "cattle/RemitoCarne.h"
#include "cattle/NumeroRemito.h"
#include "cattle/TipoRemito.h"

#include "support/SmallFeedlot.h"

#include "core/db/Connection.h"

#include <gtest/gtest.h>

#include <algorithm>

using namespace vf;
using namespace vf::cattle;

namespace {

// A header of a kind with every column filled, so the kind's own choice shows.
RemitoCarne lleno(const QString& numero)
{
    // Each value must differ from what the database puts in that column by default, because the
    // column test tells written from unwritten by comparing with a blank row. A field added to the
    // header needs such a value here too.
    RemitoCarne r;
    r.idLiq = 9;
    r.fecIng = QDate(2024, 3, 10);
    r.idProv = 5;
    r.desProv = QStringLiteral("Ganadera");
    r.cuit = QStringLiteral("30-71234567-1");
    r.origen = QStringLiteral("Azul");
    r.prov = 1;
    r.loc = 10;
    r.dta = QStringLiteral("DTA 1");
    r.fecDta = QDate(2024, 3, 9);
    r.nGuia = QStringLiteral("G1");
    r.transporte = QStringLiteral("Transportes");
    r.camionero = QStringLiteral("Juan");
    r.patente = QStringLiteral("AB123CD");
    // All four flags are raised, which fits no single kind on purpose: the stored flags must come
    // from the kind passed to the insert and not from the header.
    r.flags = { true, true, true, true };
    r.remito = numero;
    r.consumo = true;
    r.exportacion = true;
    r.destino = QStringLiteral("Feria");
    r.frigo = true;
    r.super = true;
    r.importe = 1234.5;
    return r;
}

class Notas : public ::testing::Test {
protected:
    db::Connection& conn() { return f.conn(); }
    // Stores a header without lines. Number and date are what callers vary; with the date left at
    // its default, the order of insertion is all that makes one note newer than another.
    qint64 nota(TipoRemito tipo, const QString& numero, const QDate& fecha = QDate(2024, 3, 10))
    {
        RemitoCarne r = lleno(numero);
        r.fecIng = fecha;
        return insertarRemito(conn(), tipo, r);
    }
    test::SmallFeedlot f;
};

// A kind is described twice, as an SQL condition and as a predicate on the flags. A change made to
// one but not the other would make lists and code disagree about the same note, so both are run
// over the 16 combinations.
TEST(TipoRemitoTest, ConditionsAndPredicatesAgreeOnEveryCombinationOfFlags)
{
    test::SmallFeedlot f;
    db::Connection& c = f.conn();
    // One note per combination of the four flags.
    for (int bits = 0; bits < 16; ++bits)
        test::insert(c, "Remitos_Carne",
            { { "Camb_Cor", bool(bits & 1) }, { "Ingreso", bool(bits & 2) }, { "Egreso", bool(bits & 4) },
                { "Muerte", bool(bits & 8) }, { "Remito", QString::number(bits) } });
    for (TipoRemito t : { TipoRemito::Compra, TipoRemito::Venta, TipoRemito::Muerte, TipoRemito::CambioCorral,
             TipoRemito::CambioCorralEgreso, TipoRemito::CambioCorralIngreso }) {
        SCOPED_TRACE(condicionRemito(t).toStdString());
        // Each note stores its combination as its number, so the two lists can be compared
        // directly. For Compra, Ingreso set and Camb_Cor clear gives 2, 6, 10 and 14, whatever
        // Egreso and Muerte hold.
        QStringList porSql, porFlags;
        for (const auto& r :
            c.query(
                 QStringLiteral("select Remito from Remitos_Carne r where %1 order by ID").arg(condicionRemito(t, "r")))
                .rows())
            porSql << r[0].toString();
        // The bits must be unpacked in the same order as in the insert above. Counting upwards
        // matches "order by ID", since the notes were inserted in that order.
        for (int bits = 0; bits < 16; ++bits)
            if (esDeTipo({ bool(bits & 1), bool(bits & 2), bool(bits & 4), bool(bits & 8) }, t))
                porFlags << QString::number(bits);
        EXPECT_EQ(porSql, porFlags);
        // What a screen writes is recognised as its kind.
        TipoRemito leido {};
        if (t != TipoRemito::CambioCorral) {
            // leido is meaningful only when tipoDe returns true, hence the assert before the
            // comparison.
            ASSERT_TRUE(tipoDe(flagsDe(t), leido));
            EXPECT_EQ(leido, t);
        }
    }
    // Without an alias the column names come bare; the query above passes "r" because it names its
    // table so.
    EXPECT_EQ(condicionRemito(TipoRemito::Compra), QStringLiteral("(Ingreso = true and Camb_Cor = false)"));
}

// One full header and line are stored under each kind, and the columns that stay unwritten must be
// exactly the listed ones. Both directions are checked: a listed column that got a value fails,
// and so does an unlisted one left empty.
TEST_F(Notas, EachKindWritesItsOwnHeaderAndLineColumns)
{
    struct Case {
        TipoRemito tipo;
        std::vector<int> cabecera; // positions left at their defaults: the others hold the values
        std::vector<int> linea;
        FlagsRemito flags;
    };
    // The numbers are positions in "select *", with the id at 0. Adding, removing or moving a
    // column in either table shifts them, and these lists have to follow. A death carries the
    // Egreso flag as well as Muerte, and the intake side of a pen change carries Camb_Cor with
    // Ingreso.
    const Case cases[] = {
        { TipoRemito::Compra, { 1, 20, 21, 22, 23, 24, 25 }, { 8, 10, 11, 16, 17 }, { false, true, false, false } },
        { TipoRemito::Venta, { 1, 6, 12, 13, 14, 25 }, { 12, 16, 17 }, { false, false, true, false } },
        { TipoRemito::Muerte, { 1, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13, 14, 19, 20, 21, 22, 23, 24 }, { 12 },
            { false, false, true, true } },
        { TipoRemito::CambioCorralIngreso, { 1, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13, 14, 19, 20, 21, 22, 23, 24, 25 },
            { 12, 16, 17 }, { true, true, false, false } },
    };
    // The values follow the order of the struct's fields. After the first, none is zero or empty,
    // because the line check below reads a 0 as a column that was not written.
    LineaRemito l { 0, QStringLiteral("Machos"), f.ids().novillo, QStringLiteral("1"), QStringLiteral("Angus"), 10, 300,
        3000, QStringLiteral("Venta"), QStringLiteral("T-9"), 7, 8, QStringLiteral("Bueno"),
        QStringLiteral("ESTANCIA LA PAZ"), f.ids().laPaz, 1.1, 99, QStringLiteral("Neumonia") };
    for (const Case& k : cases) {
        SCOPED_TRACE(condicionRemito(k.tipo).toStdString());
        const qint64 id = insertarRemito(conn(), k.tipo, lleno(QStringLiteral("0001-00000001")));
        // The line needs the id of its header, so the header has to be stored first.
        l.idMov = id;
        insertarLinea(conn(), k.tipo, l);
        const db::Row h = conn().query(QStringLiteral("select * from Remitos_Carne where ID = ?"), { id }).row(0);
        const db::Row d
            = conn().query(QStringLiteral("select * from Detalle_Rem_Carne where Id_Mov = ?"), { id }).row(0);
        // A row inserted without values shows the defaults as the database itself sets them, so
        // the test does not have to repeat them. It is read back by its own id and not mistaken
        // for the note under test.
        const db::Row defaults = conn()
                                     .query(QStringLiteral("select * from Remitos_Carne where ID = ?"),
                                         { test::insert(conn(), "Remitos_Carne", {}) })
                                     .row(0);
        for (int p = 1; p <= 25; ++p) {
            // Positions 15 to 18 are the four flags. A flag may rightly equal its default, so they
            // are compared with the kind's expected flags further down.
            if (p >= 15 && p <= 18)
                continue;
            const bool porDefecto = std::find(k.cabecera.begin(), k.cabecera.end(), p) != k.cabecera.end();
            EXPECT_EQ(h[size_t(p)].variant() == defaults[size_t(p)].variant(), porDefecto)
                << "header column " << p << " " << h[size_t(p)].toString().toStdString();
        }
        EXPECT_EQ(h[15].toBool(), k.flags.cambCor);
        EXPECT_EQ(h[16].toBool(), k.flags.ingreso);
        EXPECT_EQ(h[17].toBool(), k.flags.egreso);
        EXPECT_EQ(h[18].toBool(), k.flags.muerte);
        for (int p = 1; p <= 17; ++p) {
            // Lines are not compared with a blank row: null or 0 counts as unwritten. An empty
            // text that is not null would count as written.
            const bool vacio = d[size_t(p)].isNull() || d[size_t(p)].toString() == QStringLiteral("0");
            const bool porDefecto = std::find(k.linea.begin(), k.linea.end(), p) != k.linea.end();
            EXPECT_EQ(vacio, porDefecto) << "line column " << p;
        }
    }
}

// Correcting a note must not detach it from its settlement. The update also has to notice when it
// finds no row, or a note deleted meanwhile would seem to have been stored.
TEST_F(Notas, RewriteKeepsTheSettlementAndFailsForANoteThatIsGone)
{
    RemitoCarne r = lleno(QStringLiteral("0001-00000001"));
    const qint64 id = insertarRemito(conn(), TipoRemito::Compra, r);
    // The stored note now says 4 while r still carries 9 from lleno. Reading 4 after the rewrite
    // proves that the header's own idLiq is not written.
    conn().execute(QStringLiteral("update Remitos_Carne set id_liq = 4 where ID = ?"), { id });
    r.id = id;
    r.desProv = QStringLiteral("Otro");
    reescribirRemito(conn(), TipoRemito::Compra, r);
    const auto leido = leerRemito(conn(), id);
    ASSERT_TRUE(leido);
    EXPECT_EQ(leido->desProv, QStringLiteral("Otro"));
    EXPECT_EQ(leido->idLiq, 4);
    // r still has every flag raised; only Ingreso comes back because the rewrite takes its flags
    // from the kind too.
    EXPECT_TRUE(leido->flags.ingreso);
    EXPECT_FALSE(leido->flags.egreso);
    // No note has this id, so the update matches nothing and must throw.
    r.id = id + 100;
    EXPECT_THROW(reescribirRemito(conn(), TipoRemito::Compra, r), db::DbError);
}

TEST(NumeroRemitoTest, LeavingTheFieldPadsBothParts)
{
    // The underscores are the blanks of the input mask. They are dropped from each part and the
    // digits left are padded with zeros to 4 and 8 places: "12__" gives 0012 and "_______7" gives
    // 00000007, so where in its part a digit was typed does not matter.
    const std::pair<const char*, const char*> cases[] = {
        { "____-________", "0000-00000000" },
        { "", "0000-00000000" },
        { "12__-123_____", "0012-00000123" },
        { "0001-00000150", "0001-00000150" },
        { "1___-_______7", "0001-00000007" },
    };
    for (const auto& [shown, expected] : cases)
        EXPECT_EQ(normalizarNumeroRemito(QString::fromLatin1(shown)), QString::fromLatin1(expected)) << shown;
}

TEST_F(Notas, ProposalFollowsTheNewestNoteOfTheKind)
{
    // With no note of the kind to follow, the proposal starts at number 1 of point of sale 1.
    EXPECT_EQ(Cargar_N_Rem(conn(), TipoRemito::Compra), QStringLiteral("0001-00000001"));
    EXPECT_EQ(Cargar_N_Rem(conn(), TipoRemito::Venta), QStringLiteral("0001-00000001"));
    nota(TipoRemito::Compra, QStringLiteral("0003-00000150"));
    EXPECT_EQ(Cargar_N_Rem(conn(), TipoRemito::Compra), QStringLiteral("0003-00000151"));
    // A newer note with a lower number is the base: the newest, not the highest.
    nota(TipoRemito::Compra, QStringLiteral("0003-00000020"));
    EXPECT_EQ(Cargar_N_Rem(conn(), TipoRemito::Compra), QStringLiteral("0003-00000021"));
    // Pen-change intake notes and death notes are never the base; sales count for sales only.
    nota(TipoRemito::CambioCorralIngreso, QStringLiteral("0009-00000900"));
    nota(TipoRemito::Muerte, QStringLiteral("0009-00000900"));
    nota(TipoRemito::Venta, QStringLiteral("0002-00000007"));
    // Three notes are newer than the purchase numbered 20, yet the proposal still follows it,
    // point of sale included.
    EXPECT_EQ(Cargar_N_Rem(conn(), TipoRemito::Compra), QStringLiteral("0003-00000021"));
    EXPECT_EQ(Cargar_N_Rem(conn(), TipoRemito::Venta), QStringLiteral("0002-00000008"));
}

TEST_F(Notas, DuplicateNumbersWarnWithinTheirDirectionOnly)
{
    nota(TipoRemito::Venta, QStringLiteral("0001-00000010"), QDate(2024, 2, 1));
    // As used here, the first flag asks for settlements, the second for notes, and the last two
    // choose the purchase or the sale side. Only a sale has the number so far, so the purchase
    // side finds nothing.
    EXPECT_FALSE(Comprobar_Comprobante(conn(), false, true, true, false, QStringLiteral("0001-00000010")));

    nota(TipoRemito::Compra, QStringLiteral("0001-00000010"), QDate(2024, 2, 5));
    nota(TipoRemito::Compra, QStringLiteral("0001-00000010"), QDate(2024, 2, 9));
    // Two purchases now share the number; the warning gives the date of the first, 5 February, not
    // that of the second.
    const auto e = Comprobar_Comprobante(conn(), false, true, true, false, QStringLiteral("0001-00000010"));
    ASSERT_TRUE(e);
    EXPECT_EQ(e->titulo, QStringLiteral("Remito Existente"));
    EXPECT_EQ(e->texto, QStringLiteral("Ya existe un Remito con el numero 0001-00000010, con fecha 05/02/2024"));
    EXPECT_FALSE(e->esLiquidacion);
    // Compared exactly: another point of sale is another number.
    EXPECT_FALSE(Comprobar_Comprobante(conn(), false, true, true, false, QStringLiteral("0002-00000010")));

    // Settlement numbers first, by direction; a settlement found ends the check.
    test::insert(conn(), "Liquidaciones",
        { { "Fecha", QDate(2024, 3, 1) }, { "Numero", QStringLiteral("0001-00000010") }, { "Compra", false },
            { "Venta", true } });
    // The settlement is for a sale, so the purchase side does not see it. Notes are not asked for
    // in this call; otherwise the purchase notes with this number would be reported.
    EXPECT_FALSE(Comprobar_Comprobante(conn(), true, false, true, false, QStringLiteral("0001-00000010")));
    // A sale note dated 1 February has this number too. The answer carries 1 March, the
    // settlement's date, which shows that the notes were not reached.
    const auto liq = Comprobar_Comprobante(conn(), true, true, false, true, QStringLiteral("0001-00000010"));
    ASSERT_TRUE(liq);
    EXPECT_TRUE(liq->esLiquidacion);
    EXPECT_EQ(liq->titulo, QStringLiteral("Liquidación Existente"));
    EXPECT_EQ(
        liq->texto, QStringLiteral("Ya existe una liquidación con el numero 0001-00000010, con fecha 01/03/2024"));
}

TEST_F(Notas, BatchNumberInTwoPensNamesTheFirst)
{
    EXPECT_FALSE(Comprobar_Tropa(conn(), QStringLiteral("T-900")));
    // An empty batch number is no duplicate, so a field not yet filled in raises no warning.
    EXPECT_FALSE(Comprobar_Tropa(conn(), QString()));
    // T-101 already stands in pen 1. The second batch goes into pen 3, and the warning must still
    // name the earlier one, giving its batch id, its pen id and the pen's description in the text.
    f.addLote({ QStringLiteral("3"), QStringLiteral("T-101"), f.ids().ternero, 5, 150 });
    const auto t = Comprobar_Tropa(conn(), QStringLiteral("T-101"));
    ASSERT_TRUE(t);
    EXPECT_EQ(t->idDet, f.ids().t101);
    EXPECT_EQ(t->corral, QStringLiteral("1"));
    EXPECT_EQ(t->texto,
        QStringLiteral("Ya existe un rodeo con el numero de tropa T-101, actualmente hubicado en el corral Corral 1"));
}

} // namespace
