// The screen helpers feeds and pens build their windows with.
#include "core/format/VbFormat.h"
#include "core/services/Session.h"
#include "core/startup/SharedSettings.h"
#include "core/ui/ChoiceListDelegate.h"
#include "core/ui/DialogButton.h"
#include "core/ui/EntryHelpers.h"
#include "core/ui/FillCombo.h"
#include "core/ui/ListPrintOptions.h"
#include "core/ui/PlaceWindow.h"
#include "core/ui/SidePanel.h"
#include "core/ui/TabOrderFromLayout.h"
#include "core/ui/grid/GridView.h"
#include "support/ScriptedServices.h"

#include <QComboBox>
#include <QDialog>
#include <QFormLayout>
#include <QFrame>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLineEdit>
#include <QPushButton>
#include <QSignalSpy>
#include <QStandardItemModel>
#include <QTest>
#include <QVBoxLayout>

#include <gtest/gtest.h>

using namespace vf;
using namespace vf::ui;

// In a QDialog a push button is auto-default unless told otherwise, and Return in a field would
// then click one. The helpers that make these buttons have to switch that off, or typing Enter in
// a field could save or close the window.
TEST(KitButtons, EnterInAFieldClicksNoneOfThem)
{
    QDialog d;
    auto* lay = new QVBoxLayout(&d);
    auto* field = new QLineEdit(&d);
    lay->addWidget(field);
    QPushButton* ver = dialogButton(QStringLiteral("CmdVer"), QStringLiteral("Ver"), &d);
    lay->addWidget(ver);
    QPushButton *grabar = nullptr, *cancelar = nullptr;
    // Hands back the row and sets both pointers, which are null until then. The row's three items
    // are a spacer and the two buttons; the count is asserted before they are read, because itemAt
    // gives null past the end.
    QHBoxLayout* row = grabarCancelar(&d, grabar, cancelar);
    lay->addLayout(row);
    EXPECT_EQ(ver->objectName(), QStringLiteral("CmdVer"));
    EXPECT_EQ(ver->text(), QStringLiteral("Ver"));
    ASSERT_EQ(row->count(), 3);
    EXPECT_NE(row->itemAt(0)->spacerItem(), nullptr) << "the pair sits at the right";
    EXPECT_EQ(row->itemAt(1)->widget(), grabar);
    EXPECT_EQ(grabar->objectName(), QStringLiteral("cmdgrabar"));
    EXPECT_EQ(grabar->text(), QStringLiteral("Grabar"));
    EXPECT_EQ(row->itemAt(2)->widget(), cancelar);
    EXPECT_EQ(cancelar->objectName(), QStringLiteral("cmdcancelar"));
    EXPECT_EQ(cancelar->text(), QStringLiteral("Cancelar"));

    // The spies have to exist before the keys are sent, as they record just the signals raised
    // after they are made.
    QSignalSpy clicks[] = { QSignalSpy(ver, &QPushButton::clicked), QSignalSpy(grabar, &QPushButton::clicked),
        QSignalSpy(cancelar, &QPushButton::clicked) };
    d.show();
    field->setFocus();
    // Return is the main key and Enter the keypad's; Qt reports them as different keys, so both
    // are tried.
    QTest::keyClick(field, Qt::Key_Return);
    QTest::keyClick(field, Qt::Key_Enter);
    for (const QSignalSpy& s : clicks)
        EXPECT_EQ(s.count(), 0);
    EXPECT_TRUE(d.isVisible());
    // 0 is also the result of a dialog that was never closed, so the visibility check above is
    // what shows it stayed open.
    EXPECT_EQ(d.result(), 0);
}

TEST(KitCombo, FilledWithSeleccioneOrOnlyTheEmptyText)
{
    const ComboList dos { { { QStringLiteral("Vaca"), 4 }, { QStringLiteral("Novillo"), 9 } },
        QStringLiteral("No Existen categorias") };
    const ComboList vacia { {}, QStringLiteral("No Existen categorias") };
    // Holds its list by reference, so the two lists above must outlive the table.
    struct Case {
        const char* name;
        bool editable;
        const ComboList& list;
        int count;
        int current;
        const char* shown; // edit text of an editable box, else the text or placeholder shown
    };
    // With entries the box starts on no choice, index -1, and shows "Seleccione..."; without any,
    // the empty text becomes its single row and is the current one. Being editable changes where
    // the text is shown, not the counts.
    const Case cases[] = {
        { "entries, editable", true, dos, 2, -1, "Seleccione..." },
        { "entries, fixed", false, dos, 2, -1, "Seleccione..." },
        { "none, editable", true, vacia, 1, 0, "No Existen categorias" },
        { "none, fixed", false, vacia, 1, 0, "No Existen categorias" },
    };
    for (const Case& k : cases) {
        SCOPED_TRACE(k.name);
        QComboBox box;
        box.setEditable(k.editable);
        // A leftover row that filling must drop: if it stayed, the counts would be 3 and 2 instead
        // of 2 and 1.
        box.addItem(QStringLiteral("de antes"), 77);
        fillCombo(&box, k.list);
        EXPECT_EQ(box.count(), k.count) << "earlier entries are gone";
        EXPECT_EQ(box.currentIndex(), k.current);
        // A fixed box on index -1 has an empty current text and shows its placeholder instead,
        // while an editable one has the text in its edit line.
        const QString shown = k.editable || k.current >= 0 ? box.currentText() : box.placeholderText();
        EXPECT_EQ(shown, QString::fromLatin1(k.shown));
        EXPECT_EQ(comboKey(&box, 0), k.count == 2 ? 4 : 0) << "the empty text has no key";
        // A row past the end gives 0 as well, the same answer as a row without a key, so callers
        // can't tell the two apart.
        EXPECT_EQ(comboKey(&box, 5), 0);
    }
    QComboBox box;
    fillCombo(&box, dos);
    EXPECT_EQ(comboKey(&box, 1), 9);
}

namespace {

// Lets just row 1 be edited, to show that the delegate asks this hook before it makes an editor.
class SecondRowOnly : public ChoiceListDelegate {
protected:
    bool editable(const QModelIndex& index) const override { return index.row() == 1; }
};

} // namespace

TEST(KitChoiceList, EditorOffersTheChoicesAndWritesThePickedOne)
{
    QStandardItemModel model(2, 1);
    model.setItem(0, new QStandardItem(QStringLiteral("Recria")));
    model.setItem(1, new QStandardItem(QStringLiteral("Seleccione")));
    ChoiceListDelegate d;
    d.choices = { QStringLiteral("Engorde"), QStringLiteral("Recria") };
    QWidget parent;
    // Owned here although it has a parent: declared after the parent, the pointer deletes the
    // editor first, and a deleted child leaves its parent's list, so nothing is freed twice.
    std::unique_ptr<QWidget> editor(d.createEditor(&parent, {}, model.index(0, 0)));
    auto* box = qobject_cast<QComboBox*>(editor.get());
    ASSERT_NE(box, nullptr);
    EXPECT_EQ(box->objectName(), QStringLiteral("celda"));
    EXPECT_EQ(box->count(), 2);
    d.setEditorData(box, model.index(0, 0));
    // The cell's "Recria" is the second of the choices, hence index 1.
    EXPECT_EQ(box->currentIndex(), 1);

    d.setEditorData(box, model.index(1, 0));
    EXPECT_EQ(box->currentIndex(), -1) << "a text of no entry is no choice";
    EXPECT_EQ(box->placeholderText(), QStringLiteral("Seleccione"));
    box->setCurrentIndex(0);
    // Choosing index 0 alone doesn't touch the model; the cell changes from "Seleccione" to
    // "Engorde" when the editor's data is written back.
    d.setModelData(box, &model, model.index(1, 0));
    EXPECT_EQ(model.item(1)->text(), QStringLiteral("Engorde"));

    SecondRowOnly only;
    // A refused row gets no editor at all, rather than a disabled one.
    EXPECT_EQ(only.createEditor(&parent, {}, model.index(0, 0)), nullptr);
    delete only.createEditor(&parent, {}, model.index(1, 0));
}

// Numbers typed key by key into the number fields read by the field's kind; a decimal field
// with a pattern shows the number it read when it is left.
TEST(KitNumberFields, TypedKeyByKeyAndReadByTheFieldsKind)
{
    test::ScriptedServicesScope s;
    // Decimal comma and grouping dot. The pair is shared by later code in the process, so the test
    // puts the default back at its end.
    fmt::setSeparators({ QLatin1Char(','), QLatin1Char('.') });
    struct Case {
        const char* typed;
        std::optional<double> heads;
        std::optional<double> price;
    };
    // The same text can give two numbers. In "1.200" the whole-number field takes the dot as
    // grouping and reads 1200, while the decimal field takes it as the decimal sign and reads 1.2.
    // A comma settles it: "1.320,75" is 1320.75. A whole-number field gives no value for a
    // fraction, and "1.2.3" is no number for either.
    const Case cases[] = { { "1.200", 1200, 1.2 }, { "1.320,75", std::nullopt, 1320.75 },
        { "0.88", std::nullopt, 0.88 }, { "12,5", std::nullopt, 12.5 }, { "1.2.3", std::nullopt, std::nullopt } };
    QWidget w;
    QLineEdit* heads = numberEdit(QStringLiteral("TxtCab"), &w, fmt::NumberKind::Whole);
    QLineEdit* price = numberEdit(QStringLiteral("txtpre"), &w, fmt::NumberKind::Decimal, QStringLiteral("#,##0.000"));
    EXPECT_TRUE(heads->alignment() & Qt::AlignRight);
    for (const Case& k : cases) {
        SCOPED_TRACE(k.typed);
        for (QLineEdit* f : { heads, price }) {
            // The fields are shared by the cases, and the price still holds the text formatted for
            // the case before.
            f->clear();
            QTest::keyClicks(f, QString::fromLatin1(k.typed));
            EXPECT_EQ(f->text(), QString::fromLatin1(k.typed)) << "kept as typed";
        }
        EXPECT_EQ(typedNumber(heads), k.heads);
        EXPECT_EQ(typedNumber(price), k.price);
        // Raised by hand, as the window isn't shown and no focus moves. The value was read just
        // before, so formatting can't influence it.
        Q_EMIT price->editingFinished();
        if (k.price) {
            EXPECT_EQ(price->text(), fmt::Format(*k.price, QStringLiteral("#,##0.000")));
        }
    }
    // "1.2.3" is no number: refused when the field is left, which takes back its text on entry.
    ASSERT_EQ(s.messages->shown.size(), 1u);
    EXPECT_EQ(s.messages->last().text, QStringLiteral("Solo Puede Ingresar Numeros"));
    // The price was cleared before the last case was typed and never took the focus, so the text
    // it goes back to is empty.
    EXPECT_EQ(price->text(), QString());
    QTest::keyClicks(heads, QStringLiteral("1a"));
    EXPECT_EQ(s.messages->last().text, QStringLiteral("Solo Puede Ingresar Numeros"));
    fmt::setSeparators({});
}

TEST(KitPrint, ListFooterHasTodayAndTheCompany)
{
    test::ScriptedServicesScope s; // today is 15/03/2024
    // One object shared by the whole process; the reset at the end keeps this company out of later
    // tests.
    SharedSettings& shared = sharedSettings();
    shared.Empresa_Denominacion = QStringLiteral("La Tranquera SA");
    shared.Empresa_Direccion = QStringLiteral("Ruta 5 km 300");
    shared.Empresa_Telefono = QStringLiteral("02392 400000");
    shared.Empresa_Mail = QStringLiteral("info@latranquera.com.ar");
    const grid::PrintOptions o = listPrintOptions(QStringLiteral("Concentrados"));
    EXPECT_EQ(o.header, QStringLiteral("Concentrados"));
    // Two lines: the program with today's date, then the company's four fields joined with " - ".
    // The second is the same text companyLine gives.
    EXPECT_EQ(o.footer,
        (QStringList { QStringLiteral("Velmor FeedLot - 15/03/2024"),
            QStringLiteral("La Tranquera SA - Ruta 5 km 300 - 02392 400000 - info@latranquera.com.ar") }));
    EXPECT_EQ(companyLine(), o.footer.at(1));
    resetSharedSettings();
}

// Fields made in any order take the focus in the order they stand in their layouts.
TEST(KitWindows, TabOrderFollowsTheLayouts)
{
    QDialog d;
    auto* grid = new QGridLayout(&d);
    auto field = [](const char* name, QWidget* parent) {
        auto* e = new QLineEdit(parent);
        e->setObjectName(QString::fromLatin1(name));
        return e;
    };
    auto* box = new QGroupBox(&d);
    auto* form = new QFormLayout(box);
    // Made in the order e, d, c, b, a, the reverse of the wanted one, since Qt's default focus
    // order follows creation.
    QLineEdit* e = field("e", box);
    QLineEdit* dd = field("d", box);
    form->addRow(QStringLiteral("D"), dd);
    form->addRow(QStringLiteral("E"), e);
    QLineEdit* c = field("c", &d);
    QLineEdit* b = field("b", &d);
    QLineEdit* a = field("a", &d);
    // The cells decide, not the order of adding: a and b share row 0, c is in row 1, and the box,
    // added first, stands in row 2 with d above e.
    grid->addWidget(box, 2, 0, 1, 2);
    grid->addWidget(c, 1, 0);
    grid->addWidget(b, 0, 1);
    grid->addWidget(a, 0, 0);
    // Called once the layouts are filled, because it reads the order from them.
    tabOrderFromLayout(&d);
    QString chain = a->objectName();
    // The focus chain is a ring, so the walk ends when it is back at its start. It also passes
    // through widgets such as the group box, which the cast leaves out.
    for (QWidget* w = a->nextInFocusChain(); w != a; w = w->nextInFocusChain())
        if (qobject_cast<QLineEdit*>(w))
            chain += w->objectName();
    EXPECT_EQ(chain.toStdString(), "abcde");
}

// A window opens wide enough for its grid's columns and centred on its parent; a side panel
// gives it back its width and its place when it closes; a second placing leaves it alone.
TEST(KitWindows, PlacedToShowItsGridAndBackAfterASidePanel)
{
    QWidget parent;
    parent.setGeometry(50, 50, 700, 500);
    parent.show();
    // Waits for the window to be on screen, because the frame used for centring isn't reliable
    // before that.
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&parent));
    QDialog d(&parent);
    auto* lay = new QHBoxLayout(&d);
    auto* g = new grid::GridView(&d);
    lay->addWidget(g, 1);
    auto* panel = new QFrame(&d);
    panel->setMinimumWidth(200);
    // Hidden before the window is placed, so its 200 pixels are not part of the opening width and
    // have to be added when it is shown.
    panel->hide();
    lay->addWidget(panel);
    grid::Record& r = g->model().addRecord();
    for (int i = 0; i < 5; ++i) {
        g->model().addColumn(i, QStringLiteral("Columna %1").arg(i), 10).setNumberFormat(QStringLiteral("#,##0.00"));
        r.set(i, 1234567.5);
    }
    // The records and columns are in place before this, and the window is placed after it, so the
    // grid's content width is known by then.
    g->model().populate();
    d.resize(300, 300);
    placeWindow(&d, g);
    d.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&d));
    EXPECT_GE(g->width(), g->contentWidth());
    // Up to 8 pixels across and down together, such as 5 and 3, which leaves room for rounding and
    // window frames.
    EXPECT_LE((d.frameGeometry().center() - parent.frameGeometry().center()).manhattanLength(), 8);
    const QRect opened = d.geometry();
    showSidePanel(&d, panel);
    // Lets pending resize and layout events run before the size is read.
    QCoreApplication::processEvents();
    EXPECT_GT(d.width(), opened.width());
    hideSidePanel(&d, panel);
    QCoreApplication::processEvents();
    // The whole rectangle must match, so a window that got its width back but had shifted would
    // fail.
    EXPECT_EQ(d.geometry(), opened);
    // Moved off centre on purpose: if the second placing did anything, the window would leave this
    // corner.
    d.move(0, 0);
    placeWindow(&d, g);
    EXPECT_EQ(d.pos(), QPoint(0, 0));
}
