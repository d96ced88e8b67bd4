/*
 * Checks the list view, its print source, the icon sets and the colour schemes by building real
 * widgets and reading back what they hold. One small price list feeds the sorting and printing
 * tests: header clicks go in through the header's own signal and come out as column texts, while
 * printing reads the same list through a moved column, a coloured row and an icon. The icon test
 * asks for pictures by number, and the colour test applies two schemes in turn to one window, so
 * the second must replace what the first left.
 */
#include "core/ui/ColorScheme.h"
#include "core/ui/Icons.h"
#include "core/ui/ListView.h"
#include "core/ui/print/ListViewPrint.h"

#include <QApplication>
#include <QCheckBox>
#include <QFile>
#include <QFrame>
#include <QGroupBox>
#include <QHeaderView>
#include <QImage>
#include <QLabel>
#include <QLineEdit>
#include <QSet>
#include <QTest>
#include <QVBoxLayout>

#include <gtest/gtest.h>

using namespace vf::ui;

namespace {

// Reads one column from top to bottom in the list's current order, so a sort shows up as a changed
// sequence of texts.
QStringList column(const ListView& l, int c)
{
    QStringList r;
    for (int i = 0; i < l.count(); ++i)
        r << l.item(i)->text(c);
    return r;
}

// Four rows chosen to make sorting by plain text go wrong: ids of different lengths and an empty
// one, dates in three spellings, units that differ in case, and prices with a grouping dot or a
// minus sign. Added in the order "10", "9", "100", "", which no sort of the ids leaves as it is.
struct PriceList : ListView {
    PriceList()
    {
        addColumn(QStringLiteral("id"), 40, Qt::AlignLeft, Kind::Numero);
        addColumn(QStringLiteral("Fecha"), 90, Qt::AlignLeft, Kind::Fecha);
        addColumn(QStringLiteral("Medida"), 80);
        addColumn(QStringLiteral("Precio"), 100, Qt::AlignRight, Kind::Moneda, QStringLiteral("###,##0.00"));
        addItem("10", { "05/03/2024", "kg", "1.234,5" });
        addItem("9", { "2024/01/20", "Tn", "99,9" });
        addItem("100", { "1/2/2023", "bolsa", "-5" });
        addItem("", { "28/12/2024", "Kg", "10" });
    }
};

TEST(KitListView, HeaderClickSortsByKindFlippingOrder)
{
    PriceList l;
    QHeaderView* h = l.header();
    // Raises the header's signal directly, so the list needs no window on screen and no mouse
    // position.
    auto click = [&](int c) { h->sectionClicked(c); };

    click(0); // first click: descending
    EXPECT_EQ(l.nextOrder(), Qt::DescendingOrder);
    // Compared as numbers, 100 comes before 10 and 9; as text "9" would lead. The empty id ranks
    // below 9, so it is last here and first after the next click.
    EXPECT_EQ(column(l, 0), (QStringList { "100", "10", "9", "" }));
    click(0);
    EXPECT_EQ(column(l, 0), (QStringList { "", "9", "10", "100" }));

    click(1); // the order flips whatever the column: descending again
    // The dates are sorted as dates and shown in one form: "2024/01/20" reads back as "20/01/2024"
    // and "1/2/2023" as "01/02/2023".
    EXPECT_EQ(column(l, 1), (QStringList { "28/12/2024", "05/03/2024", "20/01/2024", "01/02/2023" }));

    click(3);
    // Fourth click, so ascending. The texts now follow the column's pattern: "-5" becomes "-5,00"
    // and "1.234,5" becomes "1.234,50".
    EXPECT_EQ(column(l, 3), (QStringList { "-5,00", "10,00", "99,90", "1.234,50" }));

    click(2);
    // Fifth click, descending. "kg" and "Kg" differ in case alone, so their order between
    // themselves is left open and just the two ends are checked.
    const QStringList texts = column(l, 2);
    EXPECT_EQ(texts.first().toLower(), QStringLiteral("tn"));
    EXPECT_EQ(texts.last(), QStringLiteral("bolsa"));
    // Rows travel whole.
    for (int i = 0; i < l.count(); ++i) {
        if (l.item(i)->text(2) == QStringLiteral("bolsa")) {
            EXPECT_EQ(l.item(i)->text(0), QStringLiteral("100"));
        }
    }
}

TEST(KitListView, KindsFromTagsAndValues)
{
    EXPECT_EQ(ListView::kindFromTag(QStringLiteral("Número")), ListView::Kind::Numero);
    EXPECT_EQ(ListView::kindFromTag(QStringLiteral("Moneda")), ListView::Kind::Moneda);
    EXPECT_EQ(ListView::kindFromTag(QStringLiteral("Fecha")), ListView::Kind::Fecha);
    EXPECT_EQ(ListView::kindFromTag(QString()), ListView::Kind::Texto);
    EXPECT_DOUBLE_EQ(ListView::sortValue(QStringLiteral("$ 1.234,50"), ListView::Kind::Moneda).toDouble(), 1234.5);
    // Day first: 05/03 is the 5th of March, not the 3rd of May.
    EXPECT_EQ(ListView::sortValue(QStringLiteral("05/03/2024"), ListView::Kind::Fecha).toDateTime().date(),
        QDate(2024, 3, 5));
}

TEST(KitListView, PrintSourceFollowsDisplayOrderAndIcons)
{
    PriceList l;
    l.setColumnWidth(3, 120);
    // The shown order becomes id, Precio, Fecha, Medida. The source keeps its columns in their
    // original order and gives the place of each counted from 1, so column 3 has position 2 and
    // column 1 moves to 3.
    l.header()->moveSection(3, 1); // "Precio" shown second
    ListView::setItemColor(l.item(0), QColor(255, 0, 0));
    l.item(0)->setIcon(0, icons::menuIcon(49));
    const auto src = vf::ui::print::listViewSource(l);
    ASSERT_EQ(src.columns.size(), 4u);
    EXPECT_EQ(src.columns[3].position, 2);
    EXPECT_EQ(src.columns[1].position, 3);
    // 15 units to a pixel: the 120 set above come out as 1800.
    EXPECT_DOUBLE_EQ(src.columns[3].width, 120 * 15);
    EXPECT_EQ(src.columns[3].alignment, 1);
    EXPECT_TRUE(src.hasSmallIcons);
    EXPECT_FALSE(src.items[0].smallIcon.isNull());
    EXPECT_TRUE(src.items[1].smallIcon.isNull());
    // Cells after the first follow the columns' original order, not the shown one, and keep the
    // text they were added with, as no header was clicked.
    EXPECT_EQ(src.items[2].subItems, (QStringList { "1/2/2023", "bolsa", "-5" }));
    // The colour was given to the item as a whole, so it must reach its last column too.
    EXPECT_EQ(l.item(0)->foreground(3).color(), QColor(255, 0, 0));
}

TEST(KitIcons, EveryNumberTheScreensUseHasAPicture)
{
    std::vector<int> numbers
        = { 3, 5, 6, 22, 26, 36, 47, 48, 49, 50, 51, 52, 58, 65, 75, 76, 82, 500, 506, 507, 511, 32989 };
    for (int id = 51; id <= 90; ++id) // ribbon: ID_ico + 1 of the catalogue
        numbers.push_back(id);
    for (int n : numbers) {
        SCOPED_TRACE(n);
        for (int size : { 16, 32 })
            EXPECT_TRUE(QFile::exists(icons::resourcePath(icons::menuIconName(n), size)));
        EXPECT_FALSE(icons::menuIcon(n).pixmap(16, 16).isNull());
    }
    EXPECT_NE(icons::menuIconName(6), icons::menuIconName(76)); // backup done / failed
    // An unavailable command's picture is grey and faded, whatever the style makes of it.
    const QImage normal = icons::menuIcon(40).pixmap(32, 32).toImage().convertToFormat(QImage::Format_ARGB32);
    const QImage off
        = icons::menuIcon(40).pixmap(32, 32, QIcon::Disabled).toImage().convertToFormat(QImage::Format_ARGB32);
    // Stops here on a mismatch, since the loop below reads both images at the same coordinates.
    ASSERT_EQ(off.size(), normal.size());
    bool coloured = false;
    for (int y = 0; y < off.height(); ++y)
        for (int x = 0; x < off.width(); ++x) {
            const QRgb p = off.pixel(x, y);
            // At most half as opaque as the normal picture, pixel by pixel: where that one has
            // alpha 255 the limit is 127.
            EXPECT_LE(qAlpha(p), qAlpha(normal.pixel(x, y)) / 2);
            // Grey means equal red, green and blue; a single pixel that differs sets the flag for
            // good.
            coloured = coloured || qRed(p) != qGreen(p) || qGreen(p) != qBlue(p);
        }
    EXPECT_FALSE(coloured);
    for (int n : { 10, 11, 12 })
        EXPECT_FALSE(icons::icon(icons::Set::ReportHeader, n).isNull());
    for (int n : { 1, 2, 3, 4 })
        EXPECT_FALSE(icons::icon(icons::Set::StockAlarm, n).isNull());
    for (int n : { 1, 3, 5, 6, 7, 8 })
        EXPECT_FALSE(icons::icon(icons::Set::GridButtons, n).isNull());
    // The report set: 81 distinct 32-pixel pictures, none outside 1 to 81.
    QSet<QByteArray> reportPictures;
    // Each picture's bytes go into a set, so two numbers sharing a picture would leave fewer than
    // 81. The size is checked first, which keeps the byte strings comparable.
    for (int n = 1; n <= icons::kReportIcons; ++n) {
        const QImage img = icons::icon(icons::Set::Report, n).pixmap(32, 32).toImage();
        ASSERT_EQ(img.size(), QSize(32, 32)) << n;
        reportPictures.insert(QByteArray(reinterpret_cast<const char*>(img.constBits()), img.sizeInBytes()));
    }
    EXPECT_EQ(reportPictures.size(), 81);
    EXPECT_TRUE(icons::icon(icons::Set::Report, 0).isNull());
    EXPECT_TRUE(icons::icon(icons::Set::Report, 82).isNull());
    const auto logo = icons::logoPicture();
    EXPECT_EQ(logo.pixels(), QSize(32, 32));
}

TEST(KitColors, DarkAndLightSchemesByKindOfControl)
{
    QWidget w;
    auto* lay = new QVBoxLayout(&w);
    auto* label = new QLabel(QStringLiteral("Nombre"));
    auto* frame = new QGroupBox(QStringLiteral("Datos"));
    auto* check = new QCheckBox(QStringLiteral("Por Fechas"));
    auto* pic = new QLabel;
    pic->setPixmap(icons::pixmap(icons::Named::Logo, 16));
    auto* plain = new QFrame;
    auto* edit = new QLineEdit;
    // A copy taken before any scheme is applied, to show that scheme 2 leaves the entry field's
    // background alone.
    const QPalette editBefore = edit->palette();
    // Adding them to the layout makes them children of the window, which deletes them at the end
    // of the test.
    for (QWidget* x : std::initializer_list<QWidget*> { label, frame, check, pic, plain, edit })
        lay->addWidget(x);

    aplicarColores(&w, 2);
    EXPECT_EQ(label->palette().color(QPalette::WindowText), QColor(Qt::white));
    EXPECT_EQ(frame->palette().color(QPalette::Window), QColor(0x80, 0x80, 0x80));
    EXPECT_EQ(check->palette().color(QPalette::WindowText), QColor(Qt::white));
    EXPECT_EQ(pic->palette().color(QPalette::Window), QColor(0x80, 0x80, 0x80));
    EXPECT_EQ(plain->palette().color(QPalette::Window), QColor(0x80, 0x80, 0x80));
    EXPECT_EQ(edit->palette().color(QPalette::Base), editBefore.color(QPalette::Base));

    // Applied over scheme 2 on the same widgets: the white text must turn black and the group box
    // must go back to the application's button colour.
    aplicarColores(&w, 1);
    EXPECT_EQ(label->palette().color(QPalette::WindowText), QColor(Qt::black));
    EXPECT_EQ(frame->palette().color(QPalette::Window), QApplication::palette().color(QPalette::Button));
}

} // namespace
