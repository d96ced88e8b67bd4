// The record-screen state of the master files: the controls each state enables, the rules of a
// screen of its own, and the search field.
#include "core/ui/RecordState.h"

#include "support/ScriptedServices.h"

#include <QApplication>
#include <QDialog>
#include <QGroupBox>
#include <QLineEdit>
#include <QPushButton>
#include <QTest>
#include <QTreeWidget>

#include <gtest/gtest.h>

using namespace vf;
using vf::ui::RecordState;

namespace {

// A localities-like window: the five record buttons, the search key and button, the record's
// frame and the list's frame.
struct Ventana {
    // Must stay the first member: members are built in the order declared, and the widgets below
    // take &w as their parent. The window also deletes them, so the struct needs no destructor.
    QDialog w;
    QPushButton* agregar = new QPushButton(&w);
    QPushButton* modificar = new QPushButton(&w);
    QPushButton* eliminar = new QPushButton(&w);
    QPushButton* grabar = new QPushButton(&w);
    QPushButton* cancelar = new QPushButton(&w);
    QLineEdit* clave = new QLineEdit(&w);
    QPushButton* buscar = new QPushButton(&w);
    QLineEdit* nombre = new QLineEdit(&w);
    QGroupBox* datos = new QGroupBox(&w);
    QTreeWidget* lista = new QTreeWidget(&w);
    RecordState* estado = new RecordState(&w);

    Ventana()
    {
        // The order of the braces decides the role of a control: five buttons, then the groups for
        // search, fields and list. nombre is handed over in none of them.
        estado->setControls(
            { agregar, modificar, eliminar, grabar, cancelar, { clave, buscar }, { datos }, { lista } });
    }
    // Enabled, in the order agregar, modificar, eliminar, grabar, cancelar, search, fields, list.
    QString habilitados() const
    {
        // One flag per control, with buscar standing for the search group. The list type is
        // spelled out because the pointers are of different widget classes and no common type
        // could be deduced.
        QString s;
        for (const QWidget* x : std::initializer_list<const QWidget*> {
                 agregar, modificar, eliminar, grabar, cancelar, buscar, datos, lista })
            s += x->isEnabled() ? QLatin1Char('1') : QLatin1Char('0');
        return s;
    }
};

} // namespace

TEST(KitRecordState, EachStateEnablesItsControls)
{
    Ventana v;
    // The steps run in sequence on the same window, so a row starts from the state the row before
    // it left; reordering them changes what is tested.
    const struct {
        const char* paso;
        std::function<void(RecordState&)> hacer;
        // Read by position: "11101101" after a found record means agregar, modificar and eliminar
        // on, grabar and cancelar off, search on, fields off, list on. After a failed save
        // cancelar stays on although the mode is back to "bus".
        const char* habilitados; // agregar modificar eliminar grabar cancelar buscar datos lista
        const char* modo;
    } pasos[] = {
        { "browse", [](RecordState& e) { e.browse(); }, "10000101", "bus" },
        { "found", [](RecordState& e) { e.shown(true); }, "11101101", "bus" },
        { "modify", [](RecordState& e) { e.modify(); }, "00011010", "modificar" },
        { "failed save", [](RecordState& e) { e.saveFailed(); }, "10001101", "bus" },
        { "not found", [](RecordState& e) { e.shown(false); }, "10000101", "bus" },
        { "add", [](RecordState& e) { e.add(); }, "00011010", "agregar" },
        { "cancel", [](RecordState& e) { e.browse(); }, "10000101", "bus" },
    };
    for (const auto& p : pasos) {
        p.hacer(*v.estado);
        EXPECT_EQ(v.habilitados(), QString::fromLatin1(p.habilitados)) << p.paso;
        EXPECT_EQ(v.estado->modo(), QString::fromLatin1(p.modo)) << p.paso;
        // Both "agregar" and "modificar" count as editing.
        EXPECT_EQ(v.estado->editing(), v.estado->modo() != QLatin1String("bus")) << p.paso;
    }
}

TEST(KitRecordState, OwnRulesLeaveWhatTheyDoNotName)
{
    QDialog w;
    auto* agregar = new QPushButton(&w);
    auto* modificar = new QPushButton(&w);
    auto* otro = new QPushButton(&w);
    RecordState estado(&w);
    // The first list is enabled and the second disabled, as the checks below show: adding turns
    // both buttons off, and the shown record turns modificar on again.
    estado.whenEntering(RecordState::Mode::Adding, {}, { agregar, modificar });
    // With both lists empty, entering this mode touches no button, so agregar keeps the off state
    // it got from adding.
    estado.whenEntering(RecordState::Mode::Modifying, {}, {});
    estado.whenShown(true, { modificar }, {});
    int cambios = 0;
    estado.onChange([&] { ++cambios; });
    // In no rule at all, and switched off by hand, so a rule that reached beyond its lists would
    // turn it on and show up below.
    otro->setEnabled(false);

    estado.add();
    estado.shown(true); // a record shown while adding: the mode stays
    EXPECT_TRUE(estado.adding());
    EXPECT_FALSE(agregar->isEnabled());
    EXPECT_TRUE(modificar->isEnabled());
    estado.modify();
    EXPECT_FALSE(agregar->isEnabled()) << "modifying names nothing";
    EXPECT_FALSE(otro->isEnabled());
    // One call for each of add, shown and modify; shown reports a change even though the mode
    // stayed the same.
    EXPECT_EQ(cambios, 3);
}

TEST(KitRecordState, TheSearchFieldListsOnlyWhileBrowsing)
{
    // Messages are recorded here, so their text and title can be read after the call that raised
    // them.
    test::ScriptedServicesScope s;
    Ventana v;
    int buscadas = 0;
    QStringList listadas;
    v.estado->setSearch(v.clave, v.buscar, [&] { ++buscadas; });
    v.estado->setNameSearch(v.nombre, v.lista, [&](const QString& t) { listadas << t; });
    v.estado->browse();
    v.w.show();
    // A widget has the focus only in the active window, so the hasFocus checks below depend on
    // this and on the show before it.
    QApplication::setActiveWindow(&v.w);

    emit v.clave->returnPressed();
    v.buscar->click();
    // Return in the key field and a click on the button run the same handler, once each.
    EXPECT_EQ(buscadas, 2);
    // An empty key is asked for, with the focus back in it.
    v.nombre->setFocus();
    EXPECT_FALSE(v.estado->keyTyped(QStringLiteral("Buscar")));
    EXPECT_EQ(s.messages->last().text, QStringLiteral("Debe ingresar un Numero para poder concretar la busqueda"));
    EXPECT_EQ(s.messages->last().title, QStringLiteral("Buscar"));
    // Waited for with the event loop running, since the focus need not have moved yet when
    // keyTyped returns.
    EXPECT_TRUE(QTest::qWaitFor([&] { return v.clave->hasFocus(); }));
    v.clave->setText(QStringLiteral("12"));
    EXPECT_TRUE(v.estado->keyTyped(QStringLiteral("Buscar")));
    EXPECT_EQ(v.estado->typedKey(), std::optional<qint64>(12));

    v.nombre->setText(QStringLiteral("sa"));
    // setText and clear do not send textEdited, which Qt keeps for typing by the user, so the test
    // emits it by hand after each of them.
    emit v.nombre->textEdited(v.nombre->text());
    v.nombre->clear();
    emit v.nombre->textEdited(QString()); // an empty name lists nothing
    emit v.nombre->returnPressed();
    EXPECT_TRUE(QTest::qWaitFor([&] { return v.lista->hasFocus(); })) << "Enter moves to the list";
    // From here on the state is adding: the typed "Villa" must not reach the list handler and
    // Enter must not move the focus.
    v.estado->add();
    v.nombre->setText(QStringLiteral("Villa"));
    emit v.nombre->textEdited(v.nombre->text());
    v.nombre->setFocus();
    emit v.nombre->returnPressed();
    EXPECT_FALSE(v.lista->hasFocus());
    EXPECT_EQ(listadas, QStringList { QStringLiteral("sa") });
}

TEST(KitRecordState, TheSaveAsksByTheMode)
{
    test::ScriptedServicesScope s;
    Ventana v;
    v.estado->add();
    // The answer has to be set before the call that asks the question.
    s.messages->answer(MsgResult::Yes);
    EXPECT_TRUE(v.estado->confirmSave());
    EXPECT_EQ(s.messages->last().text, QStringLiteral("Desea Agregar el registro actual"));
    EXPECT_EQ(s.messages->last().title, QStringLiteral("Agregar"));
    v.estado->modify();
    s.messages->answer(MsgResult::No);
    EXPECT_FALSE(v.estado->confirmSave());
    EXPECT_EQ(s.messages->last().text, QStringLiteral("Desea modificar el registro actual"));
    EXPECT_EQ(s.messages->last().title, QStringLiteral("Modificar"));
    s.messages->answer(MsgResult::Yes);
    // Static, so it is asked without a record state and does not depend on the mode left by modify
    // above.
    EXPECT_TRUE(RecordState::confirmDelete());
    EXPECT_EQ(s.messages->last().title, QStringLiteral("Eliminar"));
}
