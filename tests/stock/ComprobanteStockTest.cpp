// Stock vouchers without widgets: their numbers, the checks, the save with its purchase layers
// and prices, the load for modification and the archive's carried-over stock.
#include "stock/ComprobanteStock.h"
#include "stock/ConsultaStock.h"
#include "stock/NumerosStock.h"

#include "feeds/PrecioAlimento.h"

#include "core/db/Connection.h"
#include "support/SchemaFixture.h"
#include "support/SmallFeedlot.h"

#include <gtest/gtest.h>

#include <functional>

using namespace vf;
using namespace vf::stock;
using Tipo = vf::stock::TipoComprobante;
using Feedlot = vf::test::SmallFeedlot;

namespace {

// The steps below count days from this date. It falls after Feedlot::kDia, which the archive test
// shows to be 16 March 2024, so k10Mayo.addDays(-60) is 11 March and still lies before kDia.
const QDate k10Mayo(2024, 5, 10);

// One row of stock_compra: a purchase price waiting its turn. restante is how many kilos of older
// stock must still be consumed before precio becomes the feed's price, and stkFecha is the stock
// the layer was last brought up to date with.
struct Capa {
    qint64 idCompra;
    double stkFecha, restante, precio;
};
// Reads a feed's layers in the order they were recorded. The tests index the result by position,
// so the order by id is part of what they rely on.
std::vector<Capa> capas(db::Connection& c, qint64 feed)
{
    std::vector<Capa> v;
    for (const auto& r : c.query(QStringLiteral("select id_compra, STK_FECHA, restante, precio_uni from stock_compra "
                                                "where id_alim = ? order by id"),
                              { feed })
                             .rows())
        v.push_back({ r.at(0).toInt(), r.at(1).toDouble(), r.at(2).toDouble(), r.at(3).toDouble() });
    return v;
}

// Runs a query that yields a single number, in these tests a count(*), with its bound values in p.
int filas(db::Connection& c, const QString& sql, const QVariantList& p = {})
{
    return int(c.scalar(sql, p).toInt());
}

// Current stock of a feed. With fifo on, the stock check also works on the purchase layers, so the
// tests that expect layers to be used up call it that way before they read them with capas(). With
// the default it serves as a plain reading.
double stockDe(db::Connection& c, qint64 feed, bool fifo = false)
{
    StockRequest r;
    r.idAlimento = feed;
    return Comprobar_Stock(c, r, Feedlot::opcionesStock(fifo)).stock;
}

} // namespace

// The steps pile up in one feedlot, so their order matters: each expectation depends on the
// vouchers saved before it. The closing check drops the sequence filter, so the latest voucher is
// the purchase 0002-00000151, whose leading 2 gives 3.
TEST(NumerosStock, ProposalFollowsTheLatestVoucherOfItsSequence)
{
    // One voucher to save and the numbers proposed afterwards. A null numero saves nothing, which
    // lets the first step check the proposals before any voucher exists.
    struct Paso {
        const char* nombre;
        Tipo tipo;
        const char* numero;
        QDate fecha;
        const char* recuento; // proposed next, for counts and exits
        const char* produccion;
    };
    // The proposal is the number of the latest voucher by date, plus one, and counts and exits
    // share a sequence. After count 7 on 10 May comes 8, but exit 3 on 12 May brings it down to 4,
    // and count 90 dated 5 May does not move it.
    const std::vector<Paso> pasos = {
        { "nothing yet", Tipo::Compra, nullptr, {}, "00000001", "00000001" },
        { "a count numbered 7 on 10 May", Tipo::Recuento, "00000007", k10Mayo, "00000008", "00000001" },
        { "an exit numbered 3 on 12 May", Tipo::Egreso, "00000003", k10Mayo.addDays(2), "00000004", "00000001" },
        { "production has its own", Tipo::Produccion, "00000040", k10Mayo.addDays(5), "00000004", "00000041" },
        { "a purchase changes neither", Tipo::Compra, "0002-00000151", k10Mayo.addDays(9), "00000004", "00000041" },
        // By date, not by number: an older count numbered higher.
        { "an older count", Tipo::Recuento, "00000090", k10Mayo.addDays(-5), "00000004", "00000041" },
        // Two on the latest date: the one saved last.
        { "a count on 12 May too", Tipo::Recuento, "00000020", k10Mayo.addDays(2), "00000021", "00000041" },
        { "and another", Tipo::Egreso, "00000009", k10Mayo.addDays(2), "00000010", "00000041" },
    };
    Feedlot f;
    for (const Paso& p : pasos) {
        SCOPED_TRACE(p.nombre);
        if (p.numero)
            f.addComprobante({ p.tipo, QString::fromLatin1(p.numero), p.fecha, { { f.ids().maiz, 10, 1 } } });
        // Counts and exits are asked separately but must agree, since both read the same sequence.
        EXPECT_EQ(proponerNumero(f.conn(), Tipo::Recuento), QString::fromLatin1(p.recuento));
        EXPECT_EQ(proponerNumero(f.conn(), Tipo::Egreso), QString::fromLatin1(p.recuento));
        EXPECT_EQ(proponerNumero(f.conn(), Tipo::Produccion), QString::fromLatin1(p.produccion));
        // A purchase gets no proposal, whatever has been saved.
        EXPECT_EQ(proponerNumero(f.conn(), Tipo::Compra), QString());
    }
    // Without a sequence, every voucher: the purchase of 19 May, by its leading digits.
    EXPECT_EQ(Buscar_Numeros_Stock(f.conn(), false, false), QStringLiteral("3"));
}

// Normalising only rewrites the text; deciding that a number is missing is left to the check,
// which the second half of the test runs on an unsaved voucher.
TEST(NumerosStock, NormalisationAndTheMissingNumber)
{
    struct Caso {
        Tipo tipo;
        const char* escrito;
        const char* queda;
    };
    // Purchases have two parts, padded to four and eight digits with the input mask's underscores
    // dropped: 12__ becomes 0012 and 345_____ becomes 00000345. The other kinds have one part of
    // eight digits, padded on the left or cut to its last eight.
    const std::vector<Caso> casos = {
        { Tipo::Compra, "12__-345_____", "0012-00000345" },
        { Tipo::Compra, "____-________", "0000-00000000" },
        { Tipo::Compra, "", "0000-00000000" },
        { Tipo::Compra, "0001-00000010", "0001-00000010" },
        { Tipo::Recuento, "345", "00000345" },
        { Tipo::Produccion, "00000012", "00000012" },
        { Tipo::Egreso, "123456789", "23456789" }, // the last eight
        { Tipo::Egreso, "", "00000000" },
    };
    for (const Caso& k : casos)
        EXPECT_EQ(normalizarNumero(k.tipo, QString::fromLatin1(k.escrito)), QString::fromLatin1(k.queda)) << k.escrito;

    Feedlot f;
    // comprobante() only builds the voucher, while addComprobante() stores it. That difference is
    // what lets the count at the end of this test expect no header at all.
    Comprobante v = f.comprobante({ Tipo::Compra, QString(), Feedlot::kDia, { { f.ids().maiz, 10, 1 } } });
    for (const QString& n : { QStringLiteral("0000-00000000"), QStringLiteral("____-________") }) {
        v.numero = n;
        // The check names the field at fault as well as the message, so a caller can tell which
        // input the refusal is about.
        const Verificacion ver = Verificar_Comprobante(f.conn(), v);
        ASSERT_TRUE(ver.outcome.isRefused());
        EXPECT_EQ(ver.outcome.text(), QStringLiteral("Debe ingresar el Remito N°:"));
        EXPECT_EQ(ver.outcome.title(), QStringLiteral("Sin Remito N°:"));
        EXPECT_EQ(ver.campo, CampoComprobante::Numero);
    }
    // The title of the refusal depends on the kind: a purchase lacks its Remito, an exit its
    // operation number.
    v.tipo = Tipo::Egreso;
    v.numero = QStringLiteral("");
    EXPECT_EQ(Verificar_Comprobante(f.conn(), v).outcome.title(), QStringLiteral("Sin N° de Operacion:"));
    // The save repeats the check by itself, so a caller that skips Verificar_Comprobante still
    // cannot store a voucher without a number.
    EXPECT_FALSE(Grabar_Comprobante(f.conn(), v, Feedlot::opcionesStock(false)).isOk());
    EXPECT_EQ(filas(f.conn(), QStringLiteral("select count(*) from Movimientos_stock")), 0);
}

// A number is a duplicate only inside its own sequence. Purchases, productions, and counts
// together with exits are three separate ones, so the same digits may appear once in each.
TEST(NumerosStock, DuplicatesAreFoundWithinTheKindsSequence)
{
    Feedlot f;
    db::Connection& c = f.conn();
    // The id is kept because the check needs it later to leave this voucher out of the search.
    const qint64 compra = f.addComprobante(
        { Tipo::Compra, QStringLiteral("0001-00000010"), Feedlot::kDia, { { f.ids().maiz, 10, 1 } } });
    f.addComprobante({ Tipo::Recuento, QStringLiteral("00000004"), Feedlot::kDia, { { f.ids().maiz, 10, 1 } } });
    // The result is empty when the number is free; otherwise it holds the text and title to show.
    const auto e = Comprobar_Numeros_Stock(c, QStringLiteral("0001-00000010"), Tipo::Compra);
    ASSERT_TRUE(e);
    EXPECT_EQ(e->texto, QStringLiteral("Ya existe una compra con el mismo numero"));
    EXPECT_EQ(e->titulo, QStringLiteral("ya existe esta numeracion"));
    // The voucher being modified is no duplicate of itself; another kind's number is none.
    EXPECT_FALSE(Comprobar_Numeros_Stock(c, QStringLiteral("0001-00000010"), Tipo::Compra, compra));
    EXPECT_FALSE(Comprobar_Numeros_Stock(c, QStringLiteral("0001-00000010"), Tipo::Produccion));
    EXPECT_FALSE(Comprobar_Numeros_Stock(c, QStringLiteral("0001-0000001"), Tipo::Compra)); // exact
    // Exits check as counts.
    const auto r = Comprobar_Numeros_Stock(c, QStringLiteral("00000004"), Tipo::Egreso);
    ASSERT_TRUE(r);
    EXPECT_EQ(r->texto, QStringLiteral("Ya existe un recuento con el mismo numero"));
    // This production repeats the digits of the count above without clashing with it; only the
    // next check, made within production, finds it.
    f.addComprobante({ Tipo::Produccion, QStringLiteral("00000004"), Feedlot::kDia, { { f.ids().maiz, 10, 1 } } });
    EXPECT_EQ(Comprobar_Numeros_Stock(c, QStringLiteral("00000004"), Tipo::Produccion)->texto,
        QStringLiteral("Ya existe una produccion con el mismo numero"));
}

// Each refusal must happen before anything is written, so the test looks at the header table after
// every refused case as well as at the message.
TEST(GrabarComprobante, LinesAreCheckedBeforeTheTransaction)
{
    Feedlot f;
    db::Connection& c = f.conn();
    const QString maiz = QString::number(f.ids().maiz);
    // A line as typed: quantity, feed name, unit price, total and feed id, all text. Numbers use
    // the local format, with a dot for thousands and a comma for decimals, so 1.000,00 is one
    // thousand.
    const LineaComprobante buena { QStringLiteral("100,00"), QStringLiteral("Maiz"), QStringLiteral("10,00"),
        QStringLiteral("1.000,00"), maiz };
    const LineaComprobante vacia {};
    // A null texto marks a case that must be saved; its titulo is then not read.
    struct Caso {
        const char* nombre;
        std::vector<LineaComprobante> lineas;
        QString descripcion;
        const char* texto; // empty: saved
        const char* titulo;
    };
    const QString d = QStringLiteral("Compra de maiz");
    const std::vector<Caso> casos = {
        { "no line", {}, d, "Debe ingresar los detalles de la compra", "Sin Detalles" },
        { "only the new screen's empty line", { vacia, vacia }, d, "Debe ingresar los detalles de la compra",
            "Sin Detalles" },
        { "no description", { buena }, QString(), "Debe ingresar una descripcion por el ingreso",
            "Sin Descripcion de Ingreso" },
        { "a quantity that is no number",
            { buena, { QStringLiteral("cien"), QStringLiteral("Maiz"), QStringLiteral("1"), {}, maiz } }, d,
            "La cantidad de la línea 2 no es un número", "Detalle Incorrecto" },
        { "a price that is no number",
            { vacia, buena, { QStringLiteral("1"), QStringLiteral("Maiz"), QStringLiteral("1,2,3"), {}, maiz } }, d,
            "El precio unitario de la línea 3 no es un número", "Detalle Incorrecto" },
        { "a description that matched no feed",
            { { QStringLiteral("5"), QStringLiteral("Pasto"), QStringLiteral("1"), {}, {} } }, d,
            "Elija de la lista el alimento de la línea 1", "Detalle Incorrecto" },
        { "a feed deleted since", { { QStringLiteral("5"), QStringLiteral("Avena"), QStringLiteral("1"), {}, "999" } },
            d, "El alimento de la línea 1 (Avena) acaba de ser eliminado", "Detalle Incorrecto" },
        { "a quantity below 0", { { QStringLiteral("-5"), QStringLiteral("Maiz"), QStringLiteral("1"), {}, maiz } }, d,
            "La cantidad de la línea 1 (Maiz): -5 Kg está fuera de lo posible (de 0 a 10.000.000 Kg).\nLos límites "
            "se fijan en [Limites] de instalacion.ini.",
            "Detalle Incorrecto" },
        { "a quantity beyond the limit",
            { buena, { QStringLiteral("99.999.999"), QStringLiteral("Maiz"), QStringLiteral("1"), {}, maiz } }, d,
            "La cantidad de la línea 2 (Maiz): 99.999.999 Kg está fuera de lo posible (de 0 a 10.000.000 Kg).\nLos "
            "límites se fijan en [Limites] de instalacion.ini.",
            "Detalle Incorrecto" },
        { "empty lines are skipped", { vacia, buena, vacia }, d, nullptr, nullptr },
    };
    for (const Caso& k : casos) {
        SCOPED_TRACE(k.nombre);
        Comprobante v;
        v.numero = QStringLiteral("0001-00000001");
        v.descripcion = k.descripcion;
        v.fecha = Feedlot::kDia;
        v.lineas = k.lineas;
        const auto r = Grabar_Comprobante(c, v, Feedlot::opcionesStock(true));
        if (!k.texto) {
            ASSERT_TRUE(r.isOk());
            // Of the three lines given, the two empty ones leave no detail row.
            EXPECT_EQ(
                filas(c, QStringLiteral("select count(*) from detalle_Movimiento_stock where id = ?"), { r.value() }),
                1);
            continue;
        }
        ASSERT_TRUE(r.isRefused());
        EXPECT_EQ(r.outcome().text(), QString::fromUtf8(k.texto));
        EXPECT_EQ(r.outcome().title(), QString::fromUtf8(k.titulo));
        EXPECT_EQ(filas(c, QStringLiteral("select count(*) from Movimientos_stock")), 0);
    }
}

// The same count of 25,000,000 kg is checked three times, changing one thing at a time: the
// default limit of 10,000,000 refuses it, a limit of 50,000,000 accepts it, and the archive flag
// accepts it whatever the limit.
TEST(GrabarComprobante, TheLimitIsTheInstallationsAndAnArchiveAdjustmentIsNotTyped)
{
    Feedlot f;
    Comprobante v = f.comprobante(
        { Tipo::Recuento, QStringLiteral("00000001"), Feedlot::kDia, { { f.ids().maiz, 25'000'000, 0 } } });
    EXPECT_TRUE(Verificar_Comprobante(f.conn(), v).outcome.isRefused());
    v.limites.kgStockMaximo = 50'000'000;
    EXPECT_TRUE(Verificar_Comprobante(f.conn(), v).outcome.isOk());
    // The default limits come back first, so that the acceptance below can only be due to the
    // flag.
    v.limites = {};
    v.ajusteArchivado = true;
    EXPECT_TRUE(Verificar_Comprobante(f.conn(), v).outcome.isOk());
}

// The check reports shortages and saves nothing; the question built from them leaves the decision
// to the user, since an exit above the stock may still be saved.
TEST(StockInsuficiente, AnExitAboveItsFeedsStockIsFoundWithThatStock)
{
    Feedlot f;
    db::Connection& c = f.conn();
    const qint64 maiz = f.ids().maiz;
    f.addComprobante({ Tipo::Compra, QStringLiteral("0001-00000001"), Feedlot::kDia, { { maiz, 1000, 10 } } });
    // The stock is read back because it is not the 1000 kg just bought: the feedlot's own loads
    // have already taken Maiz below zero.
    const double antes = stockDe(c, maiz);
    ASSERT_GT(antes, 0);
    // Builds an exit without storing it, so the same stock can be tried against several
    // quantities.
    const auto egreso = [&](std::vector<std::pair<qint64, double>> lineas) {
        std::vector<Feedlot::LineaStock> l;
        for (const auto& [id, kg] : lineas)
            l.push_back({ id, kg, 0 });
        return f.comprobante({ Tipo::Egreso, QStringLiteral("00000001"), Feedlot::kDia, l });
    };
    // Taking out exactly what there is leaves zero and is no shortage; only a larger exit counts.
    EXPECT_TRUE(Stock_Insuficiente(c, egreso({ { maiz, antes } })).empty());
    // Two lines of one feed count together.
    const auto faltan = Stock_Insuficiente(c, egreso({ { maiz, antes / 2 }, { maiz, antes / 2 + 1 } }));
    ASSERT_EQ(faltan.size(), 1u);
    EXPECT_EQ(faltan[0].idAlimento, maiz);
    // The two lines, antes / 2 and antes / 2 + 1, are each below the stock. Only their sum, antes
    // + 1, goes over it, and that sum is what is reported.
    EXPECT_DOUBLE_EQ(faltan[0].egreso, antes + 1);
    EXPECT_DOUBLE_EQ(faltan[0].stock, antes);
    EXPECT_TRUE(preguntaStockInsuficiente(faltan).contains(QStringLiteral(": egreso ")));
    EXPECT_TRUE(preguntaStockInsuficiente(faltan).endsWith(QStringLiteral("¿Desea grabar el egreso de todos modos?")));
    // An incoming voucher takes nothing out.
    Comprobante compra = egreso({ { maiz, antes + 1 } });
    compra.tipo = Tipo::Compra;
    EXPECT_TRUE(Stock_Insuficiente(c, compra).empty());

    // A stored exit being modified gives its own kilos back first.
    const qint64 id
        = f.addComprobante({ Tipo::Egreso, QStringLiteral("00000002"), Feedlot::kDia, { { maiz, 30, 0 } } });
    Comprobante modificado = egreso({ { maiz, antes } });
    // The stored exit has brought the stock down to antes - 30, so a new exit of antes falls 30 kg
    // short. Treated as a change to that same voucher, it gets the 30 back and fits exactly.
    EXPECT_EQ(Stock_Insuficiente(c, modificado).size(), 1u);
    modificado.idModificar = id;
    EXPECT_TRUE(Stock_Insuficiente(c, modificado).empty());
}

// Each kind is written, checked column by column in the header, and read back, so that the flags
// stored by the save and the kind derived from them by the load stay in step.
TEST(GrabarComprobante, EachKindWritesItsFlagsTotalsAndLines)
{
    struct Caso {
        Tipo tipo;
        bool ingreso, egreso, compra, produccion, recuento;
    };
    // An exit carries the recuento flag too, as it belongs to the counts' sequence. What tells it
    // from a count is the pair ingreso and egreso, so neither flag can be dropped without the load
    // mixing the two up.
    const std::vector<Caso> casos = {
        { Tipo::Compra, true, false, true, false, false },
        { Tipo::Produccion, true, false, false, true, false },
        { Tipo::Recuento, true, false, false, false, true },
        { Tipo::Egreso, false, true, false, false, true },
    };
    for (const Caso& k : casos) {
        SCOPED_TRACE(int(k.tipo));
        // A new feedlot for each kind keeps the header table down to the one row that is read
        // without a where.
        Feedlot f;
        db::Connection& c = f.conn();
        const double antes = stockDe(c, f.ids().soja);
        // Two lines make the totals worth checking: 1234.5 + 100 is 1334.50 kg, and 1234.5 x 10 +
        // 100 x 2.25 is 12345 + 225 = 12570.
        const qint64 id = f.addComprobante({ k.tipo, QStringLiteral("00000001"), k10Mayo,
            { { f.ids().soja, 1234.5, 10 }, { f.ids().maiz, 100, 2.25 } } });
        // The checks below use column positions, with the five flags at 3 to 7, so the order of
        // this select must match the flags array.
        const db::Recordset h
            = c.query(QStringLiteral("select descripcion, N_operacion, Fecha, ingreso, egreso, compra, "
                                     "produccion, recuento, totkg, totpre from Movimientos_stock"));
        ASSERT_EQ(h.rowCount(), 1);
        EXPECT_EQ(h.at(0, 1).toString(), QStringLiteral("00000001"));
        EXPECT_EQ(h.at(0, 2).toDate(), k10Mayo);
        const bool flags[] = { k.ingreso, k.egreso, k.compra, k.produccion, k.recuento };
        for (int i = 0; i < 5; ++i)
            EXPECT_EQ(h.at(0, 3 + i).toBool(), flags[i]) << i;
        // The header keeps its totals as formatted text with the unit, not as numbers, so a change
        // of format changes the stored data.
        EXPECT_EQ(h.at(0, 8).toString(), QStringLiteral("1.334,50 Kg"));
        EXPECT_EQ(h.at(0, 9).toString(), QStringLiteral("$ 12.570,00"));
        // A count adds its typed quantity, an exit takes it away.
        EXPECT_DOUBLE_EQ(stockDe(c, f.ids().soja) - antes, k.ingreso ? 1234.5 : -1234.5);

        // Unlike the header's totals, the lines come back as numbers, in the order they were
        // entered.
        const auto g = Leer_Comprobante(c, id);
        ASSERT_TRUE(g);
        EXPECT_EQ(g->tipo, k.tipo);
        EXPECT_EQ(g->numero, QStringLiteral("00000001"));
        EXPECT_EQ(g->fecha, k10Mayo);
        ASSERT_EQ(g->lineas.size(), 2u);
        EXPECT_EQ(g->lineas[0].nombre, QStringLiteral("Soja"));
        EXPECT_EQ(g->lineas[0].idAlimento, f.ids().soja);
        EXPECT_DOUBLE_EQ(g->lineas[0].cantidad, 1234.5);
        EXPECT_DOUBLE_EQ(g->lineas[0].total, 12345);
        EXPECT_DOUBLE_EQ(g->lineas[1].precioUnitario, 2.25);
    }
    Feedlot f;
    // An unknown id gives no voucher rather than an empty one.
    EXPECT_FALSE(Leer_Comprobante(f.conn(), 77));
}

// A change may alter kind, number, date and lines at once, yet the id stays, and other vouchers
// must not be touched.
TEST(GrabarComprobante, AModificationRewritesTheVoucherInPlace)
{
    Feedlot f;
    db::Connection& c = f.conn();
    const qint64 soja = f.ids().soja, maiz = f.ids().maiz;
    // Soja starts with no stock, so this purchase sets its price at once and leaves no layer. Its
    // 800 kg are what make the later purchase of Soja leave layers.
    f.addComprobante({ Tipo::Compra, QStringLiteral("0001-00000001"), k10Mayo, { { soja, 800, 300 } }, true });
    const qint64 id = f.addComprobante(
        { Tipo::Produccion, QStringLiteral("00000005"), k10Mayo, { { soja, 100, 1 }, { maiz, 50, 1 } } });
    f.addComprobante({ Tipo::Recuento, QStringLiteral("00000001"), k10Mayo, { { maiz, 7, 1 } } }); // another

    // Everything differs from the stored production: another kind, number and day, and one line
    // instead of two, so any leftover of the old version shows up.
    auto v = f.comprobante({ Tipo::Recuento, QStringLiteral("00000006"), k10Mayo.addDays(1), { { soja, 30, 2 } } });
    v.idModificar = id;
    const auto r = Grabar_Comprobante(c, v, Feedlot::opcionesStock(true));
    ASSERT_TRUE(r.isOk());
    EXPECT_EQ(r.value(), id);
    const auto g = Leer_Comprobante(c, id);
    EXPECT_EQ(g->tipo, Tipo::Recuento);
    EXPECT_EQ(g->numero, QStringLiteral("00000006"));
    EXPECT_EQ(g->fecha, k10Mayo.addDays(1));
    ASSERT_EQ(g->lineas.size(), 1u);
    EXPECT_DOUBLE_EQ(g->lineas[0].cantidad, 30);
    EXPECT_EQ(filas(c, QStringLiteral("select count(*) from Movimientos_stock where produccion <> 0")), 0);
    // Three headers remain: the first purchase, the changed voucher and the other count. Each has
    // one line, so the detail count is also 3; a line of the old version left behind would make it
    // more.
    EXPECT_EQ(filas(c, QStringLiteral("select count(*) from Movimientos_stock")), 3);
    EXPECT_EQ(filas(c, QStringLiteral("select count(*) from detalle_Movimiento_stock")), 3);

    // A purchase's layers go with its lines and come again from the new ones.
    const qint64 compra = f.addComprobante(
        { Tipo::Compra, QStringLiteral("0001-00000002"), k10Mayo, { { soja, 500, 320 }, { soja, 200, 330 } }, true });
    // Layers are made per line, not per voucher: two lines of Soja at different prices give two.
    ASSERT_EQ(capas(c, soja).size(), 2u);
    f.addComprobante(
        { Tipo::Compra, QStringLiteral("0001-00000002"), k10Mayo, { { soja, 400, 340 } }, true, QString(), compra });
    const auto quedan = capas(c, soja);
    ASSERT_EQ(quedan.size(), 1u);
    EXPECT_EQ(quedan[0].idCompra, compra);
    EXPECT_DOUBLE_EQ(quedan[0].precio, 340);
    // The older stock is 800 from the first purchase plus 30 from the changed count. With the new
    // line of 400 the stock reaches 1230, the figure checked next.
    EXPECT_DOUBLE_EQ(quedan[0].restante, 830); // the stock before its line
    EXPECT_DOUBLE_EQ(quedan[0].stkFecha, 1230);

    // A voucher deleted meanwhile is not written again.
    c.execute(QStringLiteral("delete from Movimientos_stock where id = ?"), { compra });
    // Only the header was deleted, straight in the table. The save must notice that the id is gone
    // and refuse, instead of writing lines for a voucher that does not exist.
    v.idModificar = compra;
    EXPECT_TRUE(Grabar_Comprobante(c, v, Feedlot::opcionesStock(true)).isRefused());
}

// The first line succeeds and the second throws, so the test covers work already done inside the
// transaction that has to be undone.
TEST(GrabarComprobante, AFailingLineLeavesNothingOfTheVoucher)
{
    Feedlot f;
    db::Connection& c = f.conn();
    const qint64 soja = f.ids().soja;
    f.addComprobante({ Tipo::Compra, QStringLiteral("0001-00000001"), k10Mayo, { { soja, 800, 300 } }, true });
    StockOptions o = Feedlot::opcionesStock(true);
    // The price is saved through a hook, which lets the test make that one step fail while the
    // rest of the save runs as usual.
    o.hooks.guardarPrecio = [](db::Connection&, qint64, double, const QDate&) {
        throw AppError(11, QStringLiteral("Division por cero"));
    };
    // Soja leaves a layer (stock 800); Maiz, below zero, sets its price at once and fails.
    const auto v = f.comprobante({ Tipo::Compra, QStringLiteral("0001-00000002"), k10Mayo,
        { { soja, 100, 310 }, { f.ids().maiz, 100, 150 } }, true });
    const auto r = Grabar_Comprobante(c, v, o);
    // An error thrown halfway is a failure, not a refusal, and keeps its number for the caller.
    // The connection must also be out of the transaction, or later work on it would run inside the
    // abandoned one.
    ASSERT_TRUE(r.isFailed());
    EXPECT_EQ(r.outcome().error().number, 11);
    EXPECT_FALSE(c.inTransaction());
    EXPECT_EQ(filas(c, QStringLiteral("select count(*) from Movimientos_stock")), 1);
    EXPECT_EQ(filas(c, QStringLiteral("select count(*) from detalle_Movimiento_stock")), 1);
    // The layer that the Soja line had already made is rolled back with the header and the lines.
    EXPECT_TRUE(capas(c, soja).empty());
}

// A purchase line goes one of two ways when first-in-first-out is on: with no stock left its price
// applies at once, and with stock above zero it waits as a layer. The steps share one feedlot and
// build on each other's stock.
TEST(GrabarComprobante, PurchasesSetThePriceOrLeaveALayer)
{
    Feedlot f;
    db::Connection& c = f.conn();
    const qint64 soja = f.ids().soja, maiz = f.ids().maiz;
    const auto precio = [&](qint64 feed) { return feeds::Precio_Vigente(c, feed); };
    // First-in-first-out off: no layer, no price.
    f.addComprobante({ Tipo::Compra, QStringLiteral("0001-00000001"), k10Mayo, { { soja, 500, 320 } }, false });
    // 300 is the price Soja already had; the 320 just paid is not taken over.
    EXPECT_DOUBLE_EQ(precio(soja).precio, 300);
    EXPECT_TRUE(capas(c, soja).empty());

    // On, Maiz below zero: the price at once, dated the voucher's day, and the concentrate that
    // holds it recomputed (its dry matter follows Maiz's, changed by hand here).
    c.execute(QStringLiteral("update alimentos set ms = 0.5 where id = ?"), { maiz });
    f.addComprobante({ Tipo::Compra, QStringLiteral("0001-00000002"), k10Mayo, { { maiz, 1000, 155.5 } }, true });
    EXPECT_DOUBLE_EQ(precio(maiz).precio, 155.5);
    EXPECT_EQ(precio(maiz).fecha, k10Mayo);
    EXPECT_TRUE(capas(c, maiz).empty());
    // The concentrate is 75 parts Maiz, now at 0.5, and 25 parts at 0.86: (37.5 + 21.5) / 100 =
    // 0.59. The value only moves from its old one if saving the price also recomputes the feeds
    // that contain Maiz.
    EXPECT_NEAR(c.scalar(QStringLiteral("select ms from alimentos where id = ?"), { f.ids().balanceado }).toDouble(),
        (75 * 0.5 + 25 * 0.86) / 100, 1e-9);

    // Stock above zero: one layer at that stock, the price unchanged.
    f.addComprobante({ Tipo::Compra, QStringLiteral("0001-00000003"), k10Mayo, { { soja, 200, 330 } }, true });
    const auto l = capas(c, soja);
    ASSERT_EQ(l.size(), 1u);
    // The 500 kg bought while the option was off still count as older stock; the option governs
    // layers and prices, not kilos.
    EXPECT_DOUBLE_EQ(l[0].restante, 500);
    EXPECT_DOUBLE_EQ(l[0].precio, 330);
    EXPECT_DOUBLE_EQ(precio(soja).precio, 300);

    // Counts, exits, production and lines priced 0 make neither.
    const qint64 silo = f.ids().silo;
    // These lines carry a price of 50, so the 40 found below shows that it is the kind that keeps
    // them from setting it.
    for (Tipo t : { Tipo::Recuento, Tipo::Egreso, Tipo::Produccion })
        f.addComprobante({ t, QStringLiteral("00000001"), k10Mayo, { { silo, 100, 50 } }, true });
    f.addComprobante({ Tipo::Compra, QStringLiteral("0001-00000004"), k10Mayo, { { silo, 100, 0 } }, true });
    EXPECT_DOUBLE_EQ(precio(silo).precio, 40);
    EXPECT_TRUE(capas(c, silo).empty());
}

// An older layer L2 (100 kg of older stock before its price 320) and a later purchase.
struct TresCompras {
    // P1 meets no stock, so 300 becomes the price with no layer. P2 finds 100 kg and waits for
    // them; P3 finds 100 + 500 and waits for 600.
    TresCompras()
    {
        p1 = f.addComprobante({ Tipo::Compra, QStringLiteral("0001-00000001"), k10Mayo, { { soja, 100, 300 } }, true });
        p2 = f.addComprobante({ Tipo::Compra, QStringLiteral("0001-00000002"), k10Mayo, { { soja, 500, 320 } }, true });
        p3 = f.addComprobante({ Tipo::Compra, QStringLiteral("0001-00000003"), k10Mayo, { { soja, 400, 350 } }, true });
    }
    // Declared before soja, which reads its ids while being initialised; swapping the two would
    // use the feedlot before it exists.
    Feedlot f;
    const qint64 soja = f.ids().soja;
    qint64 p1 = 0, p2 = 0, p3 = 0;
};
// The setup is a plain struct so that the table test further down can also create it anew for each
// case, without a fixture.
class CapasDeCompra : public ::testing::Test, protected TresCompras { };

TEST_F(CapasDeCompra, ConsumptionAfterAPurchaseUsesUpTheOlderLayer)
{
    db::Connection& c = f.conn();
    auto l = capas(c, soja);
    ASSERT_EQ(l.size(), 2u);
    // Both layers show 1000, the stock after P3: a later purchase brings the older layers up to
    // date too, while their remaining kilos stay as they were.
    EXPECT_DOUBLE_EQ(l[0].stkFecha, 1000);
    EXPECT_DOUBLE_EQ(l[0].restante, 100);
    EXPECT_DOUBLE_EQ(l[1].stkFecha, 1000);
    EXPECT_DOUBLE_EQ(l[1].restante, 600);
    // 150 kg loaded, less than the last purchase: the older layer's 100 kg are used.
    f.addLectura({ .id = 2001, .viaje = f.ids().viajeManana, .cargas = { { soja, 150, 150 } } });
    EXPECT_DOUBLE_EQ(stockDe(c, soja, true), 850);
    l = capas(c, soja);
    ASSERT_EQ(l.size(), 1u);
    // The 150 kg are taken from every layer's wait: 100 - 150 is below zero, so P2's layer goes
    // and its price applies, and P3's goes from 600 to 450.
    EXPECT_DOUBLE_EQ(l[0].restante, 450);
    EXPECT_DOUBLE_EQ(feeds::Precio_Vigente(c, soja).precio, 320);
    EXPECT_EQ(feeds::Precio_Vigente(c, soja).fecha, Feedlot::kDia);
}

// A smaller purchase lowers the stock just as consumption does, but nothing was eaten, so no layer
// may advance and no price may change.
TEST_F(CapasDeCompra, LoweringAPurchaseUsesUpNothing)
{
    db::Connection& c = f.conn();
    // P3 goes from 400 to 100 kg, so the stock falls from 1000 to 700. If those 300 kg were taken
    // for consumption, P2's layer with its 100 would vanish and 320 would wrongly apply.
    f.addComprobante({ Tipo::Compra, QStringLiteral("0001-00000003"), k10Mayo, { { soja, 100, 350 } }, true, {}, p3 });
    EXPECT_DOUBLE_EQ(stockDe(c, soja, true), 700);
    const auto l = capas(c, soja);
    ASSERT_EQ(l.size(), 2u);
    EXPECT_DOUBLE_EQ(l[0].restante, 100);
    EXPECT_DOUBLE_EQ(l[0].stkFecha, 700);
    EXPECT_EQ(l[1].idCompra, p3);
    EXPECT_DOUBLE_EQ(l[1].restante, 600);
    EXPECT_DOUBLE_EQ(feeds::Precio_Vigente(c, soja).precio, 300);
    // An exit still uses layers up.
    f.addComprobante({ Tipo::Egreso, QStringLiteral("00000001"), k10Mayo, { { soja, 120, 0 } }, true });
    // The exit of 120 kg leaves 580 and covers the 100 that P2's layer was waiting for, so this
    // time the price does move to 320.
    EXPECT_DOUBLE_EQ(stockDe(c, soja, true), 580);
    EXPECT_EQ(capas(c, soja).size(), 1u);
    EXPECT_DOUBLE_EQ(feeds::Precio_Vigente(c, soja).precio, 320);
}

// A change to an older purchase leaves every layer as the purchases that remain would have made
// it: its own layer keeps its place and remaining kilos, and the layers recorded after it gain or
// lose its kilos as older stock. P1 (100 at 300) set the price at once; L2 (P2, 500 at 320) waits
// for 100 older kilos, L3 (P3, 400 at 350) for 600.
TEST(CapasDeCompraAnterior, AChangeLeavesTheLayersAsTheRemainingPurchasesMakeThem)
{
    // Hides the Capa declared at the top of the file. It names a purchase by its position, because
    // the real ids are not known until each case has built its own three purchases.
    struct Capa {
        int compra; // 1, 2 or 3
        double restante, precio;
    };
    struct Caso {
        const char* nombre;
        std::function<void(TresCompras&)> cambio;
        double stock;
        std::vector<Capa> capas;
        double precio; // the feed's
    };
    // Saves over an existing purchase with new kilos and price. The number changes as well, which
    // must make no difference to the layers.
    const auto modificar = [](TresCompras& t, qint64 id, double kg, double precio) {
        t.f.addComprobante(
            { Tipo::Compra, QStringLiteral("0001-00000009"), k10Mayo, { { t.soja, kg, precio } }, true, {}, id });
    };
    // Finds the row of a purchase's line, which is enough because each of the three has just one.
    const auto linea = [](TresCompras& t, qint64 id) {
        return t.f.conn()
            .scalar(QStringLiteral("select rowid from detalle_Movimiento_stock where id = ?"), { id })
            .toInt();
    };
    // Starting from 1000 kg, with P2 waiting for 100 and P3 for 600: lowering P2 by 300 gives a
    // stock of 700 and P3 waits for 300, raising it by 300 gives 1300 and 900, and removing it
    // gives 500 and 100. P2's own wait stays at 100, since it depends only on P1. An ASSERT inside
    // these functions ends just the function, and the checks in the loop still run.
    const Caso casos[] = {
        { "lowering P2", [&](TresCompras& t) { modificar(t, t.p2, 200, 320); }, 700,
            { { 2, 100, 320 }, { 3, 300, 350 } }, 300 },
        { "raising P2", [&](TresCompras& t) { modificar(t, t.p2, 800, 320); }, 1300,
            { { 2, 100, 320 }, { 3, 900, 350 } }, 300 },
        { "repricing P2", [&](TresCompras& t) { modificar(t, t.p2, 500, 330); }, 1000,
            { { 2, 100, 330 }, { 3, 600, 350 } }, 300 },
        { "deleting P2", [](TresCompras& t) { ASSERT_TRUE(Eliminar_Comprobante(t.f.conn(), t.p2).isOk()); }, 500,
            { { 3, 100, 350 } }, 300 },
        { "deleting P2's line",
            [&](TresCompras& t) { ASSERT_TRUE(Eliminar_Linea_Comprobante(t.f.conn(), t.p2, linea(t, t.p2)).isOk()); },
            500, { { 3, 100, 350 } }, 300 },
        // With P1 gone nothing was older than P2: L2 is used up and its price applies.
        { "deleting P1", [](TresCompras& t) { ASSERT_TRUE(Eliminar_Comprobante(t.f.conn(), t.p1).isOk()); }, 900,
            { { 3, 500, 350 } }, 320 },
        // P1's price is still the feed's: the correction replaces it, and P1 gets no layer.
        { "repricing P1", [&](TresCompras& t) { modificar(t, t.p1, 100, 310); }, 1000,
            { { 2, 100, 320 }, { 3, 600, 350 } }, 310 },
    };
    for (const Caso& k : casos) {
        SCOPED_TRACE(k.nombre);
        TresCompras t;
        db::Connection& c = t.f.conn();
        k.cambio(t);
        EXPECT_DOUBLE_EQ(stockDe(c, t.soja, true), k.stock);
        // The zero in front makes the indexes match the 1, 2 and 3 used in the table.
        const qint64 compras[] = { 0, t.p1, t.p2, t.p3 };
        const auto l = capas(c, t.soja);
        ASSERT_EQ(l.size(), k.capas.size());
        for (std::size_t i = 0; i < l.size(); ++i) {
            EXPECT_EQ(l[i].idCompra, compras[k.capas[i].compra]) << i;
            EXPECT_DOUBLE_EQ(l[i].restante, k.capas[i].restante) << i;
            EXPECT_DOUBLE_EQ(l[i].precio, k.capas[i].precio) << i;
            // Whatever the change, every remaining layer must be left at the present stock;
            // otherwise the next comparison would take the difference for consumption or for new
            // stock.
            EXPECT_DOUBLE_EQ(l[i].stkFecha, k.stock) << i;
        }
        EXPECT_DOUBLE_EQ(feeds::Precio_Vigente(c, t.soja).precio, k.precio);
    }
}

// The archive replaces past movements by one count that holds each feed's stock at the chosen
// date, negative ones included, and must not disturb prices or layers.
TEST(AjusteArchivado, CarriesEveryStockOverAsOneCount)
{
    Feedlot f;
    db::Connection& c = f.conn();
    // Puts 7 in the counts' sequence, so the adjustment must get 00000008. Dated 11 March, it
    // falls before the archive date, and its 1 kg is part of the Maiz carried over.
    f.addComprobante({ Tipo::Recuento, QStringLiteral("00000007"), k10Mayo.addDays(-60), { { f.ids().maiz, 1, 0 } } });
    f.addComprobante(
        { Tipo::Compra, QStringLiteral("0001-00000001"), Feedlot::kDia, { { f.ids().soja, 1234.4, 300 } } });
    // Bought one day after the archive date, so these 5000 kg must not appear in Soja's line.
    f.addComprobante({ Tipo::Compra, QStringLiteral("0001-00000002"), Feedlot::kDia.addDays(1),
        { { f.ids().soja, 5000, 300 } } }); // after the archive date
    const int antes = filas(c, QStringLiteral("select count(*) from stock_compra"));
    const auto r = Registrar_Ajuste_Archivado(c, Feedlot::kDia, Feedlot::opcionesStock(true));
    ASSERT_TRUE(r.isOk());
    const auto g = Leer_Comprobante(c, r.value());
    ASSERT_TRUE(g);
    EXPECT_EQ(g->tipo, Tipo::Recuento);
    EXPECT_EQ(g->descripcion, QStringLiteral("Ajuste por Backup al 16/03/2024"));
    EXPECT_EQ(g->fecha, QDate(2024, 3, 16));
    EXPECT_EQ(g->numero, QStringLiteral("00000008"));
    // Feeds and the concentrate by description, the day's loads counted, Soja's 1234.4 whole.
    const std::vector<std::pair<QString, double>> esperadas
        = { { QStringLiteral("Agua"), -430 }, { QStringLiteral("Balanceado"), -565 }, { QStringLiteral("Maiz"), -564 },
              { QStringLiteral("Silo"), -1130 }, { QStringLiteral("Soja"), 1234 } };
    // No more and no fewer lines than these: the exact size also catches a feed listed twice or
    // one left out.
    ASSERT_EQ(g->lineas.size(), esperadas.size());
    for (size_t i = 0; i < esperadas.size(); ++i) {
        EXPECT_EQ(g->lineas[i].nombre, esperadas[i].first);
        EXPECT_DOUBLE_EQ(g->lineas[i].cantidad, esperadas[i].second);
        EXPECT_DOUBLE_EQ(g->lineas[i].precioUnitario, 0);
        EXPECT_DOUBLE_EQ(g->lineas[i].total, 0);
    }
    // The signed sum of the lines: 1234 - 430 - 565 - 564 - 1130 = -1455.
    EXPECT_EQ(c.scalar(QStringLiteral("select totkg from Movimientos_stock where id = ?"), { r.value() }).toString(),
        QStringLiteral("-1.455,00 Kg"));
    EXPECT_EQ(filas(c, QStringLiteral("select count(*) from stock_compra")), antes);

    // Nothing when no feed has stock.
    auto vacia = test::currentSchemaDb();
    // Having nothing to carry over is a success with id 0, so a caller must not take that value
    // for a voucher to load.
    const auto nada = Registrar_Ajuste_Archivado(vacia->conn(), Feedlot::kDia, Feedlot::opcionesStock(true));
    ASSERT_TRUE(nada.isOk());
    EXPECT_EQ(nada.value(), 0);
    EXPECT_EQ(filas(vacia->conn(), QStringLiteral("select count(*) from Movimientos_stock")), 0);
}
