/*
 * Keeps a record screen's mode and turns each change into lists of controls to disable and enable.
 * setControls fills six rules, whenEntering and whenShown replace single ones, and the changes run
 * through apply, which ends with the screen's onChange callback. Call setControls first, since it
 * overwrites all the rules, and then browse(), because setting rules touches no control. The
 * search helpers read m_key, so setSearch must come before keyTyped and typedKey.
 */
#include "core/ui/RecordState.h"

#include "core/services/Services.h"
#include "core/ui/EntryHelpers.h"

#include <QLineEdit>
#include <QPushButton>

namespace vf::ui {

RecordState::RecordState(QWidget* window)
    : QObject(window)
{ }

void RecordState::setControls(const Controls& c)
{
    // Drops the buttons a screen does not have, so that apply never meets a null from them.
    const auto presentes = [](std::initializer_list<QWidget*> ws) {
        QList<QWidget*> out;
        for (QWidget* w : ws)
            if (w)
                out << w;
        return out;
    };
    const QList<QWidget*> buscar = presentes({ c.agregar }) + c.search + c.list;
    const QList<QWidget*> registro = presentes({ c.modificar, c.eliminar });
    const QList<QWidget*> cancelar = presentes({ c.cancelar });
    const QList<QWidget*> editar = presentes({ c.grabar }) + c.fields;
    m_browse = { buscar, registro + cancelar + editar };
    // A copy, not a link: replacing the Browse rule later through whenEntering leaves the rule for
    // a search without result as it was.
    m_notShown = m_browse;
    m_shown = { buscar + registro + cancelar, editar };
    // Only setControls fills this rule; neither whenEntering nor whenShown reaches it.
    m_failed = { buscar + cancelar, registro + editar };
    m_adding = { editar + cancelar, buscar + registro };
    m_modifying = m_adding;
}

void RecordState::whenEntering(Mode m, const QList<QWidget*>& enable, const QList<QWidget*>& disable)
{
    Rule& r = m == Mode::Browse ? m_browse : m == Mode::Adding ? m_adding : m_modifying;
    r = { enable, disable };
}

void RecordState::whenShown(bool shown, const QList<QWidget*>& enable, const QList<QWidget*>& disable)
{
    (shown ? m_shown : m_notShown) = { enable, disable };
}

void RecordState::apply(const Rule& r)
{
    // Disabling goes first, so a control named in both lists ends up enabled.
    for (QWidget* w : r.disable)
        w->setEnabled(false);
    for (QWidget* w : r.enable)
        w->setEnabled(true);
    if (m_onChange)
        m_onChange();
}

void RecordState::enter(Mode m)
{
    // The mode is set before the rule is applied, so that the onChange callback already reads the
    // new one.
    m_mode = m;
    apply(m == Mode::Browse ? m_browse : m == Mode::Adding ? m_adding : m_modifying);
}

void RecordState::browse()
{
    enter(Mode::Browse);
}

void RecordState::add()
{
    enter(Mode::Adding);
}

void RecordState::modify()
{
    enter(Mode::Modifying);
}

void RecordState::shown(bool found)
{
    apply(found ? m_shown : m_notShown);
}

void RecordState::saveFailed()
{
    // The fields are disabled but not emptied, so what the user typed stays visible.
    m_mode = Mode::Browse;
    apply(m_failed);
}

QString RecordState::modo() const
{
    switch (m_mode) {
    case Mode::Adding:
        return QStringLiteral("agregar");
    case Mode::Modifying:
        return QStringLiteral("modificar");
    case Mode::Browse:
        break;
    }
    return QStringLiteral("bus");
}

void RecordState::setSearch(QLineEdit* key, QPushButton* button, std::function<void()> search)
{
    m_key = key;
    connect(button, &QPushButton::clicked, this, search);
    connect(key, &QLineEdit::returnPressed, this, search);
}

void RecordState::setNameSearch(QLineEdit* name, QWidget* list, std::function<void(const QString&)> listByName)
{
    // textEdited fires for the user's typing only, so a name written with setText when a record is
    // shown does not list again.
    connect(name, &QLineEdit::textEdited, this, [this, name, listByName] {
        // The field as it stands once the screen's own handlers have run.
        if (browsing() && !name->text().isEmpty())
            listByName(name->text());
    });
    connect(name, &QLineEdit::returnPressed, this, [this, list] {
        if (browsing())
            list->setFocus();
    });
}

bool RecordState::keyTyped(const QString& title) const
{
    if (!m_key->text().isEmpty())
        return true;
    msgBox(QStringLiteral("Debe ingresar un Numero para poder concretar la busqueda"), MsgIcon::Information,
        MsgButtons::Ok, title);
    m_key->setFocus();
    return false;
}

std::optional<qint64> RecordState::typedKey() const
{
    const std::optional<double> n = typedNumber(m_key);
    if (!n)
        return std::nullopt;
    return qint64(*n);
}

bool RecordState::confirmSave() const
{
    // Whatever is not adding gets the question for modifying, so ask only while editing.
    return adding() ? askYesNo(QStringLiteral("Desea Agregar el registro actual"), QStringLiteral("Agregar"))
                    : askYesNo(QStringLiteral("Desea modificar el registro actual"), QStringLiteral("Modificar"));
}

bool RecordState::confirmDelete()
{
    return askYesNo(QStringLiteral("Desea eliminar el registro actual"), QStringLiteral("Eliminar"));
}

} // namespace vf::ui
