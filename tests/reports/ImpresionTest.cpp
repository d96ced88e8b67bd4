/*
 * Checks the title that heads a printed listing and the printing of a chart on one page, with a
 * recording backend in the printer's place so that the drawing operations can be read back. The
 * titles run as a table of cases through tituloImpresion. The chart is printed once to the end and
 * once with a drawing failure, and both runs must leave the canvas in portrait.
 */
#include "reports/Impresion.h"

#include "support/ScriptedServices.h"

#include "core/print/PrintCanvas.h"
#include "core/print/RecordingBackend.h"

#include <gtest/gtest.h>

using namespace vf;
using namespace vf::reports;
using vf::print::RecordingBackend;
using Kind = RecordingBackend::Kind;

TEST(Impresion, TituloDelListado)
{
    const Periodo marzo { QDate(2024, 3, 1), QDate(2024, 3, 15) };
    struct Case {
        const char* name;
        std::optional<Periodo> periodo;
        // An empty value and "Seleccione..." both count as not chosen. A filter that is kept goes
        // on its own line after "\r\n", so three filters with one unchosen give two extra lines.
        std::vector<FiltroImpreso> filtros;
        QString titulo;
    };
    const Case cases[] = {
        { "bare name", std::nullopt, {}, "Descargas" },
        { "date frame", marzo, {}, "Descargas - Desde: 01/03/2024 Hasta: 15/03/2024" },
        { "nothing chosen left out", std::nullopt, { { "Corral:", "Seleccione..." }, { "Dieta:", "" } }, "Descargas" },
        { "chosen filters", marzo, { { "Corral:", "C-01" }, { "Dieta:", "Seleccione..." }, { "Mixer:", "M 2" } },
            "Descargas - Desde: 01/03/2024 Hasta: 15/03/2024\r\nCorral: C-01\r\nMixer: M 2" },
    };
    for (const Case& c : cases)
        EXPECT_EQ(tituloImpresion(QStringLiteral("Descargas"), c.periodo, c.filtros), c.titulo) << c.name;
}

TEST(Impresion, GraficoApaisadoConLogo)
{
    test::ScriptedServicesScope services;
    const auto chart = print::Picture::fromData(QByteArray("chart"), QSize(800, 400));
    const auto logo = print::Picture::fromData(QByteArray("logo"), QSize(64, 32));
    {
        RecordingBackend rec;
        print::PrintCanvas printer(rec);
        ASSERT_TRUE(imprimirGrafico(printer, chart, logo).isOk());
        EXPECT_EQ(rec.pageCount(), 1);
        EXPECT_EQ(rec.ops.front().orientation, print::Orientation::Landscape);
        const auto pictures = rec.opsOf(Kind::Picture);
        // Stops the test on another count, because the lines below index both pictures.
        ASSERT_EQ(pictures.size(), 2u);
        EXPECT_EQ(pictures[0].rect.topLeft(), QPointF(500, 1500));
        EXPECT_EQ(pictures[0].rect.size(), chart.sizeTwips());
        EXPECT_EQ(pictures[1].rect.topLeft(), QPointF(14000, 20));
        EXPECT_TRUE(rec.ended());
        // The next job on the printer starts in portrait.
        EXPECT_EQ(printer.orientation(), print::Orientation::Portrait);
        // Printing again opens a new job, so the last Begin operation shows the orientation the
        // chart job left behind.
        printer.print(QStringLiteral("otro"));
        EXPECT_EQ(rec.opsOf(Kind::Begin).back().orientation, print::Orientation::Portrait);
    }
    {
        RecordingBackend rec;
        // Drawings count from 0: the chart succeeds as 0 and the failure comes with the job
        // already begun.
        rec.failAtDrawing = 1; // the logo
        print::PrintCanvas printer(rec);
        const Outcome o = imprimirGrafico(printer, chart, logo);
        ASSERT_TRUE(o.isFailed());
        EXPECT_EQ(o.error().number, 482);
        EXPECT_TRUE(rec.aborted());
        EXPECT_FALSE(rec.ended());
        EXPECT_EQ(printer.orientation(), print::Orientation::Portrait);
    }
}
