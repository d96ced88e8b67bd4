// The localities under their provinces: numbers, blocked rows, lists, save and delete guards.
#include "commercial/Localidades.h"

#include "support/SchemaFixture.h"
#include "support/SmallFeedlot.h"

#include "core/db/Connection.h"

#include <gtest/gtest.h>

using namespace vf;
using namespace vf::commercial;

namespace {

// Runs on the sample feedlot, whose localities include a blocked one, villaVieja, which the lists
// and the lookup must hide.
class Localities : public ::testing::Test {
protected:
    db::Connection& conn() { return f.conn(); }
    const test::SmallFeedlot::Ids& id() const { return f.ids(); }
    // Takes the field as a pointer to member, so that a test can compare one whole column of a
    // list, order included.
    static QStringList column(const std::vector<FilaLocalidad>& rows, QString FilaLocalidad::*field)
    {
        QStringList out;
        for (const auto& r : rows)
            out << r.*field;
        return out;
    }
    // Reads the table directly, past the functions under test. The indexes used on the result
    // follow this select: 0 name, 1 province, 2 postal code, 3 telephone code, 4 blocked. The
    // locality must exist, since the first row is taken unchecked.
    db::Row stored(qint64 nro)
    {
        return conn()
            .query(
                QStringLiteral("select nom_loc, nro_prov, cp, car_tel, bloqueado from localidades where nro_loc = ?"),
                { nro })
            .row(0);
    }
    test::SmallFeedlot f;
};

} // namespace

TEST(LocalityNumbers, ANewLocalityTakesTheHighestNumberPlusOneBlockedOnesCounted)
{
    // Starts from a database of its own without localities, so the numbering can be seen to begin
    // at 1.
    auto tmp = test::currentSchemaDb();
    db::Connection& c = tmp->conn();
    // Asking for the number does not reserve it: the save below still gets 1.
    EXPECT_EQ(Nuevo_Numero_Localidad(c), 1);
    const auto r = Guardar_Localidad(c, { .nombre = QStringLiteral("Junin"), .provincia = 1 });
    ASSERT_TRUE(r);
    EXPECT_EQ(r.value(), 1);

    // The blocked row is inserted directly with a high number, so the next locality must be 40000
    // + 1 and not 2.
    test::insert(c, "localidades",
        { { "nro_loc", 40000 }, { "nom_loc", QStringLiteral("Oculta") }, { "nro_prov", 1 }, { "bloqueado", true } });
    const auto next = Guardar_Localidad(c, { .nombre = QStringLiteral("Azul"), .provincia = 1 });
    EXPECT_EQ(next.value(), 40001) << "a blocked number is never given again";
}

TEST_F(Localities, ABlockedLocalityIsNeverFoundOrListed)
{
    // The blocked locality has the highest number in the sample data and still counts for the next
    // one.
    EXPECT_EQ(Nuevo_Numero_Localidad(conn()), id().villaVieja + 1);
    EXPECT_FALSE(Buscar_Localidad(conn(), id().villaVieja));
    EXPECT_EQ(kLocalidadNoExiste, QStringLiteral("La Localidad no existe o fue Eliminada"));
    // Tries no prefix and two prefixes that fit the hidden name in either case, with both ways of
    // showing the number.
    for (const auto& [prefijo, numeros] :
        { std::pair { QString(), Numeros::Rellenos }, std::pair { QStringLiteral("vi"), Numeros::Guardados },
            std::pair { QStringLiteral("V"), Numeros::Rellenos } })
        EXPECT_FALSE(column(Listar_Localidades(conn(), prefijo, numeros), &FilaLocalidad::nombre)
                         .contains(QStringLiteral("Villa Vieja")))
            << prefijo.toStdString();
    EXPECT_TRUE(Eliminar_Localidad(conn(), id().villaVieja).isRefused());
    // Counted in the table itself, because the lookup would not find a blocked row whether it was
    // deleted or not.
    EXPECT_EQ(conn()
                  .scalar(QStringLiteral("select count(*) from localidades where nro_loc = ?"), { id().villaVieja })
                  .toInt(),
        1);

    const auto p = Buscar_Localidad(conn(), id().rafaela);
    ASSERT_TRUE(p);
    EXPECT_EQ(p->nombre, QStringLiteral("Rafaela"));
    EXPECT_EQ(p->provincia, id().santaFe);
    EXPECT_EQ(p->cp, QStringLiteral("2300"));
    EXPECT_EQ(p->caracteristica, QStringLiteral("03492"));
    EXPECT_EQ(Mostrar_Provincia(conn(), id().santaFe), QStringLiteral("Santa Fe"));
    // A province number that is not on file gives an empty result.
    EXPECT_FALSE(Mostrar_Provincia(conn(), 999));
}

TEST_F(Localities, ListsShowNumbersPaddedOrAsStoredAndTheProvince)
{
    // This row covers three edge cases at once: a number of four digits, a name in lower case and
    // a province that does not exist.
    test::insert(conn(), "localidades",
        { { "nro_loc", 1234 }, { "nom_loc", QStringLiteral("rafaela norte") }, { "nro_prov", 777 },
            { "bloqueado", false } });
    const auto todos = Listar_Localidades(conn(), {}, Numeros::Rellenos);
    // Sorting ignores case, otherwise "rafaela norte" would come after "Rio Cuarto".
    EXPECT_EQ(column(todos, &FilaLocalidad::nombre),
        QStringList({ QStringLiteral("Pergamino"), QStringLiteral("Rafaela"), QStringLiteral("rafaela norte"),
            QStringLiteral("Rio Cuarto") }));
    // Numbers are filled to three digits and longer ones are left whole: 1 becomes 001, 1234
    // stays.
    EXPECT_EQ(column(todos, &FilaLocalidad::codigo),
        QStringList({ QStringLiteral("001"), QStringLiteral("002"), QStringLiteral("1234"), QStringLiteral("003") }));
    EXPECT_EQ(column(todos, &FilaLocalidad::provincia),
        QStringList(
            { QStringLiteral("Buenos Aires"), QStringLiteral("Santa Fe"), QString(), QStringLiteral("Córdoba") }))
        << "a province not on file shows empty";
    EXPECT_EQ(todos[0].cp, QStringLiteral("2700"));
    EXPECT_EQ(todos[0].caracteristica, QStringLiteral("02477"));

    const auto tipeado = Listar_Localidades(conn(), QStringLiteral("RA"), Numeros::Guardados);
    EXPECT_EQ(column(tipeado, &FilaLocalidad::codigo), QStringList({ QStringLiteral("2"), QStringLiteral("1234") }));
    // Were the percent sign a wildcard, "r%" would match the three names that begin with R.
    EXPECT_TRUE(Listar_Localidades(conn(), QStringLiteral("r%"), Numeros::Guardados).empty()) << "taken literally";

    const auto provincias = Cargar_Provincias(conn());
    ASSERT_GT(provincias.entries.size(), 3u);
    // The first entry is a prompt with key 0, the value that the save refuses as a province.
    EXPECT_EQ(provincias.entries[0].text, QStringLiteral("Seleccione..."));
    EXPECT_EQ(provincias.entries[0].key, 0);
    EXPECT_EQ(provincias.entries[1].text, QStringLiteral("Buenos Aires"));
    EXPECT_EQ(provincias.entries[1].key, id().buenosAires);
}

TEST_F(Localities, SaveNeedsANameAndAProvinceAndKeepsTheStoredOneUnlessChosen)
{
    const QString texto = QStringLiteral("Los campos Localidad y Provincia deben ser completados con datos Validos");
    // A province of 0 is refused for a new locality and for a stored one alike. Leaving it unset
    // is refused only for a new one, which has no stored province to keep; a name of blanks counts
    // as empty.
    for (const LocalidadEditada& l : { LocalidadEditada { .nombre = QStringLiteral("Azul"), .provincia = 0 },
             LocalidadEditada { .nombre = QStringLiteral("Azul") },
             LocalidadEditada { .nombre = QStringLiteral("  "), .provincia = 1 },
             LocalidadEditada { .nro = id().rafaela, .nombre = QStringLiteral("Rafaela"), .provincia = 0 } }) {
        const auto r = Guardar_Localidad(conn(), l);
        ASSERT_TRUE(r.isRefused());
        EXPECT_EQ(r.outcome().text(), texto);
        EXPECT_EQ(r.outcome().title(), QStringLiteral("Guardar Localidad"));
    }

    const auto nueva
        = Guardar_Localidad(conn(), { .nombre = QStringLiteral("villa nueva"), .provincia = id().cordoba });
    ASSERT_TRUE(nueva);
    const db::Row row = stored(nueva.value());
    // The save capitalises each word of the name, so "villa nueva" is stored as "Villa Nueva".
    EXPECT_EQ(row[0].toString(), QStringLiteral("Villa Nueva"));
    EXPECT_EQ(row[1].toInt(), id().cordoba);
    // A postal code that was not given is stored as an empty text, not as a null.
    EXPECT_FALSE(row[2].isNull());
    EXPECT_EQ(row[2].toString(), QString());
    EXPECT_EQ(row[3].toString(), QString());
    EXPECT_FALSE(row[4].toBool());

    // A change without a chosen province keeps the stored one.
    ASSERT_TRUE(Guardar_Localidad(
        conn(), { .nro = id().rafaela, .nombre = QStringLiteral("Rafaela"), .cp = QStringLiteral("2301") }));
    // The new postal code on the next line proves that the update ran while the province stayed as
    // it was.
    EXPECT_EQ(stored(id().rafaela)[1].toInt(), id().santaFe);
    EXPECT_EQ(stored(id().rafaela)[2].toString(), QStringLiteral("2301"));
    ASSERT_TRUE(Guardar_Localidad(
        conn(), { .nro = id().rafaela, .nombre = QStringLiteral("Rafaela"), .provincia = id().cordoba }));
    EXPECT_EQ(stored(id().rafaela)[1].toInt(), id().cordoba);
    EXPECT_TRUE(
        Guardar_Localidad(conn(), { .nro = id().villaVieja, .nombre = QStringLiteral("Villa Vieja"), .provincia = 1 })
            .isRefused())
        << "a blocked locality is not changed";
}

TEST_F(Localities, DeleteIsRefusedWhilePersonsOrNotesNameIt)
{
    // A locality only a cattle note names (the fixture's persons name the others).
    const qint64 azul
        = Guardar_Localidad(conn(), { .nombre = QStringLiteral("Azul"), .provincia = id().buenosAires }).value();
    // The note refers to the locality by its number in Loc, and its own number, R-77, is what the
    // refusal must quote.
    test::insert(conn(), "Remitos_Carne",
        { { "Fec_Ing", QDate(2024, 3, 2) }, { "Remito", QStringLiteral("R-77") }, { "Loc", azul } });
    // One locality is held by a person and the other by a note. The refusal names the holder, so
    // the user knows what to change first.
    const struct {
        qint64 nro;
        const char* refusal;
    } cases[] = {
        { id().pergamino,
            "No se puede eliminar la localidad \"Pergamino\": la usan las personas HACIENDA DEL SUR S.A." },
        { azul, "No se puede eliminar la localidad \"Azul\": la usan los remitos R-77." },
    };
    for (const auto& c : cases) {
        const Outcome o = Eliminar_Localidad(conn(), c.nro);
        ASSERT_TRUE(o.isRefused());
        EXPECT_EQ(o.text().toStdString(), c.refusal);
        // After a refusal the locality can still be found, so the check comes before anything is
        // deleted.
        EXPECT_TRUE(Buscar_Localidad(conn(), c.nro));
    }
    // Nobody refers to this one, so the delete goes through and the lookup no longer finds it.
    const auto libre = Guardar_Localidad(conn(), { .nombre = QStringLiteral("Libre"), .provincia = 1 });
    EXPECT_TRUE(Eliminar_Localidad(conn(), libre.value()));
    EXPECT_FALSE(Buscar_Localidad(conn(), libre.value()));
}
