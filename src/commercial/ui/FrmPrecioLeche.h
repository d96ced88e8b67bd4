#pragma once

#include <QDialog>

class QComboBox;
class QDateEdit;
class QPushButton;

namespace vf::db {
class Connection;
}

namespace vf::commercial::ui {

// "Precio Leche": the milk price of a day (today by default), kept one per day. Not modal: the
// main window stays usable while it is open.
class FrmPrecioLeche : public QDialog {
    Q_OBJECT
public:
    explicit FrmPrecioLeche(db::Connection& c, QWidget* parent = nullptr);
    ~FrmPrecioLeche() override;

    // Precio_Actual: what "Grabar" stores.
    double precioActual() const { return m_precioActual; }

private:
    void buildUi();
    void Precio_Leche();
    void txtpre_Click(int index);
    void txtpre_LostFocus();
    void cmdgrabar_Click();

    db::Connection& m_conn;
    double m_precioActual = 0;
    bool m_editado = false; // typed since the field was last left

    QDateEdit* DT = nullptr;
    QComboBox* txtpre = nullptr;
    QPushButton *cmdgrabar = nullptr, *cmdcancelar = nullptr;
};

} // namespace vf::commercial::ui
