#pragma once

#include "core/db/Connection.h"

#include "support/SmallFeedlot.h"

#include <QDate>

namespace vf::test {

// Boarded cattle on the small feedlot, all notes through the intake and exit saves, for the
// period 01/06–30/06/2024 (pen 4):
//   T-200 Novillo, La Ñata: 20 in on 10/05, 4 in on 21/06, 1 dead on 26/06
//   T-300 Ternero, La Paz 10 and La Ñata 5, in on 15/05 (one note)
//   T-400 Novillo, La Paz: 6 in on 01/05, all 6 sold on 20/05
//   T-600 Novillo, La Paz: 3 in on 01/05, 3 in on 02/05; 2 of each batch sold on 10/06 (one note)
//   a pen change of 2 heads of T-200 on 15/06, which counts for nothing
struct HaciendaHotelera {
    static inline const QDate kDesde { 2024, 6, 1 };
    static inline const QDate kHasta { 2024, 6, 30 };

    explicit HaciendaHotelera(SmallFeedlot& f)
        : f(f)
    {
        const auto& id = f.ids();
        compra(QDate(2024, 5, 10), { linea(QStringLiteral("T-200"), id.novillo, 20, id.laNata) });
        compra(QDate(2024, 5, 15),
            { linea(QStringLiteral("T-300"), id.ternero, 10, id.laPaz),
                linea(QStringLiteral("T-300"), id.ternero, 5, id.laNata) });
        compra(QDate(2024, 5, 1), { linea(QStringLiteral("T-400"), id.novillo, 6, id.laPaz) });
        venta(QDate(2024, 5, 20), { { lote(QStringLiteral("T-400")), 6 } });
        compra(QDate(2024, 5, 1), { linea(QStringLiteral("T-600"), id.novillo, 3, id.laPaz) });
        compra(QDate(2024, 5, 2), { linea(QStringLiteral("T-600"), id.novillo, 3, id.laPaz) });
        venta(QDate(2024, 6, 10), { { lote(QStringLiteral("T-600"), 0), 2 }, { lote(QStringLiteral("T-600"), 1), 2 } });
        f.addCambioCorral({ lote(QStringLiteral("T-200")), 2, QStringLiteral("3"), QDate(2024, 6, 15) });
        compra(QDate(2024, 6, 21), { linea(QStringLiteral("T-200"), id.novillo, 4, id.laNata) });
        SmallFeedlot::RemitoEgreso m;
        m.muerte = true;
        m.fecha = QDate(2024, 6, 26);
        m.lineas = { { lote(QStringLiteral("T-200")), 1 } };
        f.addRemitoEgreso(m);
    }

    static SmallFeedlot::LineaCompra linea(const QString& tropa, qint64 categoria, qint64 cabezas, qint64 hotelero)
    {
        SmallFeedlot::LineaCompra l;
        l.rodeo = QStringLiteral("4");
        l.tropa = tropa;
        l.categoria = categoria;
        l.cabezas = cabezas;
        l.kgCab = 300;
        l.hotelero = hotelero;
        return l;
    }
    qint64 compra(const QDate& fecha, std::vector<SmallFeedlot::LineaCompra> lineas)
    {
        return f.addRemitoCompra(
            { QStringLiteral("0001-%1").arg(++numero, 8, 10, QLatin1Char('0')), fecha, f.ids().haciendaSur, lineas });
    }
    qint64 venta(const QDate& fecha, std::vector<SmallFeedlot::LineaEgreso> lineas)
    {
        SmallFeedlot::RemitoEgreso v;
        v.numero = QStringLiteral("0002-%1").arg(++numero, 8, 10, QLatin1Char('0'));
        v.fecha = fecha;
        v.persona = f.ids().frigorifico;
        v.lineas = std::move(lineas);
        return f.addRemitoEgreso(v);
    }
    // The batch of the tropa standing in pen 4, the `n`-th by ID_det.
    qint64 lote(const QString& tropa, int n = 0)
    {
        return f.conn()
            .query(
                QStringLiteral("select ID_det from detalle_rodeos where N_tropa = ? and Id_Hac = '4' and cabezas > 0 "
                               "order by ID_det"),
                { tropa })
            .row(n)[0]
            .toInt();
    }

    SmallFeedlot& f;
    int numero = 0;
};

} // namespace vf::test
