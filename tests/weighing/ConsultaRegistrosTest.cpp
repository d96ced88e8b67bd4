// The movement query: each kind's rows, the filters, and the pen-change origins.
#include "weighing/ConsultaRegistros.h"

#include "RegistrosFixture.h"

using namespace vf;
using namespace vf::weighing;

namespace {

using Consulta = test::Registros;

TEST_F(Consulta, EveryKindHasItsTopRowAndChildren)
{
    const auto v = consultarRegistros(c(), todo());
    // `hijos` counts the header row too, so 2 means a header and one line. An empty `etiqueta`
    // skips the check of the note line.
    const struct {
        const char* tipo;
        qint64 id;
        int hijos;
        QString col1Primero;
        QString etiqueta; // column 10 of the first note line
    } casos[] = {
        { "Remito Compra", compra, 4, QStringLiteral("PROVEEDOR"), QStringLiteral("Compra:") },
        { "Remito Venta", venta, 4, QStringLiteral("CLIENTE"), QStringLiteral("Venta:") },
        { "Muerte", muerte, 2, QStringLiteral("N° TROPA"), QStringLiteral("Muerte:") },
        { "Cambio Corral", cambio, 2, QStringLiteral("N° TROPA"), {} },
        { "Liquidación Compra", liquidacion, 2, QStringLiteral("N° REMITO"), {} },
        { "Pesada", pesada, 2, QStringLiteral("N° TROPA"), {} },
        { "Recategorizacion", recat, 0, {}, {} },
    };
    for (const auto& k : casos) {
        SCOPED_TRACE(k.tipo);
        // The names contain accented letters, as in "Liquidación Compra", so they are decoded as
        // UTF-8 before the comparison.
        const auto rows = deTipo(v, QString::fromUtf8(k.tipo));
        ASSERT_EQ(rows.size(), 1u);
        const Movimiento& m = *rows[0];
        EXPECT_EQ(m.id(), k.id);
        // Must be an ASSERT: the checks below index the first and the last child, which a wrong
        // count could leave missing.
        ASSERT_EQ(int(m.hijos.size()), k.hijos);
        if (k.hijos > 0) {
            EXPECT_EQ(m.hijos[0].col[1], k.col1Primero);
            EXPECT_TRUE(m.hijos[0].encabezado);
        }
        if (!k.etiqueta.isEmpty()) {
            // The note line is the last child, and its column 10 joins the label to the line
            // number of the movement.
            EXPECT_EQ(m.hijos.back().col[10], k.etiqueta + QString::number(lineaDe(k.id)));
        }
    }
    // Treatments stay out of the table because it expects exactly one row of each kind.
    EXPECT_EQ(deTipo(v, QStringLiteral("Trat. Sanitario")).size(), 5u);
    // Dates may repeat but never go back: the rows of all kinds come in one list by date.
    for (size_t i = 1; i < v.size(); ++i)
        EXPECT_LE(v[i - 1].fecha(), v[i].fecha());

    const Movimiento& comp = *deTipo(v, QStringLiteral("Remito Compra"))[0];
    EXPECT_EQ(comp.col[3].toString(), QStringLiteral("0001-00000010"));
    EXPECT_EQ(comp.col[5].toString(), QStringLiteral("Liquidado"));
    EXPECT_EQ(comp.hijos[3].col[2], QStringLiteral("Corral 4"));
    EXPECT_EQ(comp.hijos[3].col[6], QStringLiteral("250"));
    EXPECT_EQ(deTipo(v, QStringLiteral("Remito Venta"))[0]->col[5].toString(), QStringLiteral("No Liquidado"));
    EXPECT_EQ(deTipo(v, QStringLiteral("Muerte"))[0]->col[3].toString(), QStringLiteral("2"));
    const Movimiento& cc = *deTipo(v, QStringLiteral("Cambio Corral"))[0];
    EXPECT_EQ(cc.hijos[1].col[2], QStringLiteral("Corral 2")); // origin from its own exit note
    EXPECT_EQ(cc.hijos[1].col[3], QStringLiteral("Corral 4"));
    const Movimiento& rc = *deTipo(v, QStringLiteral("Recategorizacion"))[0];
    EXPECT_EQ(rc.col[4].toString(), QStringLiteral("30 Cabezas"));
    EXPECT_EQ(rc.col[5].toString(), QStringLiteral("<- Novillo"));
}

TEST_F(Consulta, DeletedNoteDeathWithoutLinesAndUnmatchedOrigin)
{
    // A death that lost its lines must still be listed, with a count of 0 in column 3.
    c().execute(QStringLiteral("delete from Detalle_Rem_Carne where Id_Mov = ?"), { muerte });
    // The exit line no longer matches the entry line's heads.
    c().execute(QStringLiteral("update Detalle_Rem_Carne set Cabezas = 4 where Id_Mov = ?"), { cambio - 1 });
    // Points the settlement at a delivery note that does not exist; its line must stay and say
    // "Eliminado" where the note's number would be.
    c().execute(QStringLiteral("update Detalle_liq set Id_Rem = 99999 where ID_Liq = ?"), { liquidacion });
    const auto v = consultarRegistros(c(), todo());
    EXPECT_EQ(deTipo(v, QStringLiteral("Muerte"))[0]->col[3].toString(), QStringLiteral("0"));
    // The origin is found by matching the exit line, in the movement just before this one, on its
    // heads. With no match the pen shown is "Espera" and no longer Corral 2.
    EXPECT_EQ(deTipo(v, QStringLiteral("Cambio Corral"))[0]->hijos[1].col[2], QStringLiteral("Espera"));
    EXPECT_EQ(deTipo(v, QStringLiteral("Liquidación Compra"))[0]->hijos[1].col[1], QStringLiteral("Eliminado"));
}

TEST_F(Consulta, Filters)
{
    // A default filter asks for no kind of movement, so it returns nothing instead of everything.
    FiltroRegistros nada;
    EXPECT_TRUE(consultarRegistros(c(), nada).empty());
    FiltroRegistros marcoApagado = nada;
    // Three kinds are ticked, but the frame around them is still off, and that alone keeps them
    // out.
    marcoApagado.remitosCompra = marcoApagado.remitosVenta = marcoApagado.muertes = true;
    EXPECT_TRUE(consultarRegistros(c(), marcoApagado).empty());

    // Pen 4 narrows the notes; unticked batches hide the pen changes, ticked ones show them.
    FiltroRegistros p = todo();
    p.idCorral = QStringLiteral("4");
    auto v = consultarRegistros(c(), p);
    EXPECT_EQ(deTipo(v, QStringLiteral("Remito Compra")).size(), 1u);
    EXPECT_TRUE(deTipo(v, QStringLiteral("Remito Venta")).empty());
    // The change did move animals into pen 4, so it is the lack of ticked batches that hides it
    // here.
    EXPECT_TRUE(deTipo(v, QStringLiteral("Cambio Corral")).empty());
    p.tropasMarcadas = { QStringLiteral("T-103") };
    EXPECT_EQ(deTipo(consultarRegistros(c(), p), QStringLiteral("Cambio Corral")).size(), 1u);

    // Both end days count.
    FiltroRegistros d = todo();
    // The two dates count once this switch is on; setting them alone is not enough.
    d.entreFechas = true;
    d.desde = kDia.addDays(-5);
    d.hasta = kDia.addDays(-3);
    v = consultarRegistros(c(), d);
    EXPECT_EQ(deTipo(v, QStringLiteral("Remito Compra")).size(), 1u);
    EXPECT_EQ(deTipo(v, QStringLiteral("Remito Venta")).size(), 1u);
    EXPECT_TRUE(deTipo(v, QStringLiteral("Muerte")).empty());

    // A supplier narrows the purchase notes and settlements; without one the guide is ignored.
    FiltroRegistros s = todo();
    s.proveedor = f.ids().laPaz;
    v = consultarRegistros(c(), s);
    EXPECT_TRUE(deTipo(v, QStringLiteral("Remito Compra")).empty());
    // The settlement follows its supplier: gone with this one, back with haciendaSur below.
    EXPECT_TRUE(deTipo(v, QStringLiteral("Liquidación Compra")).empty());
    s.proveedor = f.ids().haciendaSur;
    EXPECT_EQ(deTipo(consultarRegistros(c(), s), QStringLiteral("Liquidación Compra")).size(), 1u);
    FiltroRegistros g = todo();
    g.guia = QStringLiteral("no-existe");
    v = consultarRegistros(c(), g);
    // Without a supplier the unknown guide does not touch the settlement, while the purchase note
    // is still filtered by it and disappears.
    EXPECT_EQ(deTipo(v, QStringLiteral("Liquidación Compra")).size(), 1u);
    EXPECT_TRUE(deTipo(v, QStringLiteral("Remito Compra")).empty());

    // Tropa T-101: its sale, and the treatments that reached it.
    FiltroRegistros t = todo();
    t.tropa = QStringLiteral("T-101");
    v = consultarRegistros(c(), t);
    EXPECT_EQ(deTipo(v, QStringLiteral("Remito Venta")).size(), 1u);
    EXPECT_TRUE(deTipo(v, QStringLiteral("Remito Compra")).empty());
    // Two of the five treatments reached the batch; the others drop out.
    EXPECT_EQ(deTipo(v, QStringLiteral("Trat. Sanitario")).size(), 2u);
}

} // namespace
