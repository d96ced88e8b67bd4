// Saving, modifying and deleting recipes.
#include "recipes/GuardarReceta.h"
#include "recipes/BuscarPrecio.h"
#include "recipes/Calcular.h"
#include "recipes/GrillaReceta.h"

#include "core/db/Connection.h"

#include "support/SmallFeedlot.h"

#include <gtest/gtest.h>

using namespace vf;
using namespace vf::recipes;
using test::SmallFeedlot;

namespace {

// Also the date on the feedlot's own recipe, which is why an untouched recipe still reads kHoy.
const QDate kHoy = SmallFeedlot::kDia;

// Calls the save and delete functions without a screen. Lines, versions and readings are checked
// with plain SQL, so those checks do not depend on the functions under test.
struct Recetas {
    SmallFeedlot f;
    db::Connection& c = f.conn();

    qint64 count(const QString& sql, const QVariantList& p = {}) { return c.scalar(sql, p).toInt(); }
    // The stored recipe as the panel shows it after a selection.
    RecetaAGuardar panel(qint64 id, const QString& descripcion)
    {
        // Used unchecked next, so id must be a stored recipe. Its flag and nominal decide whether
        // the lines are recalculated on loading, so what is saved back can differ from what was
        // stored.
        const std::optional<CabeceraReceta> cab = Leer_Receta(c, id);
        const DetalleReceta d = Buscar_Det(c, id, cab->calculaKgtc, cab->nominal);
        return Receta_De_Grilla(d.grilla, descripcion, cab->calculaKgtc, cab->nominal);
    }
    // The recipe's lines: "feed cantidad porc orden ctc ptc", in order.
    QStringList lineas(qint64 id)
    {
        // Numbers are written without trailing zeros, so 4.0 reads as 4 in the expected strings.
        QStringList v;
        for (const db::Row& r : c.query(QStringLiteral("select Id_Alim, Cantidad, porc, orden, CTC, ptc from "
                                                       "detalle_dieta where id_dieta = ? order by orden"),
                                     { id })
                                    .rows())
            v << QStringLiteral("%1 %2 %3 %4 %5 %6")
                     .arg(r[0].toInt())
                     .arg(r[1].toDouble())
                     .arg(r[2].toDouble())
                     .arg(r[3].toInt())
                     .arg(r[4].toDouble())
                     .arg(r[5].toDouble());
        return v;
    }
    double kgcab(const char* pen)
    {
        return c
            .scalar(
                QStringLiteral("select kgcab from lectura_comederos where id_cor = ?"), { QString::fromLatin1(pen) })
            .toDouble();
    }
};

} // namespace

TEST(RecipeSave, AddStoresTheGridAsShownWithItsWaterAndToday)
{
    Recetas t;
    GrillaReceta g = GrillaReceta::vacia();
    // Set before any kilos, so later edits compute with it and the water is found as soon as its
    // row gets the feed.
    g.msNominal = 40;
    ASSERT_TRUE(g.elegirAlimento(t.c, 0, t.f.ids().maiz, QStringLiteral("Maiz")).isOk());
    ASSERT_TRUE(g.editarKgMs(0, 4).isOk());
    g.insertarFila(0);
    ASSERT_TRUE(g.elegirAlimento(t.c, 1, kAgua, Buscar_Ali(t.c, kAgua)).isOk());
    g.insertarFila(1); // a trailing empty row is left out

    // true adds a recipe, so the id after it is not a target to overwrite. The last argument asks
    // for the bunk readings to be updated. The nominal 40.004 is there to see it stored as 40.
    const Result<qint64> id
        = Guardar_Receta(t.c, true, 0, Receta_De_Grilla(g, QStringLiteral("  "), true, 40.004), kHoy, false);
    ASSERT_TRUE(id.isOk());
    // In the lines checked next, the shares as fed are 4.44 and 5.56 over 10.004, so they add up
    // to 99.96 and not 100.
    EXPECT_NE(id.value(), t.f.ids().engorde);
    // 4 kg at 0.90 is 4.444 as fed; at 40 % the recipe weighs 10, so 5.56 of water; shares of
    // the 10.004 kg.
    EXPECT_EQ(t.lineas(id.value()), (QStringList { "3 4 100 1 4.44 44.38", "1 0 0 2 5.56 55.58" }));
    const std::optional<CabeceraReceta> cab = Leer_Receta(t.c, id.value());
    EXPECT_EQ(cab->fecha, kHoy);
    EXPECT_TRUE(cab->calculaKgtc);
    EXPECT_DOUBLE_EQ(cab->nominal, 40);
    EXPECT_EQ(cab->descripcion, QStringLiteral("  ")) << "a description of blanks is accepted";
    // A new recipe replaces nothing, so no version is kept.
    EXPECT_EQ(t.count(QStringLiteral("select count(*) from H_dietas")), 0);
    // Lists compute from the stored lines: 4 / 10.004, the water within a tenth of the nominal.
    EXPECT_EQ(Calcular(t.c, id.value(), 40, Agua::EnMemoria), 39.98);
    EXPECT_EQ(g.msActual, 40.0) << "the panel shows the nominal once reached";
}

TEST(RecipeSave, EachModificationKeepsTheVersionItReplacesAndReuseMakesANewRecipe)
{
    Recetas t;
    const qint64 engorde = t.f.ids().engorde;
    const QStringList original = t.lineas(engorde);
    const QDate dias[] = { kHoy.addDays(1), kHoy.addDays(2), kHoy.addDays(3) };
    for (int i = 0; i < 3; ++i) {
        // Read from the database on each pass, so the kilos add up: Silo is saved as 4, 5 and 6.
        RecetaAGuardar r = t.panel(engorde, QStringLiteral("Engorde %1").arg(i + 1));
        r.lineas[0].cantidad += 1; // Silo, one more kilo each time
        ASSERT_TRUE(Guardar_Receta(t.c, false, engorde, r, dias[i], false).isOk());
    }
    const db::Recordset v = t.c.query(QStringLiteral("select id, fecha, Descripcion from H_dietas where id_dieta = ? "
                                                     "order by id"),
        { engorde });
    // Three saves, three versions: the history holds 3, 4 and 5 kg of Silo, each the state before
    // its save, and the 6 kg are in the live recipe.
    ASSERT_EQ(v.rowCount(), 3);
    const QDate fechas[] = { kHoy, dias[0], dias[1] }; // each the date the replaced version was saved on
    const char* nombres[] = { "Engorde", "Engorde 1", "Engorde 2" };
    for (int i = 0; i < 3; ++i) {
        SCOPED_TRACE(i);
        EXPECT_EQ(v.at(i, 1).toDate(), fechas[i]);
        EXPECT_EQ(v.at(i, 2).toString(), QString::fromLatin1(nombres[i]));
        // A version's lines hang from the id of its H_dietas row, not from the recipe's.
        EXPECT_DOUBLE_EQ(t.c.scalar(QStringLiteral("select Cantidad from detalle_h_dieta where id = ? and orden = 1"),
                                { v.at(i, 0).toInt() })
                             .toDouble(),
            3 + i);
    }
    EXPECT_EQ(t.c.scalar(QStringLiteral("select descripcion from detalle_h_dieta where id = ? and orden = 3"),
                     { v.at(0, 0).toInt() })
                  .toString(),
        QStringLiteral("Balanceado"));
    EXPECT_EQ(Leer_Receta(t.c, engorde)->fecha, dias[2]);

    // Reuse: the panel's recipe saved as a new one; the source stays.
    const QStringList antes = t.lineas(engorde);
    // With true the source's id is passed along but not written to; the copy gets its own id and
    // no version is added, so the count stays at 3.
    const Result<qint64> copia
        = Guardar_Receta(t.c, true, engorde, t.panel(engorde, QStringLiteral("Copia")), kHoy, false);
    ASSERT_TRUE(copia.isOk());
    EXPECT_NE(copia.value(), engorde);
    EXPECT_EQ(t.lineas(engorde), antes);
    EXPECT_EQ(t.lineas(copia.value()).size(), antes.size());
    EXPECT_EQ(Leer_Receta(t.c, engorde)->descripcion, QStringLiteral("Engorde 3"));
    EXPECT_EQ(t.count(QStringLiteral("select count(*) from H_dietas")), 3);
    // Confirms that the three saves did change the stored lines.
    EXPECT_NE(original, antes);
}

TEST(RecipeSave, RefusalsAndFailuresWriteNothing)
{
    Recetas t;
    const qint64 engorde = t.f.ids().engorde;
    const QStringList lineas = t.lineas(engorde);
    // A history copy that fails on its second line.
    t.c.executeNative(QStringLiteral("CREATE TEMP TRIGGER falla BEFORE INSERT ON detalle_h_dieta WHEN "
                                     "(SELECT COUNT(*) FROM detalle_h_dieta WHERE id = NEW.id) >= 1 "
                                     "BEGIN SELECT RAISE(ABORT, 'disco lleno'); END"));
    // The trigger above lets a version's first line in and aborts the second, so part of the
    // history is already written when the save fails. This save is an addition, which keeps no
    // version, and so gets past it.
    const qint64 borrada = Guardar_Receta(t.c, true, 0, t.panel(engorde, QStringLiteral("Otra")), kHoy, false).value();
    // Removes the recipe after its id was handed out, as if deleted elsewhere while a panel still
    // had it open.
    t.c.execute(QStringLiteral("delete from dietas where id_dieta = ?"), { borrada });

    // kind also picks how text is compared: a refusal's whole text, a failure's description just
    // for the part given.
    struct Case {
        const char* what;
        RecetaAGuardar receta;
        qint64 id;
        Outcome::Kind kind;
        QString text; // refusal text or error description
    };
    RecetaAGuardar sinDescripcion = t.panel(engorde, QString());
    RecetaAGuardar sinLineas = Receta_De_Grilla(GrillaReceta::vacia(), QStringLiteral("Vacia"), true, 0.0);
    RecetaAGuardar nominalMalo = t.panel(engorde, QStringLiteral("Engorde"));
    // An empty nominal stands for a box whose text is no number; it must fail, not pass for 0,
    // which means no nominal.
    nominalMalo.nominal.reset();
    const Case cases[] = {
        { "no description", sinDescripcion, engorde, Outcome::Kind::Refused,
            QStringLiteral("El campo Descripcion no puede ser nulo") },
        { "only rows without a feed", sinLineas, engorde, Outcome::Kind::Refused,
            QStringLiteral("No Puede guardar una receta sin alimentos") },
        { "a nominal that is no number", nominalMalo, engorde, Outcome::Kind::Failed,
            QStringLiteral("No coinciden los tipos") },
        { "the history copy fails midway", t.panel(engorde, QStringLiteral("Cambiada")), engorde, Outcome::Kind::Failed,
            QStringLiteral("disco lleno") },
        { "deleted while it was being modified", t.panel(engorde, QStringLiteral("Otra")), borrada,
            Outcome::Kind::Failed, QStringLiteral("No hay ningún registro activo: la receta Otra ya no existe") },
    };
    for (const Case& k : cases) {
        SCOPED_TRACE(k.what);
        // The readings are asked for in each case, so pen 1 still at 10 shows that they were left
        // alone too.
        const Result<qint64> r = Guardar_Receta(t.c, false, k.id, k.receta, kHoy.addDays(5), true);
        ASSERT_EQ(r.outcome().kind(), k.kind);
        if (k.kind == Outcome::Kind::Refused) {
            EXPECT_EQ(r.outcome().text(), k.text);
            EXPECT_EQ(r.outcome().title(), QStringLiteral("Guardar Receta"));
        } else {
            EXPECT_TRUE(r.outcome().error().description.contains(k.text))
                << r.outcome().error().description.toStdString();
        }
        // The save was given a date five days later, so a header written by half a save would show
        // here.
        EXPECT_EQ(Leer_Receta(t.c, engorde)->fecha, kHoy);
        EXPECT_EQ(Leer_Receta(t.c, engorde)->descripcion, QStringLiteral("Engorde"));
        EXPECT_EQ(t.lineas(engorde), lineas);
        EXPECT_FALSE(Leer_Receta(t.c, borrada));
        EXPECT_EQ(t.count(QStringLiteral("select count(*) from detalle_dieta where id_dieta = ?"), { borrada }), 0);
        // Would be 1 if the version's header had outlived the failed copy of its lines.
        EXPECT_EQ(t.count(QStringLiteral("select count(*) from H_dietas")), 0);
        EXPECT_DOUBLE_EQ(t.kgcab("1"), 10);
        // A save that ends in an error must still close its transaction, or the next one would
        // start inside it.
        EXPECT_FALSE(t.c.inTransaction());
    }
}

TEST(RecipeSave, BunkReadingsOfThePensItsTripsFeedTakeItsDryMatterWhenAsked)
{
    Recetas t;
    const qint64 engorde = t.f.ids().engorde;
    RecetaAGuardar r = t.panel(engorde, QStringLiteral("Engorde"));
    r.lineas[0].cantidad = 4; // Silo: 12.95 kg of dry matter a head
    // The line was changed by hand, outside the grid, so the total per head has to be raised by
    // hand too: 11.95 + 1.
    r.totalKgMsCab = 12.95;
    ASSERT_TRUE(Guardar_Receta(t.c, false, engorde, r, kHoy, false).isOk());
    // The last argument was false: the recipe is saved and the reading stays.
    EXPECT_DOUBLE_EQ(t.kgcab("1"), 10);

    // A recipe of the same name feeds no pen: matched by the recipe, not its name.
    const qint64 gemela = Guardar_Receta(t.c, true, 0, r, kHoy, true).value();
    EXPECT_NE(gemela, engorde);
    // No trip uses the new id, so asking for the update finds no pen to change.
    EXPECT_DOUBLE_EQ(t.kgcab("1"), 10);

    ASSERT_TRUE(Guardar_Receta(t.c, false, engorde, r, kHoy, true).isOk());
    // Pens 1 and 2 are reached through the recipe's trips and take its total per head, not the
    // kilos as fed.
    EXPECT_DOUBLE_EQ(t.kgcab("1"), 12.95);
    EXPECT_DOUBLE_EQ(t.kgcab("2"), 12.95);
    EXPECT_DOUBLE_EQ(t.kgcab("3"), 10) << "no trip of the recipe feeds pen 3";
    EXPECT_EQ(Actualizar_Comederos(t.c, gemela, 1), 0);
}

TEST(RecipeDelete, TheRecipeGoesWithItsLinesAndTheQuestionCountsItsTrips)
{
    Recetas t;
    const qint64 engorde = t.f.ids().engorde;
    const UsoReceta uso = Uso_Receta(t.c, engorde);
    EXPECT_EQ(uso.viajes, 2);
    EXPECT_EQ(uso.corrales, 2);
    const QString aviso = Aviso_Uso_Receta(uso);
    EXPECT_TRUE(aviso.contains(QStringLiteral("2 viajes planificados"))) << aviso.toStdString();
    EXPECT_TRUE(aviso.contains(QStringLiteral("2 corrales")));
    EXPECT_TRUE(aviso.contains(QStringLiteral("ELIMINADA")));

    // Copied while the original still exists, since panel reads it. No trip uses the copy, so
    // there is no warning text, and its four lines must outlive the deletion below.
    const qint64 otra = Guardar_Receta(t.c, true, 0, t.panel(engorde, QStringLiteral("Otra")), kHoy, false).value();
    EXPECT_TRUE(Aviso_Uso_Receta(Uso_Receta(t.c, otra)).isEmpty());

    ASSERT_TRUE(Eliminar_Receta(t.c, engorde).isOk());
    EXPECT_FALSE(Leer_Receta(t.c, engorde));
    EXPECT_EQ(t.count(QStringLiteral("select count(*) from detalle_dieta where id_dieta = ?"), { engorde }), 0);
    EXPECT_EQ(t.count(QStringLiteral("select count(*) from viajes where receta = ?"), { engorde }), 2)
        << "the trips keep its number";
    EXPECT_EQ(t.lineas(otra).size(), 4);
    EXPECT_TRUE(Eliminar_Receta(t.c, engorde).isOk()) << "gone already: nothing to do";
}
