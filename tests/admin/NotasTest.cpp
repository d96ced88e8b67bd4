// The reminder notes without widgets: the range and its phrase, the save, the deletion, the
// default range and the printed texts.
#include "admin/Notas.h"

#include "core/db/Connection.h"
#include "support/SchemaFixture.h"

#include <gtest/gtest.h>

using namespace vf;
using namespace vf::admin;

namespace {

// A new object, and with it a new database, is made for each test, so counts over the whole table
// do not depend on other tests.
class Notas : public ::testing::Test {
protected:
    qint64 add(QDate fecha, const QString& texto)
    {
        // An id of 0 asks for a new note; the result carries the id it was given.
        const Result<qint64> r = Grabar_Nota(c(), { 0, fecha, texto });
        EXPECT_TRUE(r.isOk());
        return r.isOk() ? r.value() : 0;
    }
    QStringList textos(QDate desde, QDate hasta, const QString& frase = {})
    {
        QStringList out;
        // Keeps the order of the query, so comparisons with textos also check the sorting.
        for (const Nota& n : Cargar_Notas(c(), desde, hasta, frase))
            out << n.nota;
        return out;
    }
    db::Connection& c() { return t->conn(); }
    std::unique_ptr<test::TempDb> t = test::currentSchemaDb();
};

TEST_F(Notas, TheRangeIncludesBothLimitDaysNewestFirst)
{
    // Notes lie one day outside each limit and exactly on each limit, in a leap-year February, so
    // a range that is off by one day at either end fails.
    add(QDate(2024, 1, 31), QStringLiteral("antes"));
    add(QDate(2024, 2, 1), QStringLiteral("desde"));
    add(QDate(2024, 2, 15), QStringLiteral("medio"));
    add(QDate(2024, 2, 29), QStringLiteral("hasta"));
    add(QDate(2024, 3, 1), QStringLiteral("despues"));
    EXPECT_EQ(textos(QDate(2024, 2, 1), QDate(2024, 2, 29)), (QStringList { "hasta", "medio", "desde" }));
    const std::vector<Nota> una = Cargar_Notas(c(), QDate(2024, 2, 15), QDate(2024, 2, 15));
    ASSERT_EQ(una.size(), 1u);
    EXPECT_EQ(una[0].fecha, QDate(2024, 2, 15));
    EXPECT_GT(una[0].id, 0);
}

// The texts come in near pairs that differ only where a search pattern has special characters. If
// "%" acted as a wildcard, "0% d" would also find "500 de descuento"; if "_" did, "e_3" would also
// find "lote 3 vacunado". A quote must stay part of the phrase, and letter case is ignored.
TEST_F(Notas, ThePhraseIsLiteralTextAnywhere)
{
    for (const char* s : { "50% de descuento", "500 de descuento", "lote_3 vacunado", "lote 3 vacunado", "ruta a\\b",
             "ruta ab", "Don Ñato's corral", "bebederos LIMPIOS" })
        add(QDate(2024, 3, 1), QString::fromUtf8(s));
    const struct {
        const char* frase;
        QStringList esperado;
    } casos[] = {
        { "%", { "50% de descuento" } },
        { "0% d", { "50% de descuento" } },
        { "_", { "lote_3 vacunado" } },
        { "e_3", { "lote_3 vacunado" } },
        { "a\\b", { "ruta a\\b" } },
        { "'s corral", { "Don Ñato's corral" } },
        { "'", { "Don Ñato's corral" } },
        { "limpios", { "bebederos LIMPIOS" } },
        { "' or '1'='1", {} },
        { "*", {} },
    };
    for (const auto& k : casos) {
        SCOPED_TRACE(k.frase);
        EXPECT_EQ(textos(QDate(2024, 3, 1), QDate(2024, 3, 1), QString::fromUtf8(k.frase)), k.esperado);
    }
    // Equals the number of texts added above, so a new sample text needs this figure changed.
    EXPECT_EQ(textos(QDate(2024, 3, 1), QDate(2024, 3, 1)).size(), 8) << "an empty phrase: the whole range";
}

// The day is kept when the target month has it and otherwise becomes that month's last day: 31
// December goes back to 30 September, and 31 May to 28 or 29 February depending on the year.
TEST_F(Notas, TheDefaultRangeGoesBackThreeCalendarMonths)
{
    const struct {
        QDate hoy, desde;
    } casos[] = {
        { QDate(2024, 3, 15), QDate(2023, 12, 15) },
        { QDate(2024, 5, 31), QDate(2024, 2, 29) }, // 31/02 does not exist
        { QDate(2023, 5, 31), QDate(2023, 2, 28) },
        { QDate(2024, 12, 31), QDate(2024, 9, 30) },
        { QDate(2024, 1, 10), QDate(2023, 10, 10) },
    };
    for (const auto& k : casos) {
        SCOPED_TRACE(k.hoy.toString().toStdString());
        const RangoNotas r = rangoInicialNotas(k.hoy);
        EXPECT_EQ(r.desde, k.desde);
        EXPECT_EQ(r.hasta, k.hoy);
    }
}

TEST_F(Notas, SavingAddsOrRewritesAndAGoneNoteStoresNothing)
{
    const qint64 id = add(QDate(2024, 3, 1), QStringLiteral("primera"));
    add(QDate(2020, 1, 1), QStringLiteral("")); // nothing is validated: an empty text, an old date
    EXPECT_EQ(c().scalar(QStringLiteral("select count(*) from notas")).toInt(), 2);

    const Result<qint64> mod = Grabar_Nota(c(), { id, QDate(2024, 3, 2), QStringLiteral("cambiada") });
    ASSERT_TRUE(mod.isOk());
    EXPECT_EQ(mod.value(), id);
    EXPECT_EQ(textos(QDate(2024, 3, 2), QDate(2024, 3, 2)), (QStringList { "cambiada" }));

    ASSERT_TRUE(Eliminar_Nota(c(), id));
    const Result<qint64> ida = Grabar_Nota(c(), { id, QDate(2024, 3, 3), QStringLiteral("perdida") });
    ASSERT_TRUE(ida.isFailed());
    // Rewriting a deleted note must fail with 3021 and not insert it again; the count of 1 below
    // is the empty note from 2020.
    EXPECT_EQ(ida.outcome().error().number, 3021);
    EXPECT_EQ(c().scalar(QStringLiteral("select count(*) from notas")).toInt(), 1);
    // The failed save must not leave a transaction open, or later writes on this connection would
    // fall inside it.
    EXPECT_FALSE(c().inTransaction());
    EXPECT_TRUE(Eliminar_Nota(c(), id)) << "a note already gone";
}

// The leading spaces are part of the printed text: 21 before the heading and 22 before the footer.
// The date is spelled out in Spanish with a two-digit day.
TEST_F(Notas, TheHeadingAndTheFooter)
{
    EXPECT_EQ(encabezadoNotas(), QString(21, QLatin1Char(' ')) + QStringLiteral("Notas Registradas"));
    EXPECT_EQ(piePaginaNotas(QDate(2024, 3, 5), QStringLiteral("Pérez, Juan")),
        QString(22, QLatin1Char(' '))
            + QStringLiteral("Impreso el dia martes 05 de marzo de 2024 por el usuario: Pérez, Juan"));
}

} // namespace
