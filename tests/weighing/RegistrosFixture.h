#pragma once

// The small feedlot with one movement of every kind for the movement query and its deletion.
#include "weighing/ConsultaRegistros.h"

#include "commercial/GuardarLiquidacion.h"

#include "core/schema/ColumnValues.h"

#include "support/SmallFeedlot.h"

#include "core/db/Connection.h"

#include <gtest/gtest.h>

namespace vf::test {

class Registros : public ::testing::Test {
protected:
    static inline const QDate kDia = SmallFeedlot::kDia;

    void SetUp() override
    {
        compra = f.addRemitoCompra({ .numero = QStringLiteral("0001-00000010"),
            .fecha = kDia.addDays(-5),
            .persona = f.ids().haciendaSur,
            .lineas = { { .rodeo = QStringLiteral("4"),
                .tropa = QStringLiteral("T-201"),
                .categoria = f.ids().ternero,
                .cabezas = 20,
                .kgCab = 250 } } });
        venta = f.addRemitoEgreso({ .numero = QStringLiteral("0001-00000020"),
            .fecha = kDia.addDays(-3),
            .persona = f.ids().frigorifico,
            .lineas = { { f.ids().t101, 10 } } });
        muerte = f.addRemitoEgreso({ .muerte = true, .fecha = kDia.addDays(-2), .lineas = { { f.ids().t102, 2 } } });
        cambio = f.addCambioCorral(
            { .idDet = f.ids().t103, .cabezas = 5, .destino = QStringLiteral("4"), .fecha = kDia.addDays(-1) });
        // The settlement names the purchase note and, inside it, the id of its line, so compra
        // must already be stored when lineaDe looks it up.
        commercial::LiquidacionNueva l;
        l.fecha = kDia.addDays(-4);
        l.numero = QStringLiteral("0000-00000077");
        l.remitos = { { compra, { { lineaDe(compra), 500000 } } } };
        liquidacion = commercial::Guardar_Liquidacion(c(), l).value();
        // The weighing and the category change below are inserted as bare rows, without going
        // through the weighing save. The figures must therefore agree by hand: 30 x 190.5 = 5715.
        pesada = insert(c(), "Pesadas",
            { { "Fecha", kDia.addDays(-6) }, { "Id_Corr", QStringLiteral("3") }, { "Id_hac", f.ids().t104 },
                { "N_tropa", QStringLiteral("T-104") }, { "Raza", QStringLiteral("Angus") }, { "Cabezas", 30 },
                { "Kg_Cab", 190.5 }, { "Kg_Tot", 5715 }, { "Engorde_D", 1.1 }, { "Engorde_Real", 1.25 } });
        recat = insert(c(), "Cambio_categoria",
            { { "fecha", kDia.addDays(-7) }, { "N_Tropa", QStringLiteral("T-104") }, { "id_cor", QStringLiteral("3") },
                { "id_hac", f.ids().t104 }, { "id_cat_ant", f.ids().novillo }, { "id_cat_new", f.ids().ternero },
                { "Cabezas", 30 } });
    }

    db::Connection& c() { return f.conn(); }
    // Gives the lowest line id of the note. For a note without lines min() is null, which reads as
    // 0.
    qint64 lineaDe(qint64 nota)
    {
        return c()
            .scalar(QStringLiteral("select min(Id_Prop) from Detalle_Rem_Carne where Id_Mov = ?"), { nota })
            .toInt();
    }
    qint64 count(const QString& sql, const QVariantList& p = {}) { return c().scalar(sql, p).toInt(); }
    qint64 cabezas(qint64 idDet)
    {
        return count(QStringLiteral("select cabezas from detalle_rodeos where ID_det = ?"), { idDet });
    }

    // Every kind ticked, no other filter, no dates.
    static weighing::FiltroRegistros todo()
    {
        weighing::FiltroRegistros t;
        t.ingresos = t.remitosCompra = t.liquidacionesCompra = true;
        t.egresos = t.remitosVenta = t.muertes = t.liquidacionesVenta = true;
        t.pesadas = t.tratamientos = t.cambiosCorral = t.cambiosCategoria = true;
        // With this off the filter needs no date range. A test that wants one must switch it on.
        t.entreFechas = false;
        return t;
    }
    // The result points into v, so the vector must outlive it and must not be a temporary. Matches
    // keep the order of v.
    static std::vector<const weighing::Movimiento*> deTipo(
        const std::vector<weighing::Movimiento>& v, const QString& tipo)
    {
        std::vector<const weighing::Movimiento*> out;
        for (const auto& m : v)
            if (m.tipo() == tipo)
                out.push_back(&m);
        return out;
    }

    SmallFeedlot f;
    // The ids stay 0 until SetUp has stored the movement they belong to.
    qint64 compra = 0, venta = 0, muerte = 0, cambio = 0, liquidacion = 0, pesada = 0, recat = 0;
};

} // namespace vf::test
