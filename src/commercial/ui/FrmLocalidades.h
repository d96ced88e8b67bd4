#pragma once

#include <QDialog>
#include <QString>

class QGroupBox;
class QLineEdit;
class QPushButton;
class QTreeWidgetItem;

namespace vf::db {
class Connection;
}

namespace vf::ui {
class AutoCombo;
class RecordState;
class ListView;
class WaitingPanel;
}

namespace vf::commercial::ui {

// "Localidades": the localities under their provinces, searched by number or by name while
// typing, listed, added, modified and deleted. Opened from the persons and cattle-note
// screens; it hands back nothing but the table's rows.
class FrmLocalidades : public QDialog {
    Q_OBJECT
public:
    explicit FrmLocalidades(db::Connection& c, QWidget* parent = nullptr);
    ~FrmLocalidades() override;

    // "bus", "agregar" or "modificar" (tests read it).
    QString modo() const;

protected:
    void showEvent(QShowEvent* e) override;

private:
    void buildUi();
    void Apertura();
    void Cargar_Provincias();
    void CmdBuscar_Click();
    void CmdVer_Click();
    void TxtLoc_Edited(const QString& texto);
    void Listar_Por_Nombre(const QString& texto);
    void llenarLista(const QString& prefijo, bool rellenos);
    void Limpiar_Localidad();
    void Mostrar_Provincia(qint64 nro);
    void cmdagregar_Click();
    void CmdModificar_Click();
    void cmdgrabar_Click();
    void fallaGrabar();
    void cmdborrar_Click();
    void cmdcancelar_Click();
    void elegirFila();

    db::Connection& m_conn;
    bool m_abierta = false;
    QString m_provinciaMostrada; // the province name the search showed
    // The locality shown: what Modificar and Eliminar act on, whatever is typed in the number.
    qint64 m_nroMostrado = 0;

    QLineEdit *txtCod = nullptr, *TxtLoc = nullptr, *TxtPostal = nullptr, *TxtTel = nullptr;
    vf::ui::AutoCombo* CmbProv = nullptr;
    QGroupBox *FrDatos = nullptr, *FrLista = nullptr;
    vf::ui::ListView* ListLoc = nullptr;
    vf::ui::WaitingPanel* FrEspere = nullptr;
    vf::ui::RecordState* m_estado = nullptr;
    QPushButton *cmdagregar = nullptr, *CmdModificar = nullptr, *cmdborrar = nullptr, *cmdgrabar = nullptr,
                *cmdcancelar = nullptr, *cmdsalir = nullptr, *CmdVer = nullptr, *CmdBuscar = nullptr;
};

} // namespace vf::commercial::ui
