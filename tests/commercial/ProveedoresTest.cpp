// The persons: search, lists, save by the column rules, delete guards and the printed list.
#include "commercial/Proveedores.h"

#include "support/SchemaFixture.h"
#include "support/SmallFeedlot.h"

#include "core/db/Connection.h"

#include <gtest/gtest.h>

using namespace vf;
using namespace vf::commercial;

namespace {

// Checks the persons' search, save, delete and printed list against a small feedlot database that
// is built anew for each test. Tests add persons and cattle notes straight into the tables, call
// the functions under test, then read back through the same functions or, where the stored columns
// matter, through a direct query. Person 0 is the feedlot itself, a real row that can be found and
// listed but not deleted. Localities and VAT conditions are kept in a person as keys and turned
// into text by separate lookups, where 0 finds nothing.
class Persons : public ::testing::Test {
protected:
    db::Connection& conn() { return f.conn(); }
    const test::SmallFeedlot::Ids& id() const { return f.ids(); }
    // Keeps the order of the rows, so comparing the result checks the sorting too.
    QStringList names(const std::vector<FilaPersona>& rows)
    {
        QStringList out;
        for (const auto& r : rows)
            out << r.razon;
        return out;
    }
    // Goes round the save function, so the name is stored exactly as given, without its
    // upper-casing.
    qint64 person(const QString& razon) { return test::insert(conn(), "proveedores", { { "Razon", razon } }); }
    // Reads the columns directly so that a Null can be told from an empty text. Callers use
    // positions: 0 name, 1 CUIT, 2 VAT, 3 address, 4 locality, 5 to 7 email, telephone and
    // remarks, 8 to 10 the roles. Changing the order of the select breaks them. The person must
    // exist, as row 0 is taken unchecked.
    db::Row stored(qint64 nro)
    {
        return conn()
            .query(QStringLiteral("select Razon, Cuit, IVA, Direccion, Localidad, Email, Telefono, Observacion, "
                                  "Proveedor, Comprador, Hotelero from proveedores where Nro_prov = ?"),
                { nro })
            .row(0);
    }
    // A cattle note of a person, with one line of an owner; its id.
    qint64 note(const QString& remito, qint64 proveedor, qint64 hotelero = 0, qint64 localidad = 0)
    {
        const qint64 nota = test::insert(conn(), "Remitos_Carne",
            { { "Fec_Ing", QDate(2024, 3, 1) }, { "id_Prov", proveedor }, { "Loc", localidad }, { "Remito", remito },
                { "Ingreso", true } });
        // The line is tied to its note by Id_Mov. Owner 0, the default, is the feedlot itself, so
        // a note made for a seller names no other person as owner.
        test::insert(conn(), "Detalle_Rem_Carne",
            { { "Id_Mov", nota }, { "Cabezas", 10 }, { "N_tropa", QStringLiteral("T-200") }, { "Id_Hot", hotelero } });
        return nota;
    }

    // Owns the database that every helper above works on.
    test::SmallFeedlot f;
};

} // namespace

TEST_F(Persons, FoundByNumberWithTheirLocalityAndVat)
{
    // Number 0 must be looked up like any other and not taken to mean that there is no person.
    const auto propio = Buscar_Proveedor(conn(), 0);
    ASSERT_TRUE(propio);
    EXPECT_EQ(propio->razon, QStringLiteral("Propio"));
    EXPECT_EQ(propio->cuit, QString()) << "its Null CUIT reads as empty";
    EXPECT_TRUE(propio->proveedor && propio->comprador && propio->hotelero);

    const auto sur = Buscar_Proveedor(conn(), id().haciendaSur);
    ASSERT_TRUE(sur);
    EXPECT_EQ(sur->razon, QStringLiteral("HACIENDA DEL SUR S.A."));
    EXPECT_EQ(sur->localidad, id().pergamino);
    EXPECT_TRUE(sur->proveedor);
    EXPECT_FALSE(sur->comprador || sur->hotelero);
    const auto loc = Mostrar_Localidad(conn(), sur->localidad);
    ASSERT_TRUE(loc);
    EXPECT_EQ(loc->nombre, QStringLiteral("Pergamino"));
    EXPECT_EQ(loc->provincia, QStringLiteral("Buenos Aires"));
    EXPECT_EQ(loc->cp, QStringLiteral("2700"));
    EXPECT_EQ(loc->caracteristica, QStringLiteral("02477"));
    EXPECT_EQ(Mostrar_Iva(conn(), sur->iva), QStringLiteral("IVA Responsable Inscripto"));
    QStringList ofrecidas;
    for (const auto& e : Lista_Localidades(conn()).entries)
        ofrecidas << e.text;
    // The comparison is exact, so it covers the order of the names as well as the missing entry.
    EXPECT_EQ(ofrecidas,
        QStringList({ QStringLiteral("Pergamino"), QStringLiteral("Rafaela"), QStringLiteral("Rio Cuarto") }))
        << "the blocked Villa Vieja is never offered";

    EXPECT_FALSE(Buscar_Proveedor(conn(), 999));
    EXPECT_FALSE(Mostrar_Localidad(conn(), 0));
    EXPECT_FALSE(Mostrar_Iva(conn(), 0));
    // A locality whose province is not on file shows nothing.
    test::insert(conn(), "localidades", { { "nro_loc", 50 }, { "nom_loc", QStringLiteral("Sin Provincia") } });
    EXPECT_FALSE(Mostrar_Localidad(conn(), 50));
}

TEST_F(Persons, NumbersBeyondSixteenBitsAreOrdinary)
{
    // Each value is too big for a signed 16-bit number and the person's number also for 32 bits.
    // Cut to 16 bits, 70000 would become 4464; cut to 32 bits, 5000000000 would become 705032704,
    // and the lookups below would miss their rows.
    const qint64 prov = 40000, loc = 70000, iva = 33000, nro = 5'000'000'000;
    test::insert(conn(), "provincias", { { "nro_prov", prov }, { "nom_prov", QStringLiteral("Lejana") } });
    test::insert(conn(), "localidades",
        { { "nro_loc", loc }, { "nom_loc", QStringLiteral("Lejos") }, { "nro_prov", prov }, { "bloqueado", false } });
    test::insert(conn(), "iva", { { "id", iva }, { "descripcion", QStringLiteral("Otra") } });
    test::insert(conn(), "proveedores",
        { { "Nro_prov", nro }, { "Razon", QStringLiteral("LEJANO") }, { "IVA", iva }, { "Localidad", loc } });

    const auto p = Buscar_Proveedor(conn(), nro);
    ASSERT_TRUE(p);
    EXPECT_EQ(Mostrar_Localidad(conn(), p->localidad)->provincia, QStringLiteral("Lejana"));
    EXPECT_EQ(Mostrar_Iva(conn(), p->iva), QStringLiteral("Otra"));
    // Numbers are padded to three digits but never cut, so a long one is shown whole.
    EXPECT_EQ(Buscar_Por_Razon(conn(), QStringLiteral("lej")).at(0).nro, QStringLiteral("5000000000"));
    ASSERT_TRUE(Guardar_Proveedor(conn(), { .nro = nro, .razon = QStringLiteral("Lejano"), .localidad = loc }, true));
    EXPECT_TRUE(Eliminar_Proveedor(conn(), nro));
    EXPECT_FALSE(Buscar_Proveedor(conn(), nro));
}

TEST_F(Persons, ThePrefixSearchTakesTheTypedTextLiterallyAndFoldsEveryLetter)
{
    // Most names come with a decoy that a pattern search would wrongly return: "50%" would also
    // take "500 Novillos", "#1" would take "11 Cabaña", "[a]" would take "arroyo", "*e" would take
    // "Estrella" and "?a" would take "Balfa". Nandubay and Alvarez check that ñ and á are not
    // folded into n and a.
    for (const char* n : { "ñandú", "Ñire SA", "Nandubay", "Ávila", "álamo", "Alvarez", "50% Hereford", "500 Novillos",
             "5_0 SA", "#1 Cabaña", "11 Cabaña", "[a]rroyo", "arroyo", "*estrella", "Estrella", "?alfa", "Balfa" })
        person(QString::fromUtf8(n));
    const struct {
        const char* typed;
        std::vector<const char*> found;
    } cases[] = {
        { "ñ", { "Ñire SA", "ñandú" } },
        { "Ñ", { "Ñire SA", "ñandú" } },
        { "á", { "Ávila", "álamo" } },
        { "50%", { "50% Hereford" } },
        { "5_", { "5_0 SA" } },
        { "#1", { "#1 Cabaña" } },
        { "[a]", { "[a]rroyo" } },
        { "*e", { "*estrella" } },
        { "?a", { "?alfa" } },
        { "p", { "Propio" } },
        { "hacienda del", { "HACIENDA DEL SUR S.A." } },
        { "x", {} },
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.typed);
        QStringList expected;
        for (const char* n : c.found)
            expected << QString::fromUtf8(n);
        // Order counts here: "Ñire SA" is expected before "ñandú" although i comes after a, so the
        // capital Ñ sorts ahead of the small one.
        EXPECT_EQ(names(Buscar_Por_Razon(conn(), QString::fromUtf8(c.typed))), expected);
    }
    const auto propio = Buscar_Por_Razon(conn(), QStringLiteral("p")).at(0);
    // The search shows numbers padded to three digits, so 0 becomes "000".
    EXPECT_EQ(propio.nro, QStringLiteral("000"));
    EXPECT_EQ(propio.cuit, QString());
    const auto todos = Cargar_Lista(conn());
    // Five persons come with the feedlot and 17 were added above.
    EXPECT_EQ(todos.size(), 5u + 17u) << "an empty text lists everyone";
}

TEST_F(Persons, SaveWritesTheColumnRules)
{
    // Only a name: empty texts, not Nulls; no VAT, no locality, no role.
    const auto r = Guardar_Proveedor(conn(), { .razon = QStringLiteral("ñandubay s'a") }, false);
    ASSERT_TRUE(r);
    const db::Row nuevo = stored(r.value());
    // The name is stored in upper case, ñ included, and the apostrophe is replaced by an acute
    // accent.
    EXPECT_EQ(nuevo[0].toString(), QStringLiteral("ÑANDUBAY S´A"));
    // CUIT, address, email, telephone and remarks. An empty text and a Null both read as empty, so
    // the Null check has to be made separately.
    for (int col : { 1, 3, 5, 6, 7 }) {
        SCOPED_TRACE(col);
        EXPECT_FALSE(nuevo[col].isNull());
        EXPECT_EQ(nuevo[col].toString(), QString());
    }
    EXPECT_EQ(nuevo[2].toInt(), 0);
    EXPECT_EQ(nuevo[4].toInt(), 0);
    EXPECT_FALSE(nuevo[8].toBool() || nuevo[9].toBool() || nuevo[10].toBool());
    const auto filas = Buscar_Por_Razon(conn(), QStringLiteral("ñandubay"));
    ASSERT_EQ(filas.size(), 1u);
    // The same three-digit padding: a person numbered 7 would be shown as "007".
    EXPECT_EQ(filas[0].nro, QStringLiteral("%1").arg(r.value(), 3, 10, QLatin1Char('0')));

    // A change: the address in proper case; the locality kept unless one is chosen or emptied.
    Persona e { .nro = id().haciendaSur,
        .razon = QStringLiteral("Hacienda del Sur S.A."),
        .cuit = QStringLiteral("30-71234567-1"),
        .iva = 1,
        .direccion = QStringLiteral("ruta 8 km 20"),
        .proveedor = true };
    // The last argument tells whether the locality was touched. With false the stored one stays,
    // even though this person carries none.
    ASSERT_TRUE(Guardar_Proveedor(conn(), e, false));
    EXPECT_EQ(stored(id().haciendaSur)[3].toString(), QStringLiteral("Ruta 8 Km 20"));
    EXPECT_EQ(stored(id().haciendaSur)[4].toInt(), id().pergamino) << "no locality chosen: kept";
    e.localidad = id().rafaela;
    ASSERT_TRUE(Guardar_Proveedor(conn(), e, true));
    EXPECT_EQ(stored(id().haciendaSur)[4].toInt(), id().rafaela);
    // With true, 0 is a real choice and clears the locality. This is why the flag is needed: 0
    // alone could not tell "emptied" from "not touched".
    e.localidad = 0;
    ASSERT_TRUE(Guardar_Proveedor(conn(), e, true));
    EXPECT_EQ(stored(id().haciendaSur)[4].toInt(), 0);
    // A new person with a chosen locality.
    const auto conLoc = Guardar_Proveedor(conn(), { .razon = QStringLiteral("x"), .localidad = id().rioCuarto }, true);
    EXPECT_EQ(stored(conLoc.value())[4].toInt(), id().rioCuarto);

    const auto vacio = Guardar_Proveedor(conn(), { .razon = QString() }, false);
    ASSERT_TRUE(vacio.isRefused());
    EXPECT_EQ(vacio.outcome().text(), QStringLiteral("El campo Razon Social de no puede ser nulo"));
    EXPECT_EQ(vacio.outcome().title(), QStringLiteral("Guardar Personas"));
    // A number that is not on file is refused and not saved as a new person, which the search
    // after it confirms.
    EXPECT_TRUE(Guardar_Proveedor(conn(), { .nro = 999, .razon = QStringLiteral("Nadie") }, false).isRefused())
        << "a changed person that is gone";
    EXPECT_FALSE(Buscar_Proveedor(conn(), 999));
}

TEST_F(Persons, DeleteIsRefusedForTheFeedlotAndForPersonsStillNamed)
{
    const qint64 vendedor = person(QStringLiteral("VENDEDOR"));
    const qint64 dueno = person(QStringLiteral("DUEÑO"));
    const qint64 libre = person(QStringLiteral("LIBRE"));
    note(QStringLiteral("0001-00000123"), vendedor);
    // This note has no number, so the refusal has to describe it by its date and internal number.
    // The expected text says "interno 2", so it must stay the second note entered.
    note(QString(), 0, dueno);

    // The refusals cover each way a person can be held: being the feedlot itself, owning a lot,
    // selling on a note, and owning cattle on a note's line. Only LIBRE is named nowhere.
    const struct {
        qint64 nro;
        const char* refusal; // nullptr: deleted
    } cases[] = {
        { 0, "No se puede eliminar la persona \"Propio\": es el propio establecimiento, dueño de la hacienda propia." },
        { id().laNata, "No se puede eliminar la persona \"ESTANCIA LA ÑATA\": la usan las tropas T-104." },
        { vendedor, "No se puede eliminar la persona \"VENDEDOR\": la usan los remitos 0001-00000123." },
        { dueno,
            "No se puede eliminar la persona \"DUEÑO\": la usan las tropas de los remitos sin número del 01/03/2024 "
            "(interno 2)." },
        { libre, nullptr },
    };
    for (const auto& c : cases) {
        // Shows the person's number when a check in this round fails.
        SCOPED_TRACE(c.nro);
        const Outcome o = Eliminar_Proveedor(conn(), c.nro);
        if (c.refusal) {
            ASSERT_TRUE(o.isRefused());
            EXPECT_EQ(o.text(), QString::fromUtf8(c.refusal));
            // A refused delete must leave the person in place.
            EXPECT_TRUE(Buscar_Proveedor(conn(), c.nro));
        } else {
            EXPECT_TRUE(o.isOk());
            EXPECT_FALSE(Buscar_Proveedor(conn(), c.nro));
        }
    }
    // Works only after the loop, whose last case deleted this person.
    EXPECT_TRUE(Eliminar_Proveedor(conn(), libre).isRefused()) << "already gone";
}

TEST_F(Persons, ThePrintedListHasOneRowPerPersonByName)
{
    // A person with loose ends: a CUIT of bare digits, and a VAT condition and a locality that are
    // not on file. The list is expected to put the dashes in and to leave both unknown texts blank
    // without dropping the person.
    const qint64 digitos = test::insert(conn(), "proveedores",
        { { "Razon", QStringLiteral("ZAPATA") }, { "Cuit", QStringLiteral("20123456786") }, { "IVA", 99 },
            { "Direccion", QStringLiteral("Calle 1") }, { "Localidad", 4321 }, { "Telefono", QStringLiteral("123") } });
    std::vector<std::pair<int, int>> avance;
    // Records each progress call and returns true every time, so the list runs to its end.
    const auto rows = Preparar_Listado(conn(), [&](int done, int total, const QString&) {
        avance.emplace_back(done, total);
        return true;
    });
    // Five persons of the feedlot and ZAPATA. It has to be an ASSERT, because the loop below
    // indexes the expected rows by this size.
    ASSERT_EQ(rows.size(), 6u);
    // The address column is address, a space, then "locality - (province)". The space stays when a
    // part is missing: no address gives " Rio Cuarto - (Córdoba)", no locality gives "Calle 1 "
    // and neither gives a single space. The telephone takes the locality's area code in front,
    // 02477 and 430100 giving "02477-430100"; ZAPATA's has none to add. LA PAZ comes before LA
    // ÑATA, as Ñ sorts after the plain letters.
    const struct {
        QString nro, razon, cuit, iva, domicilio, telefono;
    } expected[] = {
        { QString::number(id().laPaz), QStringLiteral("ESTANCIA LA PAZ"), {}, {},
            QStringLiteral(" Rio Cuarto - (Córdoba)"), {} },
        { QString::number(id().laNata), QStringLiteral("ESTANCIA LA ÑATA"), {}, {}, QStringLiteral(" "), {} },
        { QString::number(id().frigorifico), QStringLiteral("FRIGORIFICO RAFAELA S.A."), {}, {},
            QStringLiteral(" Rafaela - (Santa Fe)"), {} },
        { QString::number(id().haciendaSur), QStringLiteral("HACIENDA DEL SUR S.A."), QStringLiteral("30-71234567-1"),
            QStringLiteral("IVA Responsable Inscripto"), QStringLiteral("Ruta 8 Km 220 Pergamino - (Buenos Aires)"),
            QStringLiteral("02477-430100") },
        { QStringLiteral("0"), QStringLiteral("Propio"), {}, {}, QStringLiteral(" "), {} },
        { QString::number(digitos), QStringLiteral("ZAPATA"), QStringLiteral("20-12345678-6"), {},
            QStringLiteral("Calle 1 "), QStringLiteral("123") },
    };
    for (size_t i = 0; i < rows.size(); ++i) {
        SCOPED_TRACE(i);
        // Here the number is not padded: the feedlot is "0", where the search shows "000".
        EXPECT_EQ(rows[i].nro, expected[i].nro);
        EXPECT_EQ(rows[i].razon, expected[i].razon);
        EXPECT_EQ(rows[i].cuit, expected[i].cuit);
        EXPECT_EQ(rows[i].iva, expected[i].iva);
        EXPECT_EQ(rows[i].domicilio, expected[i].domicilio);
        EXPECT_EQ(rows[i].telefono, expected[i].telefono);
    }
    // The rows are returned and also written to the table imprimir, one for each person.
    EXPECT_EQ(conn().scalar(QStringLiteral("select count(*) from imprimir")).toInt(), 6);
    ASSERT_EQ(avance.size(), 6u);
    // One call for each person, the last with done equal to total.
    EXPECT_EQ(avance.back(), std::make_pair(6, 6));
    // Printing again starts from an empty table.
    EXPECT_EQ(Preparar_Listado(conn()).size(), 6u);
    // Rows added to those of the first run would make 12.
    EXPECT_EQ(conn().scalar(QStringLiteral("select count(*) from imprimir")).toInt(), 6);

    EXPECT_EQ(Titulo_Listado(QStringLiteral("Feedlot La Velmora")),
        QStringLiteral("Listado de Personas - Feedlot La Velmora"));
    // The day has two digits, so 5 becomes "05", the month is written out in lower-case Spanish,
    // and the text ends in a space after the user's name.
    EXPECT_EQ(Pie_Listado(QDate(2024, 3, 5), QStringLiteral("Gomez, Ana")),
        QStringLiteral("Impreso el dia 05 de marzo del 2024 por el usuario: Gomez, Ana "));
    EXPECT_EQ(Pie_Listado(QDate(2024, 12, 31), QStringLiteral("x")),
        QStringLiteral("Impreso el dia 31 de diciembre del 2024 por el usuario: x "));
}
