#pragma once

#include <QDialog>

class QCheckBox;
class QComboBox;
class QDateEdit;
class QFrame;
class QLineEdit;
class QPushButton;

namespace vf::db {
class Connection;
}
namespace vf::ui {
class ListView;
class WaitingPanel;
} // namespace vf::ui

namespace vf::feeds::ui {

// "Historial de Precios X Alimentos": a feed's dated prices; correct one, delete some, make
// one current, print the list.
class FrmHistorialAlim : public QDialog {
    Q_OBJECT
public:
    // Without a connection the screen works on the shared one.
    explicit FrmHistorialAlim(db::Connection& c, QWidget* parent = nullptr);
    ~FrmHistorialAlim() override;

    vf::ui::ListView* list() const { return ListPre; }
    qint64 alimento() const { return m_alimento; }
    void elegirAlimento(qint64 id);
    void CmdListar_Click();

private:
    db::Connection& conn() const;
    void buildUi();
    void Cargar_Ali();
    void cmdModificar_Click();
    void CmdGrabar_Click();
    void CmdEliminar_Click();
    void CmdVigente_Click();
    void CmdImprimir_Click();
    qint64 idSeleccionado() const;

    db::Connection& m_conn;
    qint64 m_alimento = 0;

    QComboBox* CmbAlim = nullptr;
    QCheckBox* chFec = nullptr;
    QDateEdit *DTdesde = nullptr, *DThasta = nullptr;
    vf::ui::ListView* ListPre = nullptr;
    vf::ui::WaitingPanel* FrEspere = nullptr;
    QPushButton *cmdlistar = nullptr, *cmdcancelar = nullptr, *cmdmodificar = nullptr, *cmdeliminar = nullptr,
                *CmdVigente = nullptr, *CmdImprimir = nullptr, *cmdsalir = nullptr;
    QFrame* FRMod = nullptr;
    QDateEdit* TxtFec = nullptr;
    QLineEdit* txtpre = nullptr;
    QCheckBox* ChMod = nullptr;
    QDateEdit *DtD = nullptr, *DtH = nullptr;
    QPushButton *cmdGrabar = nullptr, *CmdCerr = nullptr;
};

} // namespace vf::feeds::ui
