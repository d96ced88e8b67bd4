#pragma once

#include "results/CargaTropa.h"
#include "results/ReporteTropa.h"

#include "commercial/GuardarLiquidacion.h"
#include "core/db/Connection.h"

#include "support/SmallFeedlot.h"

#include <QStringList>

#include <gtest/gtest.h>

#include <functional>
#include <stdexcept>
#include <vector>

namespace vf::test {

// The result's sections run one by one on the small feedlot: notes through the intake and exit
// saves, settlements through the settlement save, all in pen 4 unless a line says otherwise.
class SeccionTropa : public ::testing::Test {
protected:
    static QDate dia(int d, int m) { return { 2024, m, d }; }

    SmallFeedlot::LineaCompra linea(const QString& tropa, qint64 cabezas, double kgCab, bool ternero = true)
    {
        return { QStringLiteral("4"), tropa, ternero ? f.ids().ternero : f.ids().novillo, cabezas, kgCab };
    }
    qint64 compra(const QDate& fecha, const std::vector<SmallFeedlot::LineaCompra>& lineas)
    {
        return f.addRemitoCompra({ numero(1), fecha, f.ids().haciendaSur, lineas });
    }
    // A sale (or death) of `cabezas` heads of the tropa's batch in pen 4.
    qint64 egreso(const QDate& fecha, const QString& tropa, qint64 cabezas, bool muerte = false)
    {
        const qint64 lote
            = f.conn()
                  .scalar(QStringLiteral("select top 1 ID_det from detalle_rodeos where N_tropa = ? and Id_Hac = '4'"),
                      { tropa })
                  .toInt();
        return f.addRemitoEgreso({ muerte, muerte ? QString() : numero(2), fecha, muerte ? 0 : f.ids().frigorifico,
            QStringLiteral("Directa"), { { lote, cabezas } } });
    }
    // A settlement of notes, each with its lines' amounts in the order they were entered.
    qint64 liquidar(commercial::TipoLiquidacion tipo, const std::vector<std::pair<qint64, std::vector<double>>>& notas,
        const std::vector<std::pair<QString, double>>& gastos)
    {
        commercial::LiquidacionNueva l { tipo, dia(1, 3), numero(9), {}, {} };
        for (const auto& [nota, importes] : notas) {
            commercial::RemitoLiquidado rem { nota, {} };
            const db::Recordset lineas = f.conn().query(
                QStringLiteral("select Id_Prop from Detalle_Rem_Carne where Id_Mov = ? order by Id_Prop"), { nota });
            for (size_t i = 0; i < importes.size(); ++i)
                rem.lineas.push_back({ lineas.rows().at(i)[0].toInt(), importes[i] });
            l.remitos.push_back(rem);
        }
        qint64 gasto = 0;
        for (const auto& [descripcion, importe] : gastos)
            l.gastos.push_back({ ++gasto, descripcion, importe });
        const Result<qint64> id = commercial::Guardar_Liquidacion(f.conn(), l);
        if (!id.isOk())
            throw std::runtime_error("settlement refused");
        return id.value();
    }

    // One section of the tropa over the period, on a report whose running totals are `antes`.
    results::ReporteTropa correr(const std::function<void(results::CargaTropa&)>& seccion, const QString& tropa,
        const QDate& desde, const QDate& hasta, const results::Totales& antes = {})
    {
        results::ReporteTropa r;
        r.totales = antes;
        results::CargaTropa carga { f.conn(), tropa, desde, hasta, SmallFeedlot::kDia, r };
        seccion(carga);
        return r;
    }

    static QStringList textos(const results::FilaReporte& fila)
    {
        QStringList out;
        for (const results::CeldaReporte& c : fila.celdas)
            out << c.texto;
        return out;
    }
    // The rows from the one whose first cell is `primera` up to the next total row, both included.
    static std::vector<QStringList> filas(const results::ReporteTropa& r, const QString& primera)
    {
        std::vector<QStringList> out;
        bool dentro = false;
        for (const results::FilaReporte& fila : r.filas) {
            if (!dentro && fila.celdas[0].texto == primera)
                dentro = true;
            if (!dentro)
                continue;
            out.push_back(textos(fila));
            if (fila.tipo == results::TipoFila::Total)
                break;
        }
        return out;
    }

    SmallFeedlot f;

private:
    QString numero(int puesto)
    {
        return QStringLiteral("%1-%2").arg(puesto, 4, 10, QLatin1Char('0')).arg(++m_numero, 8, 10, QLatin1Char('0'));
    }
    int m_numero = 0;
};

} // namespace vf::test
