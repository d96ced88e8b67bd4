// The leftover feeds' save without widgets, on the small feedlot.
#include "bunks/Sobrantes.h"

#include "support/SmallFeedlot.h"

#include "core/db/Connection.h"

#include <gtest/gtest.h>

using namespace vf;
using namespace vf::bunks;
using Feedlot = vf::test::SmallFeedlot;

namespace {

class Sobrantes : public ::testing::Test {
protected:
    int contar(const QString& sql, const QVariantList& p = {}) { return f.conn().scalar(sql, p).toInt(); }
    int sobrantes() { return contar(QStringLiteral("select count(*) from alimentos where sobrante <> 0")); }
    // The ids are compared as text but sorted by val(), so that pen 10 would come after pen 2 and
    // the expected lists can be written in numeric order.
    QStringList corrales(qint64 id)
    {
        QStringList out;
        for (const auto& r : f.conn()
                                 .query(QStringLiteral("select id_rodeo from sobrantes_x_rodeos where id_sobrante = ? "
                                                       "order by val(id_rodeo)"),
                                     { id })
                                 .rows())
            out << r[0].toString();
        return out;
    }
    // Builds a row as typed on a screen and not yet stored: the id keeps its default, an empty ms
    // means no dry matter was given, and the pens carry their ids without descriptions.
    static Sobrante nuevo(const QString& descripcion, std::optional<double> ms, std::vector<QString> pens = {})
    {
        Sobrante s;
        s.descripcion = descripcion;
        s.ms = ms;
        for (const QString& p : pens)
            s.corrales.push_back({ p, {} });
        return s;
    }
    Feedlot f;
};

TEST(SobrantesMs, TypedDryMatterIsReadAsAFractionAndZeroOrAWordIsRefused)
{
    // A number above 1 is taken as a percentage and divided by 100: 88 gives 0.88 and 12.5 gives
    // 0.125. A 1 stays 1.0, so it means wholly dry and not 1 %. Comma and point both work as the
    // decimal sign.
    const struct {
        const char* typed;
        std::optional<double> expected; // none: refused
        bool sinMs;
    } cases[] = { { "0", {}, true }, { "0,00", {}, true }, { "abc", {}, false }, { "", {}, false },
        { "0.5", 0.5, false }, { "0,5", 0.5, false }, { "88", 0.88, false }, { "0,88", 0.88, false },
        { "1", 1.0, false }, { "12.5", 0.125, false } };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.typed);
        const Result<double> r = Leer_Ms(QString::fromUtf8(c.typed));
        ASSERT_EQ(r.isOk(), c.expected.has_value());
        if (c.expected)
            EXPECT_DOUBLE_EQ(r.value(), *c.expected);
        else
            EXPECT_EQ(r.outcome().text() == kSinMs, c.sinMs);
    }
}

TEST_F(Sobrantes, NewRowsAreStoredWithTheirPensAndOnesWithoutDescriptionAreSkipped)
{
    EXPECT_TRUE(Cargar_Sobrantes(f.conn()).empty());
    const Sobrante nueva = Uno_Nuevo();
    EXPECT_EQ(nueva.id, 0);
    EXPECT_EQ(nueva.ms, 1.0);

    // The second row lacks both description and dry matter. It is skipped before the dry matter is
    // asked for, so it does not make the save fail, and its pen 3 is not stored either.
    const auto r = Grabar_Sobrantes(f.conn(),
        { nuevo(QStringLiteral("Sobrante Silo"), 0.3, { "1", "2" }), nuevo(QString(), std::nullopt, { "3" }) }, {});
    ASSERT_TRUE(r.isOk()) << r.outcome().text().toStdString();
    // The result keeps one id per row passed in, in the same order, with 0 for a skipped row;
    // callers can match ids to rows by position.
    EXPECT_EQ(r->at(1), 0);
    EXPECT_EQ(sobrantes(), 1);
    EXPECT_EQ(corrales(r->at(0)), (QStringList { "1", "2" }));
    const std::vector<Sobrante> leidos = Cargar_Sobrantes(f.conn());
    ASSERT_EQ(leidos.size(), 1u);
    EXPECT_EQ(leidos[0].descripcion, QStringLiteral("Sobrante Silo"));
    EXPECT_DOUBLE_EQ(*leidos[0].ms, 0.3);
    ASSERT_EQ(leidos[0].corrales.size(), 2u);
    // The row was saved with an empty pen description, so this text comes from loading.
    EXPECT_EQ(leidos[0].corrales[1].descripcion, QStringLiteral("Corral 2"));
}

TEST_F(Sobrantes, ARowToSaveWithoutDryMatterIsRefusedAndNothingIsStored)
{
    // A leftover already stored, to show that the refusal of one row also holds back the others.
    const qint64 viejo = f.addSobrante(QStringLiteral("Viejo"), 0.4, { QStringLiteral("1") });
    std::vector<Sobrante> filas = Cargar_Sobrantes(f.conn());
    filas.push_back(nuevo(QStringLiteral("Sin MS"), std::nullopt));
    const auto r = Grabar_Sobrantes(f.conn(), filas, {});
    ASSERT_FALSE(r.isOk());
    EXPECT_EQ(r.outcome().text(), kSinMs);
    EXPECT_EQ(sobrantes(), 1);

    // Zero counts as no dry matter. Row 0 is now changed too: if rows were written as they were
    // checked, "Cambiado" would remain after the refusal of the last one.
    filas.back().ms = 0;
    filas[0].descripcion = QStringLiteral("Cambiado");
    EXPECT_EQ(Grabar_Sobrantes(f.conn(), filas, {}).outcome().text(), kSinMs);
    EXPECT_EQ(Cargar_Sobrantes(f.conn()).at(0).descripcion, QStringLiteral("Viejo"));
    EXPECT_EQ(corrales(viejo), QStringList { "1" });
}

TEST_F(Sobrantes, PensAreReplacedWholeAndADeletedLeftoverLosesItsPens)
{
    const qint64 a = f.addSobrante(QStringLiteral("A"), 0.4, { QStringLiteral("1"), QStringLiteral("2") });
    const qint64 b = f.addSobrante(QStringLiteral("B"), 0.5, { QStringLiteral("3") });
    std::vector<Sobrante> filas = Cargar_Sobrantes(f.conn());
    // The list on the row is the whole new set, not an addition: A goes from 1, 2 to 1, 2, 4, and
    // an emptied list leaves B with no pens.
    filas[0].corrales.push_back({ QStringLiteral("4"), {} });
    filas[1].corrales.clear();
    ASSERT_TRUE(Grabar_Sobrantes(f.conn(), filas, {}).isOk());
    EXPECT_EQ(corrales(a), (QStringList { "1", "2", "4" }));
    EXPECT_TRUE(corrales(b).isEmpty());

    // B gets a pen back first, so that the deletion of A can be seen to leave the pens of another
    // leftover alone.
    filas[1].corrales = { { QStringLiteral("3"), {} } };
    ASSERT_TRUE(Grabar_Sobrantes(f.conn(), filas, {}).isOk());
    // A deleted leftover leaves the rows to save and goes into the list of ids to delete.
    filas.erase(filas.begin());
    ASSERT_TRUE(Grabar_Sobrantes(f.conn(), filas, { a }).isOk());
    EXPECT_EQ(contar(QStringLiteral("select count(*) from alimentos where id = ?"), { a }), 0);
    EXPECT_TRUE(corrales(a).isEmpty());
    EXPECT_EQ(corrales(b), QStringList { "3" });
}

TEST_F(Sobrantes, ALeftoverInUseIsNotDeletedAndTheRefusalNamesTheUse)
{
    const qint64 viaje = f.addSobrante(QStringLiteral("En viaje"), 0.4, {});
    const qint64 leido = f.addSobrante(QStringLiteral("Leido"), 0.4, {});
    const qint64 libre = f.addSobrante(QStringLiteral("Libre"), 0.4, { QStringLiteral("1") });
    // The two uses that block a deletion are set up apart: this one in a planned trip, the next as
    // a load of a read trip. The third leftover has a pen, and a pen alone does not block it.
    test::insert(
        f.conn(), "viajes_sobrantes", { { "id_viaje", f.ids().viajeManana }, { "id_sob", viaje }, { "porc", 10.0 } });
    f.addLectura({ .viaje = f.ids().viajeTarde, .operario = f.ids().ana, .cargas = { { leido, 100, 100 } } });

    const Outcome enViaje = Puede_Eliminar_Sobrante(f.conn(), viaje);
    ASSERT_FALSE(enViaje.isOk());
    EXPECT_TRUE(enViaje.text().contains(QStringLiteral("Viaje planificado: ") + QString::number(f.ids().viajeManana)))
        << enViaje.text().toStdString();
    const Outcome enLectura = Puede_Eliminar_Sobrante(f.conn(), leido);
    ASSERT_FALSE(enLectura.isOk());
    EXPECT_TRUE(enLectura.text().contains(QStringLiteral("Lectura del Viaje"))) << enLectura.text().toStdString();
    EXPECT_TRUE(Puede_Eliminar_Sobrante(f.conn(), libre).isOk());

    // The save checks again: nothing goes, not even the free one.
    const auto r = Grabar_Sobrantes(f.conn(), {}, { libre, viaje });
    ASSERT_FALSE(r.isOk());
    EXPECT_EQ(r.outcome().text(), enViaje.text());
    // The free one comes first in the list, yet it stays with its pen: one blocked id refuses the
    // whole save.
    EXPECT_EQ(sobrantes(), 3);
    EXPECT_EQ(corrales(libre), QStringList { "1" });
}

TEST_F(Sobrantes, AFailedSaveStoresNothingAndTheNextOneStoresEachNewLeftoverOnce)
{
    // The trigger fires on the pens' table. "Uno" has no pens and would be stored without trouble;
    // the error comes with the pen of "Dos". Finding no leftover afterwards therefore shows that
    // the insert of "Uno" was undone as well.
    f.conn().executeNative(QStringLiteral(
        "CREATE TRIGGER falla BEFORE INSERT ON sobrantes_x_rodeos BEGIN SELECT RAISE(ABORT, 'fallo inyectado'); END"));
    const std::vector<Sobrante> filas
        = { nuevo(QStringLiteral("Uno"), 0.3), nuevo(QStringLiteral("Dos"), 0.4, { QStringLiteral("2") }) };
    const auto r = Grabar_Sobrantes(f.conn(), filas, {});
    ASSERT_FALSE(r.isOk());
    // A database error comes back as Failed, unlike the refusals above, which carry a text for the
    // user.
    EXPECT_EQ(r.outcome().kind(), Outcome::Kind::Failed);
    EXPECT_EQ(sobrantes(), 0);

    f.conn().executeNative(QStringLiteral("DROP TRIGGER falla"));
    // The same constant rows go in again, still without ids, so both are inserted as new. Two
    // leftovers and one pen row mean that nothing of the first attempt was left behind.
    ASSERT_TRUE(Grabar_Sobrantes(f.conn(), filas, {}).isOk());
    EXPECT_EQ(sobrantes(), 2);
    EXPECT_EQ(contar(QStringLiteral("select count(*) from sobrantes_x_rodeos")), 1);
}

} // namespace
