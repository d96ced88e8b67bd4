#pragma once

#include <QList>
#include <QObject>
#include <QString>

#include <functional>
#include <optional>

class QLineEdit;
class QPushButton;
class QWidget;

namespace vf::ui {

// The state of a record screen of a master file: browsing, adding or modifying, and whether the
// record the search found is shown, with the controls each state enables. Made over the window
// (a child of it).
//
// The usual rules (`setControls`): browsing enables "Agregar", the search and the list and
// disables the rest; a record shown also enables "Cancelar", "Modificar" and "Eliminar"; adding or
// modifying enables only "Grabar", "Cancelar" and the record's fields; a failed save goes back to
// browsing with the typed values, and "Cancelar" to clear them. A screen with rules of its own
// names for each change the controls it enables and disables (`whenEntering`, `whenShown`);
// what it does not name keeps its state.
class RecordState : public QObject {
    Q_OBJECT
public:
    enum class Mode { Browse, Adding, Modifying };

    // The usual screen's controls; any may be missing.
    struct Controls {
        QPushButton* agregar = nullptr;
        QPushButton* modificar = nullptr;
        QPushButton* eliminar = nullptr;
        QPushButton* grabar = nullptr;
        QPushButton* cancelar = nullptr;
        QList<QWidget*> search; // the search key and its button: while browsing
        QList<QWidget*> fields; // the record's frame: while adding or modifying
        QList<QWidget*> list; // the browsed list's frame: while browsing
    };

    explicit RecordState(QWidget* window);

    void setControls(const Controls& c);
    void whenEntering(Mode m, const QList<QWidget*>& enable, const QList<QWidget*>& disable);
    void whenShown(bool shown, const QList<QWidget*>& enable, const QList<QWidget*>& disable);
    // Runs after every change: a control with a condition of its own.
    void onChange(std::function<void()> f) { m_onChange = std::move(f); }

    void browse();
    void add();
    void modify();
    // What a search found: a record shown, or none (the mode stays).
    void shown(bool found);
    void saveFailed();

    Mode mode() const { return m_mode; }
    bool browsing() const { return m_mode == Mode::Browse; }
    bool adding() const { return m_mode == Mode::Adding; }
    bool editing() const { return m_mode != Mode::Browse; }
    // "bus", "agregar" or "modificar".
    QString modo() const;

    // The search field. Enter in the key `key`, and `button`, run `search`; the name field `name`
    // lists by its text while browsing and not empty (`listByName`, at every key typed), and Enter
    // in it moves to `list` while browsing.
    void setSearch(QLineEdit* key, QPushButton* button, std::function<void()> search);
    void setNameSearch(QLineEdit* name, QWidget* list, std::function<void(const QString&)> listByName);
    // The key typed: false, with "Debe ingresar un Numero para poder concretar la busqueda" under
    // `title` and the focus back in the key, when it is empty.
    bool keyTyped(const QString& title) const;
    // The key as a number; none for a text that reads as no whole number.
    std::optional<qint64> typedKey() const;

    // The save's question by the mode: "Desea Agregar el registro actual" ("Agregar") or "Desea
    // modificar el registro actual" ("Modificar"); the delete's, "Desea eliminar el registro actual"
    // ("Eliminar").
    bool confirmSave() const;
    static bool confirmDelete();

private:
    struct Rule {
        QList<QWidget*> enable, disable;
    };
    void apply(const Rule& r);
    void enter(Mode m);

    Mode m_mode = Mode::Browse;
    Rule m_browse, m_adding, m_modifying, m_shown, m_notShown, m_failed;
    std::function<void()> m_onChange;
    QLineEdit* m_key = nullptr;
};

} // namespace vf::ui
