#pragma once

// The mixers' cloud trips a test writes, the small feedlot they belong to, and the review grid
// they come down into, in either mode of the cloud exchange (the parameter: true for ODBC).
#include "readings/ColumnasSucesos.h"
#include "readings/Descargar.h"
#include "readings/Grabar.h"

#include "core/cloud/Ajustes.h"
#include "core/cloud/ConsultaNube.h"
#include "core/db/Connection.h"
#include "core/grid/GridModel.h"
#include "core/startup/SharedSettings.h"

#include "support/ScriptedServices.h"
#include "support/SmallFeedlot.h"
#include "support/cloud/CloudDouble.h"

#include <QStringList>

#include <gtest/gtest.h>

#include <ostream>

// Texts in failure messages as text.
inline void PrintTo(const QString& s, std::ostream* os)
{
    *os << '"' << s.toStdString() << '"';
}

namespace vf::test {

inline constexpr int kCliente = 7;

// A trip as a tablet left it in lectura_viajes_feed.
struct ViajeNube {
    qint64 id = 0;
    qint64 prg = 0; // id_prg
    QVariant pres = QString(); // id_pres as sent
    QDate fecha = SmallFeedlot::kDia;
    double kgSug = 0, kgReal = 0;
    int cabezas = 150;
    QString receta = QStringLiteral("Engorde");
    qint64 idReceta = 0;
    QString turno = QStringLiteral("1");
    QString mixer = QStringLiteral("Mixer 1");
};

struct CargaNube {
    qint64 viaje = 0;
    qint64 alimento = 0;
    QString nombre;
    double kgSug = 0, kgReal = 0;
    QString hora = QStringLiteral("06:40:00");
    QVariant operario = 0;
    QString suceso = QStringLiteral("M");
};

struct DescargaNube {
    qint64 viaje = 0;
    qint64 rodeo = 0;
    QString nombre;
    int cabezas = 0;
    double kgSug = 0, kgReal = 0;
    QString hora = QStringLiteral("06:50:00");
    QVariant operario = 0;
    QVariant categoria = QVariant(); // DEFAULT (NULL)
    QVariant actividad = QVariant();
    QString gps = QStringLiteral("-36.78,-59.86");
    QString suceso = QStringLiteral("M");
    QString ignora;
    QVariant corral = QVariant();
};

class SucesosTest : public ::testing::TestWithParam<bool> {
protected:
    void SetUp() override
    {
        ASSERT_TRUE(nube.ok()) << nube.error().toStdString();
        nube.agregarCuenta(kCliente, QStringLiteral("clave"));
    }
    bool odbc() const { return GetParam(); }
    cloud::Ajustes_Nube ajustes() const
    {
        return odbc() ? nube.ajustesOdbc(kCliente, QStringLiteral("clave"))
                      : nube.ajustesWeb(kCliente, QStringLiteral("clave"));
    }

    // The screens' exchanges use these settings, as the main window leaves them in force.
    static void usar(const cloud::Ajustes_Nube& a)
    {
        cloud::ajustesNube() = a;
        SharedSettings& s = sharedSettings();
        s.Modo_Nube = a.Modo_Nube;
        s.Servidor_Nube = a.Servidor_Nube;
        s.Cliente_Nube = a.Cliente_Nube;
        s.Clave_Nube = a.Clave_Nube;
    }

    void viaje(const ViajeNube& v)
    {
        nube.cargar(QStringLiteral("lectura_viajes_feed"),
            { { kCliente, v.id, v.turno, v.idReceta ? v.idReceta : f.ids().engorde, v.receta, v.fecha, v.cabezas,
                v.kgSug, v.kgReal, v.prg, v.mixer, v.pres } });
    }
    void carga(const CargaNube& l)
    {
        nube.cargar(QStringLiteral("lectura_carga_feed"),
            { { l.viaje, l.alimento, l.nombre, 0.0, l.kgSug, l.kgReal, l.hora, l.operario, QStringLiteral("T1"),
                QStringLiteral("Tablet 1"), l.suceso } });
    }
    void descarga(const DescargaNube& l)
    {
        nube.cargar(QStringLiteral("lectura_descarga_feed"),
            { { l.viaje, l.rodeo, l.nombre, l.cabezas, 0.0, 0.0, l.kgSug, l.kgReal, l.hora, l.operario,
                QStringLiteral("T1"), QStringLiteral("Tablet 1"), l.categoria, l.actividad, l.gps, l.suceso, l.ignora,
                l.corral } });
    }
    // A trip of the day on the morning's plan, with a load of silo and a discharge into pen 1.
    void viajeSimple(qint64 id, const QVariant& pres = QString())
    {
        viaje({ .id = id, .prg = f.ids().viajeManana, .pres = pres, .kgSug = 700, .kgReal = 710 });
        carga({ .viaje = id, .alimento = f.ids().silo, .nombre = QStringLiteral("Silo"), .kgSug = 678, .kgReal = 690 });
        descarga({ .viaje = id,
            .rodeo = 1,
            .nombre = QStringLiteral("Corral 1"),
            .cabezas = 100,
            .kgSug = 678,
            .kgReal = 690 });
    }

    readings::DescargaSucesos descargar(const readings::PedidoDescarga& p = {}, const Progress& avance = {})
    {
        cloud::Consulta_Nube c(ajustes());
        return readings::Descargar(f.conn(), c, g, p, avance);
    }
    readings::GrabadoSucesos grabar(const readings::OpcionesGrabado& o = {}, const Progress& avance = {})
    {
        return readings::Grabar(f.conn(), g, o, avance);
    }

    // The trip records' ids, in grid order.
    std::vector<qint64> viajes() const
    {
        std::vector<qint64> v;
        for (const auto& r : g.records())
            v.push_back(readings::Id_Viaje(*r));
        return v;
    }
    const grid::Record* registro(qint64 id) const
    {
        for (const auto& r : g.records())
            if (readings::Id_Viaje(*r) == id)
                return r.get();
        return nullptr;
    }
    static QStringList celdas(const grid::Record& r)
    {
        QStringList t;
        for (int i = 0; i < readings::kColumnasSucesos; ++i)
            t << r.text(i);
        return t;
    }

    // Every row of the reading tables, in key order, as text: two dumps are equal when the
    // tables hold the same rows.
    QStringList lecturas()
    {
        QStringList out;
        for (const char* sql : { "select * from lectura_viajes order by id",
                 "select * from lectura_carga order by id_mod", "select * from lectura_descarga order by id_mod",
                 "select * from lectura_detalle_descarga order by Id_mod, ID_det" }) {
            for (const auto& row : f.conn().query(QString::fromLatin1(sql)).rows()) {
                QStringList cells;
                for (const auto& v : row)
                    cells << (v.isNull() ? QStringLiteral("NULL") : v.toString());
                out << QString::fromLatin1(sql).section(QLatin1Char(' '), 3, 3) + QLatin1Char(':')
                        + cells.join(QLatin1Char('|'));
            }
        }
        return out;
    }

    CloudDouble nube;
    ScriptedServicesScope services;
    SmallFeedlot f;
    grid::GridModel g;
};

inline std::string modo(const ::testing::TestParamInfo<bool>& info)
{
    return info.param ? "Odbc" : "Web";
}

} // namespace vf::test
