// The feed screen's prescription history panel: its rewrite over the date range.
#include "feeds/ui/FrmAlimentos.h"

#include "support/ScriptedServices.h"

#include "core/grid/GridModel.h"
#include "core/services/Session.h"
#include "core/ui/grid/GridView.h"

#include <QDate>
#include <QDateEdit>
#include <QLineEdit>
#include <QPushButton>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include "FeedsTestDb.h"

using namespace vf;
using namespace vf::feeds::ui;

// Drives the panel through its widgets: select a feed, open its history, set the range, type a
// value and confirm. The rewrite must reach just the Alimento lines dated inside the range, and
// leave alone a column whose box is empty.
TEST(FeedHistoryPanel, ModificarRewritesTheShownLinesWithoutAnExtraMessage)
{
    session().separadorDecimal = QLatin1Char(',');
    FeedsDb t;
    const qint64 maiz = t.feed(QStringLiteral("Maiz"), 0.5);
    // Four lines result, two per prescription. With the range set below, April 1 to June 1, the
    // Alimento line of May 1 is the one that qualifies.
    for (const QDate& d : { QDate(2024, 3, 1), QDate(2024, 5, 1) }) {
        const qint64 pres = t.prescription(d);
        for (const char* tipo : { "Alimento", "Concentrado" })
            t.prescribed(pres, maiz, QStringLiteral("Maiz"), QString::fromLatin1(tipo), 100, 0.5);
    }
    test::ScriptedServicesScope services;
    QTemporaryDir dir;
    FrmAlimentos f(t.c);
    // Set before the form is shown, so that its layout file belongs to the temporary folder.
    f.setSeteosPath(dir.filePath(QStringLiteral("Seteos_Alimentos.ini")));
    f.show();
    f.grid()->model().selectOnly(f.grid()->model().topRows().at(0));
    f.findChild<QPushButton*>(QStringLiteral("CmdHistorial"))->click();
    f.findChild<QDateEdit*>(QStringLiteral("DTdesde"))->setDate(QDate(2024, 4, 1));
    f.findChild<QDateEdit*>(QStringLiteral("DThasta"))->setDate(QDate(2024, 6, 1));

    // Both value boxes are still empty, so the click ends in this notice.
    auto* modificar = f.findChild<QPushButton*>(QStringLiteral("cmdModif"));
    services.messages->answer(MsgResult::Yes);
    modificar->click();
    EXPECT_EQ(services.messages->last().text,
        QStringLiteral("No se modifico nada por que no hay valores  en el cuadro de texto Precio y/o MS"));

    // Counting from here keeps the earlier notice out of the check on the number of messages.
    const size_t antes = services.messages->shown.size();
    f.findChild<QLineEdit*>(QStringLiteral("TxtMs"))->setText(QStringLiteral("0.85"));
    services.messages->answer(MsgResult::Yes);
    modificar->click();
    ASSERT_EQ(services.messages->shown.size(), antes + 2) << "the question and the count";
    EXPECT_EQ(services.messages->last().text, QStringLiteral("Se modificaron 1 lineas de las prescripciones"));
    const auto valores = [&t](const char* sql) {
        QStringList out;
        for (const auto& r : t.c.query(QString::fromLatin1(sql)).rows())
            out << r[0].toString();
        return out;
    };
    // In date order, March keeps 0.5 and May takes the new 0.85.
    EXPECT_EQ(valores("select a.ms from prescripcion_alimentos a, prescripcion p where p.id = a.id_prescripcion "
                      "and a.Tipo = 'Alimento' order by p.fecha"),
        (QStringList { QStringLiteral("0.5"), QStringLiteral("0.85") }));
    EXPECT_EQ(valores("select distinct ms from prescripcion_alimentos where Tipo <> 'Alimento'"),
        QStringList { QStringLiteral("0.5") });
    // The price box stayed empty, so the lines keep their 100.
    EXPECT_EQ(valores("select distinct precio from prescripcion_alimentos"), QStringList { QStringLiteral("100") });
    EXPECT_EQ(f.findChild<grid::GridView*>(QStringLiteral("ReportH"))->model().recordCount(), 1);
    // The session outlives this test; without the reset the decimal separator set above would
    // carry over into later ones.
    resetSession();
}
