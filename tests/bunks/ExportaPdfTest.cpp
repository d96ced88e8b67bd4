// The bunk-round report's PDF: the layout on a recording document, and a real file read back with
// pdftotext.
#include "bunks/ExportaPdf.h"
#include "bunks/GrupoRecorrida.h"

#include "core/grid/GridModel.h"
#include "core/print/PdfDocument.h"
#include "core/ui/print/PdfWriter.h"

#include <QFile>
#include <QProcess>
#include <QTemporaryDir>

#include <gtest/gtest.h>

using namespace vf;
using namespace vf::bunks::recorrida;

namespace {

// Every cell and text, with the page it went to.
class Grabadora : public print::PdfDocument {
public:
    // One record serves both lists; a plain text has no box, so its height, width and border stay
    // at zero and false.
    struct Celda {
        int pagina = 0;
        double top = 0, left = 0, height = 0, width = 0;
        QString texto;
        double size = 0;
        bool borde = false;
    };
    void addFont(const QString&, const QString& alias) override { fuentes << alias; }
    void addImage(const QString&, const QString& alias) override { imagenes << alias; }
    // The count starts at 0 and goes up before anything is drawn, so the first page is 1, as in
    // "Hoja: 1".
    void newPage() override { ++paginas; }
    void text(double x, double y, const QString& t, const QString&, double size) override
    {
        // The text call gives x before y, while the record keeps top before left, so the two are
        // swapped here.
        textos.push_back({ paginas, y, x, 0, 0, t, size, false });
    }
    void image(const QString&, double, double, double, double) override { }
    void cell(double top, double left, double height, double width, const QString& t, const QString&, double size, int,
        int, bool border, int) override
    {
        celdas.push_back({ paginas, top, left, height, width, t, size, border });
    }
    // Reports success without writing, so the export can run to its end with no file.
    bool close() override { return true; }

    // The cells of one page at exactly this height, in the order they were drawn, which the tests
    // read from left to right. The pointers hold until another cell is recorded.
    std::vector<const Celda*> en(int pagina, double top) const
    {
        std::vector<const Celda*> out;
        for (const Celda& c : celdas)
            if (c.pagina == pagina && c.top == top)
                out.push_back(&c);
        return out;
    }
    // The first cell with exactly this text, or nullptr. It searches the cells and not the free
    // texts, so the title cannot be found this way.
    const Celda* con(const QString& t) const
    {
        for (const Celda& c : celdas)
            if (c.texto == t)
                return &c;
        return nullptr;
    }
    QStringList fuentes, imagenes;
    int paginas = 0;
    std::vector<Celda> celdas, textos;
};

// Each cell gets a text that names its place, such as "r33c0" for record 33, column 0, so a test
// can ask on which page and at what height it was drawn.
Informe informe(int filas)
{
    Informe inf;
    for (int n = 0; n < filas; ++n) {
        Fila f;
        for (int i = 0; i < kColumnas; ++i)
            f.items[size_t(i)] = { double(n), QStringLiteral("r%1c%2").arg(n).arg(i) };
        // Pens alternate between 000 and 001, which gives two groups as soon as there are two
        // records. This replaces the place name in that column.
        f.items[CCorral] = { QStringLiteral("00%1").arg(n % 2), QStringLiteral("00%1").arg(n % 2) };
        // A real number beside the text, so that the heads can be summed in the totals.
        f.items[CCabezas] = { qint64(10), QStringLiteral("10") };
        inf.filas.push_back(f);
    }
    inf.pie[CCategoria] = QStringLiteral("EXISTENCIA FINAL");
    return inf;
}

// An empty hotelero means that the report prints no "Hotelero:" line.
OpcionesPdf opciones(const QString& hotelero = {})
{
    return { hotelero, QDate(2024, 3, 15), QString(),
        { QStringLiteral("PESO AL INGRESO: Kgs/Cab"), QStringLiteral("U.P.: Ultima Pesada. ") } };
}

TEST(ExportaPdf, FortyRecordsOnTwoPagesEachWithItsHeaderAndFooter)
{
    grid::GridModel g;
    Llenar_Grilla(g, informe(40));
    Grabadora d;
    ASSERT_TRUE(Exporta_PDF(d, g, opciones()));
    EXPECT_EQ(d.fuentes, QStringList { QStringLiteral("F1") });
    EXPECT_EQ(d.paginas, 2);
    ASSERT_FALSE(d.textos.empty());
    EXPECT_EQ(d.textos.front().texto, QStringLiteral("Informe Recorrida"));
    for (const auto& t : d.textos)
        EXPECT_FALSE(t.texto.startsWith(QStringLiteral("Hotelero:")));

    // 28 columns of 28 points: the table runs from 28 to 812.
    const auto cabecera = d.en(1, 50);
    ASSERT_EQ(cabecera.size(), 28u);
    EXPECT_EQ(cabecera.front()->left, 28);
    EXPECT_EQ(cabecera.front()->texto, QStringLiteral("Dueño"));
    // 28 + 28 × 28 = 812. The column width is the whole part of 785 / 28.
    EXPECT_EQ(cabecera.back()->left + cabecera.back()->width, 812);
    EXPECT_EQ(cabecera.back()->texto, QStringLiteral("Fec. U.P."));

    const Grabadora::Celda* primera = d.con(QStringLiteral("r0c0"));
    ASSERT_NE(primera, nullptr);
    EXPECT_EQ(primera->top, 65);
    EXPECT_EQ(d.con(QStringLiteral("r33c0"))->pagina, 1);
    // Record 33 is the 34th row, at 560, and the last one on the first page.
    EXPECT_EQ(d.con(QStringLiteral("r33c0"))->top, 65 + 33 * 15);
    EXPECT_EQ(d.con(QStringLiteral("r34c0"))->pagina, 2);
    // The second page has no title above the table: its header stands at 10 and the rows begin at
    // 25, so everything sits 40 points higher.
    EXPECT_EQ(d.con(QStringLiteral("r34c0"))->top, 25);
    EXPECT_EQ(d.con(QStringLiteral("r39c0"))->top, 25 + 5 * 15);
    const auto cabecera2 = d.en(2, 10);
    ASSERT_EQ(cabecera2.size(), 28u);
    EXPECT_EQ(cabecera2.front()->texto, QStringLiteral("Dueño"));

    ASSERT_NE(d.con(QStringLiteral("Hoja: 1")), nullptr);
    EXPECT_EQ(d.con(QStringLiteral("Hoja: 1"))->pagina, 1);
    EXPECT_FALSE(d.con(QStringLiteral("Hoja: 1"))->borde);
    EXPECT_EQ(d.con(QStringLiteral("Hoja: 2"))->pagina, 2);
    // The sheet number ends flush with the right edge of the table.
    EXPECT_EQ(d.con(QStringLiteral("Hoja: 2"))->left + d.con(QStringLiteral("Hoja: 2"))->width, 812);
    EXPECT_EQ(d.con(QStringLiteral("Velmor Feedlot - 15/03/2024"))->width, 120);
    // Six records, 34 to 39, fill the rows from 25 to 100, so the footer row comes next at 115.
    EXPECT_EQ(d.con(QStringLiteral("EXISTENCIA FINAL"))->top, 25 + 6 * 15); // the footer row
    ASSERT_NE(d.con(QStringLiteral("U.P.: Ultima Pesada. ")), nullptr);
    EXPECT_EQ(d.con(QStringLiteral("U.P.: Ultima Pesada. "))->width, 350);
}

TEST(ExportaPdf, HiddenColumnsLeftOutMovedOnesInOrderGroupsAndTotalsIncluded)
{
    grid::GridModel g;
    Llenar_Grilla(g, informe(3));
    // Seven columns stay visible; hiding the pen column below, once it is grouped on, leaves the
    // six captions expected.
    for (int i = 7; i < kColumnas; ++i)
        g.column(i)->setVisible(false);
    g.moveColumn(g.column(CTropa), 0);
    g.addGroupColumn(CCorral);
    g.column(CCorral)->setVisible(false);
    g.populate();
    Totales_Agrupados(g);
    Grabadora d;
    ASSERT_TRUE(Exporta_PDF(d, g, opciones(QStringLiteral("ESTANCIA LA ÑATA"))));

    const auto cabecera = d.en(1, 50);
    QStringList captions;
    for (const auto* c : cabecera)
        captions << c->texto;
    EXPECT_EQ(captions, QStringList({ "Tropa", "Dueño", "Categoria", "Fecha de Ingreso", "Cabezas", "Muerte" }));
    // Whole-number division: 130 points per column.
    EXPECT_EQ(cabecera.front()->width, 785 / 6);
    bool hotelero = false;
    for (const auto& t : d.textos)
        hotelero = hotelero || t.texto == QStringLiteral("Hotelero: ESTANCIA LA ÑATA");
    EXPECT_TRUE(hotelero);

    const Grabadora::Celda* grupo = d.con(QStringLiteral("Corral: 000"));
    ASSERT_NE(grupo, nullptr);
    // The group line spans the whole table, 780 points for six columns.
    EXPECT_EQ(grupo->width, 6 * (785 / 6));
    EXPECT_EQ(grupo->size, 10);
    // The value is in the grid, but its column is hidden and must not be printed.
    EXPECT_EQ(d.con(QStringLiteral("r0c7")), nullptr);
    int totales = 0;
    for (const auto& c : d.celdas)
        totales += c.texto == QStringLiteral("TOTAL AGRUPADO");
    // Records 0 and 2 are in pen 000 and record 1 in pen 001: two groups, one total each.
    EXPECT_EQ(totales, 2);
}

TEST(ExportaPdf, TheFileHoldsTheTextsAndReplacesAnOldOne)
{
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("Inf_Recorrida.pdf"));
    {
        // An older file at the same path, closed at the end of the block before the export writes
        // there.
        QFile viejo(path);
        ASSERT_TRUE(viejo.open(QIODevice::WriteOnly));
        viejo.write("viejo");
    }
    grid::GridModel g;
    Llenar_Grilla(g, informe(40));
    {
        // The document is released at the end of this block, before pdftotext opens the file.
        auto doc = ui::print::createPdf(path);
        ASSERT_NE(doc, nullptr);
        ASSERT_TRUE(Exporta_PDF(*doc, g, opciones()));
    }
    QProcess p;
    // The last argument sends the text to standard output. The test needs pdftotext to be
    // installed and on the path.
    p.start(QStringLiteral("pdftotext"), { QStringLiteral("-layout"), path, QStringLiteral("-") });
    ASSERT_TRUE(p.waitForFinished(20000));
    const QString texto = QString::fromUtf8(p.readAllStandardOutput());
    // pdftotext puts a form feed after each page; skipping empty parts drops the piece behind the
    // last one.
    const QStringList paginas = texto.split(QLatin1Char('\f'), Qt::SkipEmptyParts);
    ASSERT_EQ(paginas.size(), 2) << texto.toStdString();
    EXPECT_TRUE(paginas[0].contains(QStringLiteral("Informe Recorrida")));
    // The page break falls after record 33, as on the recording document.
    EXPECT_TRUE(paginas[0].contains(QStringLiteral("r33c1")));
    EXPECT_FALSE(paginas[0].contains(QStringLiteral("r34c1")));
    EXPECT_TRUE(paginas[0].contains(QStringLiteral("Hoja: 1")));
    EXPECT_TRUE(paginas[0].contains(QStringLiteral("Velmor Feedlot - 15/03/2024")));
    EXPECT_TRUE(paginas[1].contains(QStringLiteral("r39c1")));
    EXPECT_TRUE(paginas[1].contains(QStringLiteral("Hoja: 2")));
    EXPECT_TRUE(paginas[1].contains(QStringLiteral("Referencias")));
    EXPECT_TRUE(paginas[1].contains(QStringLiteral("U.P.: Ultima Pesada.")));

    // A document that never closes leaves the earlier file as it was.
    const QString otro = dir.filePath(QStringLiteral("otro.pdf"));
    {
        QFile f(otro);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write("viejo");
    }
    {
        // A page and a text are drawn, then the document is destroyed at the end of the block with
        // no call to close().
        auto doc = ui::print::createPdf(otro);
        doc->newPage();
        doc->text(10, 10, QStringLiteral("a medias"), QStringLiteral("F1"), 10);
    }
    QFile f(otro);
    ASSERT_TRUE(f.open(QIODevice::ReadOnly));
    EXPECT_EQ(f.readAll(), QByteArray("viejo"));
}

} // namespace
