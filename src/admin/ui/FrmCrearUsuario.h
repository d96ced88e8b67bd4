#pragma once

#include <QDialog>

#include <optional>

class QCheckBox;
class QComboBox;
class QGroupBox;
class QLineEdit;
class QPushButton;
class QTreeWidgetItem;

namespace vf::db {
class Connection;
}
namespace vf::ui {
class WaitingPanel;
}

namespace vf::admin::ui {

class PanelLista;

// "A.B.M Usuario" (frmCrearUsuario): one user at a time, found by DNI, added, modified and
// deleted; the list of every user; and the replacement of the mixer operators by the cloud's.
// A modification edits the user the search loaded, by its row; the stored password never
// reaches a box.
class FrmCrearUsuario : public QDialog {
    Q_OBJECT
public:
    explicit FrmCrearUsuario(db::Connection& c, QWidget* parent = nullptr);

    enum class Estado { Vacio, Mostrado, Agregando, Modificando };
    Estado estado() const { return m_estado; }
    // The row of the user shown (0: none).
    qint64 usuarioMostrado() const { return m_id; }

    void CmdBuscar_Click();
    void CmdAp_Click();
    void CmdMp_Click();
    void cmdGP_Click();
    void CmdCp_Click();
    void CmdEp_Click();
    void CmdVer_Click();
    void cmdweb_Click();
    void ListCli_DblClick(QTreeWidgetItem* item);

private:
    void buildUi();
    void cargarPerfiles();
    void cargarLista();
    void mostrarUsuario(qint64 id);
    void ponerEstado(Estado e);
    void vaciar(const QString& telefono);
    void report(const std::exception& e, const QString& procedure);

    db::Connection& m_conn;
    Estado m_estado = Estado::Vacio;
    qint64 m_id = 0; // the row shown
    qint64 m_perfil = 0; // the current profile number
    std::optional<qint64> m_dniMostrado;

    QLineEdit* TxtDni = nullptr;
    QPushButton* CmdBuscar = nullptr;
    QGroupBox* Frame1 = nullptr;
    QLineEdit* txtApellido = nullptr;
    QLineEdit* TxtNombre = nullptr;
    QLineEdit* txtCalle = nullptr;
    QLineEdit* Tel = nullptr;
    QGroupBox* Frame3 = nullptr;
    QComboBox* CmbTipo = nullptr;
    QLineEdit* TxtNick = nullptr;
    QLineEdit* TxtClave = nullptr;
    QLineEdit* Txtclave2 = nullptr;
    QCheckBox* ChDef = nullptr;
    QCheckBox* ChOp = nullptr;
    QPushButton* CmdAp = nullptr;
    QPushButton* CmdMp = nullptr;
    QPushButton* CmdEp = nullptr;
    QPushButton* cmdGP = nullptr;
    QPushButton* CmdCp = nullptr;
    QPushButton* CmdVer = nullptr;
    QPushButton* cmdweb = nullptr;
    QPushButton* CmdSp = nullptr;
    PanelLista* frtod = nullptr;
    vf::ui::WaitingPanel* FrEspere = nullptr;
};

} // namespace vf::admin::ui
