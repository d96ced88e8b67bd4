#include "report_designer/ReemplazoFiltro.h"

#include "reports/TokenFiltro.h"

#include <gtest/gtest.h>

using namespace vf;
using namespace vf::report_designer;

namespace {

const QString kFecha = QStringLiteral("v.Fecha between #03 01 2024# and #03 31 2024#");
const QString kSql = QStringLiteral("SELECT v.Fecha, d.Descripcion FROM lectura_viajes v INNER JOIN lectura_descarga d "
                                    "ON d.id_viaje = v.id where ")
    + kFecha + QStringLiteral(" AND d.Descripcion like 'CORRAL 1' AND d.Kg_Real >= 1000");

} // namespace

TEST(ReemplazoFiltro, ShowsTheTextAfterWhereWithTheCurrentReplacementSelected)
{
    const std::optional<FrameReemplazo> f = abrirReemplazo(kSql, kFecha);
    ASSERT_TRUE(f);
    EXPECT_TRUE(f->texto.startsWith(kFecha)) << "the blank after \"where\" skipped";
    EXPECT_TRUE(f->encontrado);
    EXPECT_EQ(f->inicio, 0);
    EXPECT_EQ(f->texto.mid(f->inicio, f->largo), kFecha);

    // In capitals, and the first one counts.
    QString mayusculas = kSql;
    mayusculas.replace(QStringLiteral("where"), QStringLiteral("WHERE"));
    const auto m = abrirReemplazo(
        mayusculas + QStringLiteral(" AND x IN (SELECT y FROM z WHERE w = 1)"), QStringLiteral("d.Kg_Real >= 1000"));
    ASSERT_TRUE(m);
    EXPECT_TRUE(m->texto.startsWith(kFecha));
    EXPECT_EQ(m->texto.mid(m->inicio, m->largo), QStringLiteral("d.Kg_Real >= 1000"));

    // An empty replacement: the caret at the start, nothing to warn of.
    const auto vacio = abrirReemplazo(kSql, {});
    ASSERT_TRUE(vacio);
    EXPECT_TRUE(vacio->encontrado);
    EXPECT_EQ(vacio->inicio, 0);
    EXPECT_EQ(vacio->largo, 0);
}

TEST(ReemplazoFiltro, AQueryWithoutWhereOrAReplacementNotInIt)
{
    EXPECT_FALSE(abrirReemplazo(QStringLiteral("SELECT * FROM rodeos"), QStringLiteral("id = 1")));
    // Found exactly: another case is not found.
    const auto f = abrirReemplazo(kSql, QStringLiteral("D.DESCRIPCION LIKE 'CORRAL 1'"));
    ASSERT_TRUE(f);
    EXPECT_FALSE(f->encontrado);
    EXPECT_EQ(f->largo, 0);
}

// The type of the picked text, and the token the runner builds from it with that type.
TEST(ReemplazoFiltro, TypesThePickedTextAsTheRunnerReadsIt)
{
    EXPECT_EQ(QChar(kDelimitadorFechaSql), QChar(reports::kDelimitadorFecha));
    struct Case {
        QString seleccion;
        const char* tipo;
        QString token;
    };
    const Case cases[] = {
        { kFecha, "Fecha", QStringLiteral("v.Fecha between # desde # and # hasta #") },
        { QStringLiteral("d.Descripcion like 'CORRAL 1'"), "Texto", QStringLiteral("d.Descripcion like 'filtro2'") },
        { QStringLiteral("d.Kg_Real >= 1000"), "Numerico", QStringLiteral("d.Kg_Real >= filtro2 ") },
        { QStringLiteral("v.Fecha = #03 01 2024# AND d.Descripcion = 'A'"), "Fecha", QString() },
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.seleccion.toStdString());
        EXPECT_EQ(tipoDeReemplazo(c.seleccion), QLatin1String(c.tipo));
        if (!c.token.isEmpty()) {
            EXPECT_EQ(reports::Token_Filtro(tipoDeReemplazo(c.seleccion), c.seleccion, 2), c.token);
        }
    }
}

// The text box shows every line end as one "\n"; positions map back to the query's own.
TEST(ReemplazoFiltro, PositionsInTheBoxMapBackToTheQuery)
{
    const QString t = QStringLiteral("a = 1\r\nAND b = 'x'\nAND c\r= 2");
    const TextoEnCaja caja(t);
    EXPECT_EQ(caja.visto, QStringLiteral("a = 1\nAND b = 'x'\nAND c\n= 2"));
    ASSERT_EQ(caja.origen.size(), size_t(caja.visto.size() + 1));
    // "1\r\nAND" selected in the box is "1\nAND" there.
    const qsizetype a = caja.enCaja(4);
    const qsizetype b = caja.enCaja(10);
    EXPECT_EQ(caja.visto.mid(a, b - a), QStringLiteral("1\nAND"));
    EXPECT_EQ(
        t.mid(caja.origen[size_t(a)], caja.origen[size_t(b)] - caja.origen[size_t(a)]), QStringLiteral("1\r\nAND"));
    EXPECT_EQ(caja.enCaja(t.size()), caja.visto.size());
}
