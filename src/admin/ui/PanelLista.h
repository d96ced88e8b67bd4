#pragma once

#include <QFrame>

class QLabel;
class QPushButton;

namespace vf::ui {
class ListView;
}

namespace vf::admin::ui {

// The floating list panel `frtod` of the users and profiles windows: a caption, the list
// `ListCli` and its own "Salir" (`CmdSAl`), shown in front of the window's right part.
class PanelLista : public QFrame {
    Q_OBJECT
public:
    PanelLista(const QString& caption, QWidget* window);

    vf::ui::ListView* lista() const { return m_lista; }
    QPushButton* salir() const { return m_salir; }
    // Over the window's right half, in front of its controls, with the focus.
    void mostrar();

protected:
    bool eventFilter(QObject* o, QEvent* e) override;

private:
    void colocar();

    vf::ui::ListView* m_lista;
    QPushButton* m_salir;
};

} // namespace vf::admin::ui
