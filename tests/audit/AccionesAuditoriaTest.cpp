// The drill-down actions' logic on the week's views: the state texts, the history a "modif"
// state opens, the selected trip, and the relink of trips to another prescription.
#include "audit/AccionesAuditoria.h"
#include "audit/CargarCargas.h"
#include "audit/CargarDescargas.h"
#include "audit/CargarViajes.h"
#include "audit/Correcciones.h"
#include "audit/TotalGrupal.h"

#include "SemanaLineas.h"

#include "core/db/Connection.h"
#include "core/db/Recordset.h"
#include "core/grid/GridModel.h"
#include "core/services/Session.h"

#include <gtest/gtest.h>

using namespace vf;
using namespace vf::audit;
using vf::grid::GridModel;
using vf::grid::Record;
using vf::test::SemanaLineas;
using vf::test::SmallFeedlot;

namespace {

const QString kIgnorar = QStringLiteral("El suceso fue grabado presionando el boton IGNORAR por el operario");

// Looks through the model's own list of records without going down into their children, so it
// finds trips and not their lines. The pointer still belongs to the model. Null means the trip was
// not loaded, which the tests assert before using it.
Record* registro(GridModel& g, qint64 viaje)
{
    for (const auto& r : g.records())
        if (r->value(VIdViaje).toLongLong() == viaje)
            return r.get();
    return nullptr;
}

// Goes from a record to the row that shows it, because selection works on rows. Group rows are
// passed over before their record is compared. A child record needs a row of its own to be found,
// so its trip is expanded and the grid populated first; otherwise the result is null.
grid::Row* filaDe(GridModel& g, const Record* r)
{
    for (grid::Row* row : g.allRows())
        if (!row->isGroupRow() && row->record() == r)
            return row;
    return nullptr;
}

// Gives -1 when the query finds no row, so a missing row cannot pass for an expected 0. A null
// column converts to 0, so an expected 0.0 accepts both null and a stored zero.
double escalar(db::Connection& c, const QString& sql, const QVariantList& p = {})
{
    const db::Recordset rs = c.query(sql, p);
    return rs.rowCount() ? rs.row(0)[0].toDouble() : -1;
}

} // namespace

TEST(AuditActions, StateTexts)
{
    struct Caso {
        const char* estado;
        Vista vista;
        const char* motivo;
        QString esperado;
    };
    // Texts are compared exactly, and the trip view's wording differs by one word from that of
    // loads and discharges ("través" and "travez"), hence two constants.
    const QString libreViajes = QStringLiteral("El suceso fue grabado a través del ''MODO LIBRE''");
    const QString libreLineas = QStringLiteral("El suceso fue grabado a travez del ''MODO LIBRE''");
    // An empty state has a text of its own, the automatic one, whereas "modif" and an unknown
    // letter such as "Z" give an empty string. For "I" the reason is joined with ", diciendo: ",
    // and with no reason the joining words are left out too.
    const Caso casos[] = {
        { "", Vista::Cargas, "", QStringLiteral("El suceso fue generado por los procesos automaticos de la tablet") },
        { "M", Vista::Viajes, "", QStringLiteral("El suceso fue grabado presionando el boton GRABAR por el operario") },
        { "L", Vista::Viajes, "", libreViajes },
        { "L", Vista::Cargas, "", libreLineas },
        { "L", Vista::Descargas, "", libreLineas },
        { "I", Vista::Descargas, "Comedero lleno", kIgnorar + QStringLiteral(", diciendo: Comedero lleno") },
        { "I", Vista::Descargas, "", kIgnorar },
        // The reason belongs to discharges only.
        { "I", Vista::Viajes, "Comedero lleno", kIgnorar },
        { "S", Vista::Cargas, "",
            QStringLiteral("El suceso fue grabado presionando el boton GRABAR POR UN LAPSO DE 1 SEGUNDO, EL CUAL "
                           "REGISTRA EL VALOR SUGERIDO por el operario") },
        { "X", Vista::Abierta, "", QStringLiteral("Este suceso fue agregado manualmente desde este sistema") },
        { "modif", Vista::Cargas, "", QString() },
        { "Z", Vista::Viajes, "", QString() },
    };
    for (const Caso& c : casos) {
        SCOPED_TRACE(std::string(c.estado) + " " + std::to_string(int(c.vista)));
        EXPECT_EQ(Texto_Estado(QString::fromUtf8(c.estado), c.vista, QString::fromUtf8(c.motivo)), c.esperado);
    }
}

TEST(AuditActions, IgnoredReasonAndGpsAddress)
{
    SemanaLineas w;
    db::Connection& c = w.f.conn();
    EXPECT_EQ(Motivo_Ignorado(c, w.descarga120), QStringLiteral("Comedero lleno"));
    // Trip 2001's pen 2 discharge was ignored with the text "null".
    const qint64 nulo = c.query(QStringLiteral("select id_mod from lectura_descarga where id_viaje = 2001 and "
                                               "ignora = 'null'"))
                            .row(0)[0]
                            .toInt();
    // The stored word "null" counts as no reason, so it must not reach the user as text.
    EXPECT_EQ(Motivo_Ignorado(c, nulo), QString());

    // The base address already carries a query, so the position has to be added to it and not
    // replace it: "-34.6,-60.9" becomes &q=-34.6%2C-60.9, with the comma encoded.
    session().mapaWeb = QStringLiteral("https://maps.example.com/search?hl=es");
    const std::optional<QUrl> u = Direccion_Gps(QStringLiteral("-34.6,-60.9"));
    ASSERT_TRUE(u);
    EXPECT_EQ(u->toString(QUrl::FullyEncoded), QStringLiteral("https://maps.example.com/search?hl=es&q=-34.6%2C-60.9"));
    // A lone comma is what two empty coordinates leave, and like an empty text it yields no
    // address.
    EXPECT_FALSE(Direccion_Gps(QStringLiteral(",")));
    EXPECT_FALSE(Direccion_Gps(QString()));
    // The session outlives this test, so the address is taken out again for the tests that follow.
    session().mapaWeb.clear();
}

TEST(AuditActions, ModifiedLinesOpenTheirOwnHistory)
{
    SemanaLineas w;
    db::Connection& c = w.f.conn();
    GridModel cargas, descargas, viajes;
    ASSERT_TRUE(Cargas(c, cargas, vf::test::filtrosSemana()).outcome.isOk());
    ASSERT_TRUE(DesCargas(c, descargas, vf::test::filtrosSemana()).outcome.isOk());
    Record* soja = nullptr;
    for (const auto& r : cargas.records())
        if (r->text(CAlimento) == QLatin1String("Soja"))
            soja = r.get();
    ASSERT_TRUE(soja);
    EXPECT_FALSE(Historial_De_Fila(*soja, Vista::Cargas)); // not corrected yet
    // The correction also updates the record it is given: the same `soja` is asked for its history
    // again below without reloading the grid.
    ASSERT_TRUE(Corregir_Linea(c, *soja, VistaLinea::Cargas, CKgReales, QStringLiteral("250"), limitesPorDefecto()));
    const std::optional<DestinoHistorial> h = Historial_De_Fila(*soja, Vista::Cargas);
    ASSERT_TRUE(h);
    EXPECT_EQ(h->tabla, kTablaCarga);
    EXPECT_EQ(h->id, soja->value(CIdMod).toLongLong());

    // Found by the line's own id, the same one that the history is expected to point to further
    // down.
    Record* corral4 = nullptr;
    for (const auto& r : descargas.records())
        if (r->value(DIdMod).toLongLong() == w.descarga120)
            corral4 = r.get();
    ASSERT_TRUE(corral4);
    ASSERT_TRUE(
        Corregir_Linea(c, *corral4, VistaLinea::Descargas, DCabezas, QStringLiteral("100"), limitesPorDefecto()));
    EXPECT_EQ(Historial_De_Fila(*corral4, Vista::Descargas)->tabla, kTablaDescarga);

    // In the trip view the child row's kind names the table.
    ASSERT_TRUE(Cargar_Viajes(c, viajes, vf::test::filtrosSemana()).outcome.isOk());
    // This view was loaded after both corrections, so its child rows take the modified state from
    // the database and not from the two grids edited above.
    Record* v2003 = registro(viajes, 2003);
    ASSERT_TRUE(v2003);
    std::vector<DestinoHistorial> vistos;
    // Children with no history, such as captions and lines never corrected, give nullopt and are
    // dropped. What remains is the two corrected lines, the load ahead of the discharge, as the
    // children are ordered.
    for (int i = 0; i < v2003->childCount(); ++i)
        if (const auto d = Historial_De_Fila(*v2003->child(i), Vista::Viajes))
            vistos.push_back(*d);
    ASSERT_EQ(vistos.size(), 2u);
    EXPECT_EQ(vistos[0].tabla, kTablaCarga);
    EXPECT_EQ(vistos[0].id, h->id);
    EXPECT_EQ(vistos[1].tabla, kTablaDescarga);
    EXPECT_EQ(vistos[1].id, w.descarga120);
    // Corrections to its lines give the trip row itself no history.
    EXPECT_FALSE(Historial_De_Fila(*v2003, Vista::Viajes));
}

// Holds the week's trips in a grid and one extra prescription to relink them to. The grid is
// loaded before that prescription is added, so the trips start out with their earlier links. The
// new prescription plans the morning trip alone, which lets the tests tell trips that find planned
// kilos from those that do not.
class Relink : public ::testing::Test {
protected:
    void SetUp() override
    {
        ASSERT_TRUE(Cargar_Viajes(c(), g, vf::test::filtrosSemana()).outcome.isOk());
        // Another snapshot of the morning trip, with other kilos.
        SmallFeedlot::PrescripcionViaje p;
        p.viaje = w.f.ids().viajeManana;
        p.kilos = 2000;
        // The two loads add up to the trip's kilos, 1200 + 800 = 2000, and the single discharge
        // takes them all, so the planned figures agree at the three levels the test reads back.
        p.cargas = { { w.f.ids().silo, 1200, 0 }, { w.f.ids().maiz, 800, 0 } };
        p.descargas = { { QStringLiteral("1"), 2000, 0 } };
        nueva = w.f.addPrescripcion({ p });
    }
    db::Connection& c() { return w.f.conn(); }
    // Replaces the whole selection. Each record must have a row at the time of the call, so
    // populate() comes first when children are selected.
    void seleccionar(std::initializer_list<const Record*> rs)
    {
        std::vector<grid::Row*> filas;
        for (const Record* r : rs)
            filas.push_back(filaDe(g, r));
        g.setSelectedRows(filas);
    }
    SemanaLineas w;
    GridModel g;
    qint64 nueva = 0;
};

TEST_F(Relink, ThreeSelectedTripsFollowTheNewPrescription)
{
    Record* a = registro(g, 2001);
    Record* b = registro(g, 2002);
    Record* m = registro(g, 1001);
    ASSERT_TRUE(a && b && m);
    a->setExpanded(true);
    // Expanding marks the record; the rows for its children are there once the grid is populated
    // again. Rows are looked up after this call, not kept from before it.
    g.populate();
    // A caption and a load row in the selection are not trips.
    seleccionar({ a, a->child(0), a->child(1), b, m });
    bool hay = false;
    EXPECT_EQ(Viaje_Seleccionado(g, &hay), 2001);
    // Five rows are selected but three ids come back, since the caption and the load are left out.
    EXPECT_EQ(viajesSeleccionados(g), (std::vector<qint64> { 2001, 2002, 1001 }));

    // The trips are taken from the grid's selection, not passed in, and the value returned is how
    // many were relinked.
    const Result<int> r = Guardar_Modif(c(), g, nueva);
    ASSERT_TRUE(r.isOk()) << r.outcome().text().toStdString();
    EXPECT_EQ(r.value(), 3);
    for (qint64 id : { 2001, 2002, 1001 })
        EXPECT_EQ(
            escalar(c(), QStringLiteral("select id_pres from lectura_viajes where id = ?"), { id }), double(nueva))
            << id;
    // Planned trips of the new snapshot give their kilos; a trip without one stays at 0.
    EXPECT_EQ(escalar(c(), QStringLiteral("select Kg_Tot_Pres from lectura_viajes where id = 2001")), 2000.0);
    EXPECT_EQ(escalar(c(), QStringLiteral("select Kg_Tot_Pres from lectura_viajes where id = 1001")), 2000.0);
    EXPECT_EQ(escalar(c(), QStringLiteral("select Kg_Tot_Pres from lectura_viajes where id = 2002")), 0.0);
    // The relink reaches the lines as well: the silo load of trip 2001 takes the 1200 kg planned
    // for that feed, and its discharge below takes the 2000.
    EXPECT_EQ(
        escalar(c(), QStringLiteral("select Kg_Prescriptos from lectura_carga where id_viaje = 2001 and id_alim = ?"),
            { w.f.ids().silo }),
        1200.0);
    EXPECT_EQ(escalar(c(),
                  QStringLiteral("select Kg_Prescriptos from lectura_descarga where id_viaje = 2001 and id_rodeo = 1")),
        2000.0);
    // Trips not selected keep theirs.
    EXPECT_EQ(escalar(c(), QStringLiteral("select id_pres from lectura_viajes where id = 2003")), 0.0);
}

TEST_F(Relink, AnUnknownPrescriptionChangesNothing)
{
    Record* a = registro(g, 2001);
    ASSERT_TRUE(a);
    seleccionar({ a });
    const Result<int> r = Guardar_Modif(c(), g, 987654);
    EXPECT_TRUE(r.outcome().isRefused());
    // `w.pres` is the prescription the trip already had and 1620 its planned kilos, so both the
    // link and the figures survive the refusal.
    EXPECT_EQ(escalar(c(), QStringLiteral("select id_pres from lectura_viajes where id = 2001")), double(w.pres));
    EXPECT_EQ(escalar(c(), QStringLiteral("select Kg_Tot_Pres from lectura_viajes where id = 2001")), 1620.0);

    // A line row first (in grid order): no trip to start from.
    a->setExpanded(true);
    g.populate();
    seleccionar({ a->child(1), registro(g, 2002) });
    bool hay = false;
    // The two results tell a wrong selection from an empty one. Here trip 2002 is selected too,
    // but a line comes first, so there is no trip while `hay` is true. With nothing selected `hay`
    // goes from true to false, which shows that it is written in that case as well.
    EXPECT_FALSE(Viaje_Seleccionado(g, &hay));
    EXPECT_TRUE(hay);
    g.setSelectedRows({});
    EXPECT_FALSE(Viaje_Seleccionado(g, &hay));
    EXPECT_FALSE(hay);
}
