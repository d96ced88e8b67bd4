#pragma once

#include <QDialog>

class QLineEdit;

namespace vf::db {
class Connection;
}

namespace vf::admin::ui {

// "Datos de Usuario Logueado" (FrmDatUsuario): the signed-in user corrects his surname, first
// name, DNI, address, telephone and nick. There is no save button: closing after a change
// offers to save, and a save needs the user's password.
class FrmDatUsuario : public QDialog {
    Q_OBJECT
public:
    explicit FrmDatUsuario(db::Connection& c, QWidget* parent = nullptr);

    bool cambiado() const { return m_cambiado; }

protected:
    void reject() override;
    void showEvent(QShowEvent* e) override;
    void resizeEvent(QResizeEvent* e) override;
    bool eventFilter(QObject* o, QEvent* e) override;

private:
    void buildUi();
    void colocar();
    void colores();
    void cerrar();

    db::Connection& m_conn;
    qint64 m_id = 0; // the row found at opening
    bool m_cambiado = false;
    bool m_dniCambiado = false;
    bool m_colocada = false;

    QLineEdit* txtApellido = nullptr;
    QLineEdit* TxtNombre = nullptr;
    QLineEdit* TxtDni = nullptr;
    QLineEdit* txtCalle = nullptr;
    QLineEdit* Tel = nullptr;
    QLineEdit* TxtNick = nullptr;
};

} // namespace vf::admin::ui
