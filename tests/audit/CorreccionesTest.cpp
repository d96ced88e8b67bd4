/*
 * Exercises the editing of audited lines: Corregir_Linea changes one cell of a load or discharge,
 * and Completar_Sugeridos sets the real kilos of the selected lines to the suggested ones. A test
 * first fills a grid with Cargas or DesCargas, picks a record, applies the change and then
 * compares three places that must agree: the reading in the database, its history rows and the
 * cells on screen. For kilos loaded, the trip's total is a fourth. The history also stores the
 * user's name, which the fixture puts in the shared session before each test.
 */
#include "audit/Correcciones.h"
#include "audit/CargarDescargas.h"
#include "audit/CargarViajes.h"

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

namespace {

// Matches the trip id in column 0 and the cell's displayed text, so numbers must be given as
// formatted on screen. Returns null when nothing matches, hence the assertion after each call; the
// grid keeps ownership.
Record* linea(GridModel& g, int idViaje, int item, const QString& texto)
{
    for (const auto& r : g.records()) {
        if (r->value(0).toLongLong() == idViaje && r->text(item) == texto)
            return r.get();
    }
    return nullptr;
}

// Returns -1 when the query finds no row, so that a missing reading is not mistaken for one of 0
// kilos.
double escalar(db::Connection& c, const QString& sql, const QVariantList& p = {})
{
    const db::Recordset rs = c.query(sql, p);
    return rs.rowCount() ? rs.row(0)[0].toDouble() : -1;
}

struct Historia {
    QString tabla, usuario, descripcion;
    double anterior, actual;
};

// Sorted by id so that the entries come in the order they were written, which the tests rely on
// when they index them. The search uses the line's id alone; the tabla field says which table the
// line belongs to.
std::vector<Historia> historia(db::Connection& c, qint64 idMod)
{
    std::vector<Historia> out;
    const db::Recordset rs = c.query(QStringLiteral("select tabla, usuario, descripcion, val_ant, val_act from "
                                                    "historial_modificaciones where id_tabla = ? order by id"),
        { idMod });
    for (int i = 0; i < rs.rowCount(); ++i) {
        const auto& r = rs.row(i);
        out.push_back({ r[0].toString(), r[1].toString(), r[2].toString(), r[3].toDouble(), r[4].toDouble() });
    }
    return out;
}

} // namespace

class Corrections : public ::testing::Test {
protected:
    // Every correction below is made under this name, and the history must store it whole, comma
    // included.
    void SetUp() override { session().usuario.nombre = QStringLiteral("Perez, Juan"); }
    SemanaLineas w;
    GridModel g;
    db::Connection& c() { return w.f.conn(); }
};

// A trip made on this computer (a negative id) takes corrections like a downloaded one.
TEST_F(Corrections, ALocalTripsLineIsCorrected)
{
    readings::LecturaViaje v;
    v.id = -1;
    v.turno = QStringLiteral("1");
    v.fecha = vf::test::SmallFeedlot::kDia.addDays(-3);
    readings::Agregar_Lectura_Viaje(c(), v);
    // The trip's only load, so after the correction the line's kilos and the trip's total must
    // both read 95.
    readings::LecturaCarga k;
    k.viaje = -1;
    k.alimento = w.f.ids().soja;
    k.descripcion = QStringLiteral("Soja local");
    k.kgSug = 100;
    k.kgReal = 90;
    k.estado = QStringLiteral("X");
    readings::Agregar_Lectura_Carga(c(), k);
    ASSERT_TRUE(Cargas(c(), g, vf::test::filtrosSemana()).outcome.isOk());
    Record* local = linea(g, -1, CAlimento, QStringLiteral("Soja local"));
    ASSERT_TRUE(local);
    ASSERT_TRUE(Corregir_Linea(c(), *local, VistaLinea::Cargas, CKgReales, QStringLiteral("95"), limitesPorDefecto()));
    EXPECT_EQ(escalar(c(), QStringLiteral("select Kg_Real from lectura_carga where id_mod = ?"),
                  { local->value(CIdMod).toLongLong() }),
        95.0);
    EXPECT_EQ(escalar(c(), QStringLiteral("select Kg_Tot_Real from lectura_viajes where id = -1")), 95.0);
}

TEST_F(Corrections, LoadRealKilos)
{
    ASSERT_TRUE(Cargas(c(), g, vf::test::filtrosSemana()).outcome.isOk());
    Record* soja = linea(g, 2003, CAlimento, QStringLiteral("Soja"));
    ASSERT_TRUE(soja);
    const qint64 id = soja->value(CIdMod).toLongLong();

    ASSERT_TRUE(Corregir_Linea(c(), *soja, VistaLinea::Cargas, CKgReales, QStringLiteral("250"), limitesPorDefecto()));
    EXPECT_EQ(soja->text(CKgReales), QStringLiteral("250"));
    // The suggested kilos are 200: 250 - 200 = 50, and 50 / 200 = 25 %. Difference, percentage,
    // state and band are all refreshed in the record itself, without loading the grid again.
    EXPECT_EQ(soja->text(CDiferencia), QStringLiteral("50"));
    EXPECT_EQ(soja->text(CDiferenciaPorc), QStringLiteral("25,00"));
    EXPECT_EQ(soja->text(CEstado), kModif);
    EXPECT_EQ(soja->cellAt(CEstado)->buttons().at(0).icon, Icono_Estado(kModif, false));
    EXPECT_EQ(soja->cellAt(CIdViaje)->icon(), int(Regular)); // 25 % off, strict
    EXPECT_EQ(escalar(c(), QStringLiteral("select Kg_Real from lectura_carga where id_mod = ?"), { id }), 250.0);
    // Correcting a load also brings the trip's loaded total up to date.
    EXPECT_EQ(escalar(c(), QStringLiteral("select Kg_Tot_Real from lectura_viajes where id = 2003")), 250.0);

    // A second correction: its old value is what the grid showed; "1.5" with the "," separator.
    ASSERT_TRUE(Corregir_Linea(c(), *soja, VistaLinea::Cargas, CKgReales, QStringLiteral("1.5"), limitesPorDefecto()));
    EXPECT_EQ(escalar(c(), QStringLiteral("select Kg_Real from lectura_carga where id_mod = ?"), { id }), 1.5);
    EXPECT_EQ(
        c().query(QStringLiteral("select estado from lectura_carga where id_mod = ?"), { id }).row(0)[0].toString(),
        kModif);
    // Read after two corrections and before the third, so it holds exactly two entries. They form
    // a chain, 210 to 250 and then 250 to 1.5: each old value is the previous new one.
    const auto h = historia(c(), id);
    ASSERT_EQ(h.size(), 2u);
    EXPECT_EQ(h[0].tabla, kTablaCarga);
    EXPECT_EQ(h[0].usuario, QStringLiteral("Perez, Juan"));
    // Loads and discharges use different wording for the same kind of change; a discharge stores
    // "modificacion de Kg Reales".
    EXPECT_EQ(h[0].descripcion, QStringLiteral("modificacion de kilos reales"));
    EXPECT_EQ(h[0].anterior, 210.0);
    EXPECT_EQ(h[0].actual, 250.0);
    EXPECT_EQ(h[1].anterior, 250.0);
    EXPECT_EQ(h[1].actual, 1.5);
    // Kilos typed with their thousands: "1.500" is 1500, not 1,5.
    ASSERT_TRUE(
        Corregir_Linea(c(), *soja, VistaLinea::Cargas, CKgReales, QStringLiteral("1.500"), limitesPorDefecto()));
    EXPECT_EQ(escalar(c(), QStringLiteral("select Kg_Real from lectura_carga where id_mod = ?"), { id }), 1500.0);

    // Nothing suggested: the percentage reads 0,00 whatever the difference.
    Record* maiz = linea(g, 2001, CAlimento, QStringLiteral("Maiz"));
    ASSERT_TRUE(maiz);
    ASSERT_TRUE(Corregir_Linea(c(), *maiz, VistaLinea::Cargas, CKgReales, QStringLiteral("77"), limitesPorDefecto()));
    EXPECT_EQ(maiz->text(CDiferenciaPorc), QStringLiteral("0,00"));
}

TEST_F(Corrections, RefusedEntriesWriteNothing)
{
    ASSERT_TRUE(Cargas(c(), g, vf::test::filtrosSemana()).outcome.isOk());
    Record* soja = linea(g, 2003, CAlimento, QStringLiteral("Soja"));
    ASSERT_TRUE(soja);
    const qint64 id = soja->value(CIdMod).toLongLong();
    // Not a number, negative, empty, and too large for a double. All four are refused, which is a
    // different outcome from the failure below, where the entry is valid but the database rejects
    // the write.
    for (const char* t : { "abc", "-5", "", "1e400" }) {
        SCOPED_TRACE(t);
        EXPECT_TRUE(Corregir_Linea(c(), *soja, VistaLinea::Cargas, CKgReales, QString::fromUtf8(t), limitesPorDefecto())
                        .isRefused());
    }
    // A failing history row leaves the reading as it was.
    c().executeNative(QStringLiteral("create trigger falla before insert on historial_modificaciones begin select "
                                     "raise(abort, 'sin historial'); end"));
    EXPECT_TRUE(Corregir_Linea(c(), *soja, VistaLinea::Cargas, CKgReales, QStringLiteral("300"), limitesPorDefecto())
                    .isFailed());
    // Reading and history row stand or fall together: when the history insert aborts, the stored
    // kilos are still 210. The grid must not run ahead of the database, so its cells keep the old
    // kilos and state as well.
    EXPECT_EQ(escalar(c(), QStringLiteral("select Kg_Real from lectura_carga where id_mod = ?"), { id }), 210.0);
    EXPECT_EQ(soja->text(CKgReales), QStringLiteral("210"));
    EXPECT_NE(soja->text(CEstado), kModif);
    // Also covers the four refused entries above, since none of them may leave a history row.
    EXPECT_TRUE(historia(c(), id).empty());
}

TEST_F(Corrections, DischargeHeadsAndKilos)
{
    ASSERT_TRUE(DesCargas(c(), g, vf::test::filtrosSemana()).outcome.isOk());
    // Found by its displayed head count. The pointer stays in use after the correction, when the
    // cell no longer reads 120.
    Record* corral4 = linea(g, 2003, DCabezas, QStringLiteral("120"));
    ASSERT_TRUE(corral4);
    // Taken before any change, to show later that discharge corrections leave it alone.
    const double kgTot = escalar(c(), QStringLiteral("select Kg_Tot_Real from lectura_viajes where id = 2003"));

    ASSERT_TRUE(
        Corregir_Linea(c(), *corral4, VistaLinea::Descargas, DCabezas, QStringLiteral("100"), limitesPorDefecto()));
    // Changing the heads updates the trip's head total but not the kilos of the line, which still
    // read 1.000.
    EXPECT_EQ(escalar(c(), QStringLiteral("select cab_Tot from lectura_viajes where id = 2003")), 100.0);
    EXPECT_EQ(corral4->text(DKgReales), QStringLiteral("1.000"));
    EXPECT_EQ(corral4->text(DEstado), kModif);

    ASSERT_TRUE(
        Corregir_Linea(c(), *corral4, VistaLinea::Descargas, DKgReales, QStringLiteral("1100"), limitesPorDefecto()));
    EXPECT_EQ(escalar(c(), QStringLiteral("select Kg_Real from lectura_descarga where id_mod = ?"), { w.descarga120 }),
        1100.0);
    // The trip's real total belongs to its loads, so correcting the kilos of a discharge must not
    // move it.
    EXPECT_EQ(escalar(c(), QStringLiteral("select Kg_Tot_Real from lectura_viajes where id = 2003")), kgTot);
    const auto h = historia(c(), w.descarga120);
    ASSERT_EQ(h.size(), 2u);
    EXPECT_EQ(h[0].descripcion, QStringLiteral("modificacion de Cabezas"));
    EXPECT_EQ(h[0].anterior, 120.0);
    EXPECT_EQ(h[1].descripcion, QStringLiteral("modificacion de Kg Reales"));
    EXPECT_EQ(h[1].tabla, kTablaDescarga);

    // A batch breakdown row is refused with the container message.
    ASSERT_GT(corral4->childCount(), 0);
    // The last child is a batch row, a share of its parent discharge and not a reading of its own.
    // The assertion above keeps the index from going below 0.
    const Outcome o = Corregir_Linea(c(), *corral4->child(corral4->childCount() - 1), VistaLinea::Descargas, DKgReales,
        QStringLiteral("5"), limitesPorDefecto());
    EXPECT_TRUE(o.isRefused());
    EXPECT_EQ(o.text(), kNoModificable);
    // Still the two entries from before, so the refusal wrote nothing.
    EXPECT_EQ(historia(c(), w.descarga120).size(), 2u);
}

TEST_F(Corrections, CompletionSkipsGroupAndBreakdownRows)
{
    struct Caso {
        VistaLinea vista;
        int grupo, idMod, sug, puntos;
    };
    for (const Caso& e : { Caso { VistaLinea::Cargas, CReceta, CIdMod, CKgSugeridos, CPuntos },
             Caso { VistaLinea::Descargas, DCorral, DIdMod, DKgSugeridos, DPuntos } }) {
        SCOPED_TRACE(int(e.vista));
        // Each view gets its own grid, because grouping and selection would otherwise carry over
        // from loads to discharges.
        GridModel v;
        const CargaLineas r = e.vista == VistaLinea::Cargas ? Cargas(c(), v, vf::test::filtrosSemana())
                                                            : DesCargas(c(), v, vf::test::filtrosSemana());
        ASSERT_TRUE(r.outcome.isOk());
        // Grouping and expanding come before the rows are collected, so that the selection really
        // includes group rows and opened breakdown rows along with the lines.
        v.addGroupColumn(e.grupo);
        v.expandAll();
        v.populate();
        std::vector<grid::Row*> todas = v.allRows();
        v.setSelectedRows(todas);
        // Scores as displayed before the completion, kept by record position for the comparison
        // below.
        std::vector<QString> puntos;
        for (const auto& rec : v.records())
            puntos.push_back(rec->text(e.puntos));

        const Result<int> n = Completar_Sugeridos(c(), v, e.vista);
        ASSERT_TRUE(n.isOk());
        // Only real lines count: r.lineas is the number the load reported, although the selection
        // holds more rows than that.
        EXPECT_EQ(n.value(), r.lineas);
        const QString tabla = e.vista == VistaLinea::Cargas ? kTablaCarga : kTablaDescarga;
        for (std::size_t i = 0; i < v.records().size(); ++i) {
            const Record& rec = *v.records()[i];
            const double sug = rec.value(e.sug).toDouble();
            // The suggested kilos are stored rounded to whole kilos, halves away from zero, so
            // 12.5 would become 13.
            EXPECT_EQ(escalar(c(), QStringLiteral("select Kg_Real from %1 where id_mod = ?").arg(tabla),
                          { rec.value(e.idMod) }),
                std::round(sug));
            // Completion leaves the score cell as it was, even though the stored kilos now match
            // the suggestion.
            EXPECT_EQ(rec.text(e.puntos), puntos[i]);
        }
        // One history row per completed line. The count is limited to the view's own table because
        // both cases share one database, and the discharges would otherwise include the rows
        // written for the loads.
        EXPECT_EQ(
            escalar(c(), QStringLiteral("select count(*) from historial_modificaciones where tabla = ?"), { tabla }),
            r.lineas);
    }
}
