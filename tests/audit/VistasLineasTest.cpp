/*
 * Checks the line-by-line load, discharge and batch views, which fill a grid with one row per
 * load, per discharge, or per batch within a discharge. Each test runs a loader on the sample
 * week's database with a filter, then compares cell texts, values, icons, child rows and footers
 * with the expected results. Cells are looked up by item number, which can differ from the place
 * where the column is shown. Several tests load the same grid more than once, so their exact row
 * comparisons also check that a load replaces the earlier rows. The last test reads the lists of
 * filter choices.
 */
#include "audit/CargarDescargas.h"
#include "audit/GraficoComparativo.h"

#include "SemanaLineas.h"

#include "core/grid/GridModel.h"

#include <gtest/gtest.h>

using namespace vf;
using namespace vf::audit;
using vf::grid::GridModel;
using vf::grid::Record;
using vf::test::filtrosSemana;
using vf::test::SemanaLineas;
using vf::test::SmallFeedlot;

namespace {

// Returns the first row, from the top, whose text matches exactly, so a pen that several trips
// visited needs a search by trip as well. The grid keeps ownership: do not hold the pointer across
// another load into the same grid.
const Record* linea(const GridModel& g, int item, const QString& texto)
{
    for (const auto& r : g.records()) {
        if (r->text(item) == texto)
            return r.get();
    }
    return nullptr;
}

// Keeps the grid's row order and its duplicates, so comparing the result checks filtering, sorting
// and row count in one go.
std::vector<QString> columna(const GridModel& g, int item)
{
    std::vector<QString> out;
    for (const auto& r : g.records())
        out.push_back(r->text(item));
    return out;
}

QString pie(const GridModel& g, int item)
{
    return g.column(item)->footerText();
}

// A missing cell and a cell without buttons both give 0. The tests expect icons other than 0, so a
// missing button fails the comparison instead of crashing the test.
int boton(const Record* r, int item)
{
    const grid::Cell* c = r->cellAt(item);
    return c && !c->buttons().empty() ? c->buttons()[0].icon : 0;
}

} // namespace

class LineViews : public ::testing::Test {
protected:
    // Google Test builds a new fixture for each test, so a reading that one test adds is not seen
    // by the next.
    SemanaLineas w;
    GridModel g;
};

TEST_F(LineViews, LoadViewCells)
{
    const CargaLineas r = Cargas(w.f.conn(), g, filtrosSemana());
    ASSERT_TRUE(r.outcome.isOk());
    EXPECT_EQ(g.columnCount(), 15);
    // columnAt takes the place on screen, column takes the item number. The points column is shown
    // at place 10 although its item number is higher, so the two must not be swapped.
    EXPECT_EQ(g.columnAt(10)->item(), int(CPuntos)); // right after "Diferencia %"
    EXPECT_FALSE(g.column(CIdMod)->isVisible());
    EXPECT_FALSE(g.column(CRigurosidad)->isVisible());
    // Ordered by date, trip and time: 2003, 2001, 2002, then the day's two trips (4 loads each).
    EXPECT_EQ(r.lineas, 1 + 2 + 2 + 8);
    // The highest trip number comes first because the date, 12/03, is compared before the trip.
    EXPECT_EQ(g.record(0)->value(CIdViaje).toLongLong(), 2003);

    const Record* soja = g.record(0);
    // Indexed by item number, not by place on screen. A null entry leaves that item's text
    // unchecked. The score follows from the percentage: 210 against 200 is 5 % off, which takes
    // half a point from 10 and gives 9,5; with rigour 10 it stays as it is.
    const char* const celdas[] = { "2003", "12/03/2024", "06:00:00", "Engorde", "Soja", "205", "200", "210", "10",
        "5,00", "Ana, Gomez", nullptr, "X", "9,5", "10" };
    for (int i = 0; i < CColumnas; ++i) {
        SCOPED_TRACE(i);
        if (celdas[i]) {
            EXPECT_EQ(soja->text(i), QString::fromUtf8(celdas[i]));
        }
    }
    EXPECT_GT(soja->value(CIdMod).toLongLong(), 0);
    // The number behind the cell is checked apart from its text, since the two are stored
    // separately.
    EXPECT_EQ(soja->value(CDiferencia).toDouble(), 10.0);
    EXPECT_EQ(boton(soja, CEstado), 14);
    EXPECT_EQ(soja->cellAt(CIdViaje)->icon(), int(Bien));

    struct Caso {
        qint64 viaje;
        const char* alimento;
        const char* prescripto;
        const char* pct;
        const char* puntos;
        double rigor;
        int banda, estado;
    };
    // The score depends on the rigour as well as on the percentage. Silo's 1,77 % takes 0,177 from
    // 10 and shows 9,8. The two Maiz rows show the same 0,00 % but opposite scores: in 2001 there
    // is no suggested value to compare with, in 2002 the load matched it.
    const Caso casos[] = {
        // Nothing suggested: 0,00 here (the trip view shows 100), and the zero reference's score.
        { 2001, "Maiz", "", "0,00", "0,0", 5, Mal, 10 },
        // Silo's rigour 10: 1,77 % off.
        { 2001, "Silo", "", "1,77", "9,8", 10, Bien, 10 },
        { 2002, "Maiz", "", "0,00", "10,0", 5, Bien, 12 },
    };
    for (const Caso& e : casos) {
        SCOPED_TRACE(e.alimento);
        const Record* l = nullptr;
        // Trip and feed are both needed to find the row: Maiz appears in four trips, and 2001 has
        // two loads.
        for (const auto& rec : g.records()) {
            if (rec->value(CIdViaje).toLongLong() == e.viaje && rec->text(CAlimento) == QString::fromUtf8(e.alimento))
                l = rec.get();
        }
        ASSERT_TRUE(l);
        EXPECT_EQ(l->text(CKgPrescriptos), QString::fromUtf8(e.prescripto));
        EXPECT_EQ(l->text(CDiferenciaPorc), QString::fromUtf8(e.pct));
        EXPECT_EQ(l->text(CPuntos), QString::fromUtf8(e.puntos));
        EXPECT_EQ(l->value(CRigurosidad).toDouble(), e.rigor);
        EXPECT_EQ(l->cellAt(CIdViaje)->icon(), e.banda);
        EXPECT_EQ(boton(l, CEstado), e.estado);
    }
    // Only the one prescribed value is summed.
    EXPECT_EQ(pie(g, CKgPrescriptos), QStringLiteral("205"));
}

TEST_F(LineViews, LoadViewFiltersAndEmptyRange)
{
    struct Caso {
        const char* nombre;
        FiltrosAuditoria f;
        std::vector<QString> viajes;
    };
    FiltrosAuditoria turno = filtrosSemana();
    turno.turno = QStringLiteral("1"); // only 2001 has a prescribed turn; 2002 is turn 99
    FiltrosAuditoria escenario = filtrosSemana();
    escenario.escenario = QStringLiteral("General");
    FiltrosAuditoria alimento = filtrosSemana();
    alimento.alimento = QStringLiteral("Maiz");
    FiltrosAuditoria apostrofe = filtrosSemana();
    // The quote must reach the query as plain data: the load has to succeed and find nothing, not
    // fail on broken syntax.
    apostrofe.alimento = QStringLiteral("Ma'iz");
    FiltrosAuditoria operario = filtrosSemana();
    // One of 2002's two loads comes back, so this filter works on the single line and not on the
    // whole trip.
    operario.operario = SemanaLineas::kDesconocido;
    const Caso casos[] = {
        { "turn", turno, { "2001", "2001" } },
        { "scenario", escenario, { "2001", "2001" } },
        { "feed", alimento, { "2001", "2002", "1001", "1002" } },
        { "apostrophe", apostrofe, {} },
        { "operator", operario, { "2002" } },
    };
    for (const Caso& c : casos) {
        SCOPED_TRACE(c.nombre);
        // The grid still holds the previous case's rows here; the exact comparison below fails if
        // the loader adds to them instead of replacing them.
        ASSERT_TRUE(Cargas(w.f.conn(), g, c.f).outcome.isOk());
        EXPECT_EQ(columna(g, CIdViaje), c.viajes);
    }

    FiltrosAuditoria vacio;
    // A range with no readings is a success with no rows. The footers must still print a zero in
    // their own format, and the percentage must not divide by the suggested total of 0.
    vacio.desde = vacio.hasta = SmallFeedlot::kDia.addDays(-30);
    ASSERT_TRUE(Cargas(w.f.conn(), g, vacio).outcome.isOk());
    EXPECT_EQ(g.recordCount(), 0);
    for (int item : { CKgPrescriptos, CKgSugeridos, CKgReales, CDiferencia })
        EXPECT_EQ(pie(g, item), QStringLiteral("0"));
    EXPECT_EQ(pie(g, CDiferenciaPorc), QStringLiteral("0,00"));
}

TEST_F(LineViews, DischargeViewCellsAndBreakdown)
{
    const CargaLineas r = DesCargas(w.f.conn(), g, filtrosSemana());
    ASSERT_TRUE(r.outcome.isOk());
    EXPECT_EQ(g.columnCount(), 18);
    // Points are item 17, the last of the 18, but shown at place 13. The batch rows below read
    // them through the item number.
    EXPECT_EQ(g.columnAt(13)->item(), int(DPuntos));
    EXPECT_FALSE(g.column(DCorralOculto)->isVisible());
    EXPECT_FALSE(g.column(DIdMod)->isVisible());

    const Record* d = linea(g, DCorral, QStringLiteral("Corral 4"));
    ASSERT_TRUE(d);
    EXPECT_EQ(d->text(DCategoria), QStringLiteral("Ternero"));
    EXPECT_EQ(d->text(DActividad), QStringLiteral("Sin Asignar"));
    EXPECT_EQ(d->text(DCabezas), QStringLiteral("120"));
    // 1.000 real against 960 suggested is 40 over, and 40 / 960 gives 4,17 %. The dot groups
    // thousands and the comma marks decimals.
    EXPECT_EQ(d->text(DKgSugeridos), QStringLiteral("960"));
    EXPECT_EQ(d->text(DKgReales), QStringLiteral("1.000"));
    EXPECT_EQ(d->text(DDiferencia), QStringLiteral("40"));
    EXPECT_EQ(d->text(DDiferenciaPorc), QStringLiteral("4,17"));
    // The reason for the reading is appended to the operator's name in this view; the batch view
    // shows the name alone.
    EXPECT_EQ(d->text(DOperario), QStringLiteral("Luis, Diaz - Motivo: Comedero lleno"));
    EXPECT_EQ(boton(d, DGps), 8);
    EXPECT_EQ(boton(d, DEstado), 11);
    EXPECT_EQ(d->value(DIdMod).toLongLong(), w.descarga120);

    // The first child is a grey caption row, followed by one row for each of the pen's two
    // batches. Batch indexes are therefore shifted by one in the loop below.
    ASSERT_EQ(d->childCount(), 3);
    const Record* t = d->child(0);
    EXPECT_EQ(t->text(0), QString());
    EXPECT_EQ(t->text(1), kTropa);
    EXPECT_EQ(t->text(17), QStringLiteral("PUNTOS"));
    EXPECT_EQ(t->cellAt(1)->background(), grid::Color::rgb(192, 192, 192));
    struct Lote {
        const char* tropa;
        const char* categoria;
        const char* hotelero;
        const char* cabezas;
        const char* sug;
        const char* real;
        const char* dif;
    };
    // Each batch gets the pen's kilos in proportion to its heads. With 30 of 120 heads, batch 0012
    // takes a quarter: 240 of 960 suggested and 250 of 1.000 real. T-9 takes the other three
    // quarters.
    const Lote lotes[] = {
        { "0012", "Novillo", "Propio", "30", "240", "250", "10" },
        { "T-9", "Ternero", "ESTANCIA LA ÑATA", "90", "720", "750", "30" },
    };
    for (int i = 0; i < 2; ++i) {
        SCOPED_TRACE(i);
        const Record* b = d->child(i + 1);
        EXPECT_EQ(b->text(0), QString());
        EXPECT_EQ(b->text(1), QString::fromUtf8(lotes[i].tropa));
        EXPECT_EQ(b->text(3), QString::fromUtf8(lotes[i].categoria));
        EXPECT_EQ(b->text(6), QString::fromUtf8(lotes[i].hotelero));
        EXPECT_EQ(b->text(7), QString::fromUtf8(lotes[i].cabezas));
        EXPECT_EQ(b->text(9), QString::fromUtf8(lotes[i].sug));
        EXPECT_EQ(b->text(10), QString::fromUtf8(lotes[i].real));
        EXPECT_EQ(b->text(11), QString::fromUtf8(lotes[i].dif));
        // Splitting by heads leaves the percentage unchanged, so both batches score alike: 4,17 %
        // off is 9,58, shown as 9,6.
        EXPECT_EQ(b->text(17), QStringLiteral("9,6"));
        EXPECT_EQ(b->cellAt(0)->icon(), 0);
        EXPECT_EQ(b->cellAt(2)->background(), grid::Color::rgb(224, 224, 224));
    }

    // 0 heads: shares of 0, graded as a zero reference, and the percentage is the number 0.
    const Record* z = linea(g, DCorral, QStringLiteral("Corral 3"));
    ASSERT_TRUE(z);
    EXPECT_EQ(z->text(DCategoria), QStringLiteral("Sin Asignar"));
    EXPECT_EQ(z->text(DOperario), QStringLiteral("Luis, Diaz"));
    // The caption row and a single batch. With 0 heads in the pen the share cannot be heads /
    // total heads, so it has to be set to 0 without dividing.
    ASSERT_EQ(z->childCount(), 2);
    EXPECT_EQ(z->child(1)->text(9), QStringLiteral("0"));
    EXPECT_EQ(z->child(1)->text(10), QStringLiteral("0"));
    EXPECT_EQ(z->child(1)->text(12), QStringLiteral("0"));
    EXPECT_EQ(z->child(1)->text(17), QStringLiteral("0,0"));

    // The reason "null" is not shown; a pen without batches has no breakdown.
    const Record* p2 = nullptr;
    // Several trips visit Corral 2, so the pen alone would not identify this discharge.
    for (const auto& rec : g.records()) {
        if (rec->value(DIdViaje).toLongLong() == 2001 && rec->text(DCorral) == QStringLiteral("Corral 2"))
            p2 = rec.get();
    }
    ASSERT_TRUE(p2);
    EXPECT_EQ(p2->text(DOperario), QStringLiteral("Luis, Diaz"));
    EXPECT_EQ(p2->childCount(), 0);
    EXPECT_EQ(boton(p2, DGps), 7);
    EXPECT_EQ(boton(p2, DEstado), 13);

    // Footers count the discharges only: 2003's 960 + 100, 2001's 1,080 + 540, 2002's 100 and
    // the day's 1,080 + 540 + 720 + 360 suggested.
    EXPECT_EQ(pie(g, DKgSugeridos), QStringLiteral("5.480"));
    EXPECT_EQ(r.lineas, 2 + 2 + 1 + 4);
}

TEST_F(LineViews, DischargeViewZeroSuggestedAndPenFilter)
{
    readings::LecturaDescarga d;
    d.viaje = 2003;
    d.rodeo = 1;
    d.descripcion = QStringLiteral("Corral 1");
    // Real kilos with nothing suggested: the percentage has no base to divide by, and the row must
    // show 0 instead of an infinite value.
    d.kgSug = 0;
    d.kgReal = 15;
    readings::Agregar_Lectura_Descarga(w.f.conn(), d);
    FiltrosAuditoria f = filtrosSemana();
    f.rodeo = QStringLiteral("1");
    ASSERT_TRUE(DesCargas(w.f.conn(), g, f).outcome.isOk());
    EXPECT_EQ(columna(g, DIdViaje), (std::vector<QString> { "2003", "2001", "1001", "1002" }));
    const Record* cero = g.record(0);
    EXPECT_EQ(cero->value(DDiferenciaPorc).toDouble(), 0.0);
    // The text is the bare number, without the two decimals that the load view shows in the same
    // situation.
    EXPECT_EQ(cero->text(DDiferenciaPorc), QStringLiteral("0"));
}

TEST_F(LineViews, BatchView)
{
    const CargaLineas r = DesCargas_Abierta(w.f.conn(), g, filtrosSemana());
    ASSERT_TRUE(r.outcome.isOk());
    EXPECT_EQ(g.columnCount(), 18);
    // 2003's three batch rows, then 2001's pen 1 (T-101, T-102); discharges without batch rows
    // are absent.
    EXPECT_EQ(columna(g, ATropa), (std::vector<QString> { "0012", "T-9", "T-104", "T-101", "T-102" }));
    const Record* a = g.record(0);
    const Record* b = g.record(1);
    EXPECT_EQ(a->text(DKgReales), QStringLiteral("250"));
    EXPECT_EQ(b->text(DKgReales), QStringLiteral("750"));
    EXPECT_EQ(a->text(AHotelero), QStringLiteral("Propio"));
    EXPECT_EQ(b->text(ARaza), QStringLiteral("Hereford"));
    // The items come from two enumerations, so the casts give the braced list one element type.
    // Batches of the same discharge must repeat its trip, date, pen, operator and buttons.
    for (int item : { int(DIdViaje), int(DFecha), int(ACorral), int(DOperario), int(DGps), int(DEstado) })
        EXPECT_EQ(a->text(item), b->text(item)) << item;
    EXPECT_EQ(a->text(DOperario), QStringLiteral("Luis, Diaz")); // no reason here
    EXPECT_EQ(boton(a, DGps), 8);
    // 0 heads: shares 0, the percentage the number 0.
    EXPECT_EQ(g.record(2)->text(DKgReales), QStringLiteral("0"));
    EXPECT_EQ(g.record(2)->text(DDiferenciaPorc), QStringLiteral("0"));
    // 642 and 428 are 60 % and 40 % of the 1.070 kg that pen 1 received.
    EXPECT_EQ(pie(g, DKgReales), QStringLiteral("2.070")); // 250 + 750 + 0 + 642 + 428
    // The prescribed column has no total here: its footer is empty, not 0.
    EXPECT_EQ(pie(g, DKgPrescriptos), QString());

    struct Caso {
        const char* nombre;
        FiltrosAuditoria f;
        std::vector<QString> tropas;
    };
    std::vector<Caso> casos;
    // Starts each case from the unfiltered week and changes one field, so a difference in the rows
    // comes from that field alone. The parameter is generic because every lambda has its own type.
    auto caso = [&](const char* n, auto cambiar, std::vector<QString> t) {
        FiltrosAuditoria f = filtrosSemana();
        cambiar(f);
        casos.push_back({ n, f, std::move(t) });
    };
    const qint64 ternero = w.f.ids().ternero;
    const qint64 nata = w.f.ids().laNata;
    caso("category", [&](FiltrosAuditoria& f) { f.categoria = ternero; }, { "T-9", "T-104" });
    caso("breed", [](FiltrosAuditoria& f) { f.raza = QStringLiteral("Hereford"); }, { "T-9", "T-102" });
    caso("breed with an apostrophe", [](FiltrosAuditoria& f) { f.raza = QStringLiteral("O'Neil"); }, {});
    caso("sex", [](FiltrosAuditoria& f) { f.sexo = QStringLiteral("H"); }, { "T-9" });
    caso("batch number as text", [](FiltrosAuditoria& f) { f.tropa = QStringLiteral("0012"); }, { "0012" });
    // Batch numbers are compared as text: 12 must not find 0012, so the leading zeros have to
    // survive.
    caso("batch number 12", [](FiltrosAuditoria& f) { f.tropa = QStringLiteral("12"); }, {});
    caso("owner", [&](FiltrosAuditoria& f) { f.hotelero = nata; }, { "T-9" });
    // Owner 0 selects the own cattle and is not the same as no owner filter, which would also
    // return T-9.
    caso("own cattle", [](FiltrosAuditoria& f) { f.hotelero = 0; }, { "0012", "T-104", "T-101", "T-102" });
    for (const Caso& c : casos) {
        SCOPED_TRACE(c.nombre);
        ASSERT_TRUE(DesCargas_Abierta(w.f.conn(), g, c.f).outcome.isOk());
        EXPECT_EQ(columna(g, ATropa), c.tropas);
    }
}

TEST_F(LineViews, BatchFilterLists)
{
    db::Connection& c = w.f.conn();
    const auto textos = [](const ListaFiltro& l) {
        std::vector<QString> out;
        for (const auto& e : l)
            out.push_back(e.texto);
        return out;
    };
    EXPECT_EQ(textos(Cargar_Categorias(c)), (std::vector<QString> { "Novillo", "Ternero" }));
    // Each entry pairs the text shown with the id that the filter needs.
    EXPECT_EQ(Cargar_Categorias(c).front().dato.toLongLong(), w.f.ids().novillo);
    EXPECT_EQ(textos(Cargar_Raza(c)), (std::vector<QString> { "Angus", "Braford", "Hereford" }));
    EXPECT_EQ(textos(Cargar_Sexo(c)), (std::vector<QString> { "H", "M" }));
    EXPECT_TRUE(Cargar_Tropas(c).empty()); // no delivery notes yet
    const ListaFiltro hoteleros = Cargar_Hoteleros(c);
    // Own cattle's row is flagged as an owner too.
    EXPECT_EQ(textos(hoteleros), (std::vector<QString> { "ESTANCIA LA PAZ", "ESTANCIA LA ÑATA", "Propio" }));
    EXPECT_EQ(hoteleros[1].dato.toLongLong(), w.f.ids().laNata);
}
