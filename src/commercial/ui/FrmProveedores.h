#pragma once

#include <QDialog>
#include <QString>

class QCheckBox;
class QGroupBox;
class QLineEdit;
class QPlainTextEdit;
class QPushButton;
class QToolButton;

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

// "Gestion de Personas": the persons the feedlot deals with (suppliers, buyers or
// consignees, owners of boarded cattle), searched by number or by name while typing,
// listed, added, modified, deleted and printed, with the CUIT checked as it is typed.
class FrmProveedores : public QDialog {
    Q_OBJECT
public:
    explicit FrmProveedores(db::Connection& c, QWidget* parent = nullptr);
    ~FrmProveedores() override;

    // State the tests read: "bus", "agregar" or "modificar"; the person and VAT shown.
    QString modo() const;
    qint64 nroActual() const { return m_nroActual; }
    qint64 idIva() const { return m_idIva; }

protected:
    bool eventFilter(QObject* o, QEvent* e) override;

private:
    void buildUi();
    void Cargar_Combos();
    void Cargar_Localidades();
    void CmdBuscar_Click();
    void TxtRazon_Edited(const QString& text);
    void listarPorNombre(const QString& texto);
    void mostrarFilas(const QString& prefijo);
    void Cargar_Lista();
    void elegirFila();
    void cmdagregar_Click();
    void CmdModificar_Click();
    void cmdgrabar_Click();
    void cmdborrar_Click();
    void cmdcancelar_Click();
    void CmdImprimir_Click();
    void CmdLocalidad_Click();
    void Limpiar_Datos();
    void Mostrar_Localidad(qint64 nroLoc);
    void Mostrar_Iva(qint64 id);
    void cuitEntra();
    void cuitSale();

    db::Connection& m_conn;
    qint64 m_nroActual = 0;
    qint64 m_idIva = 0;
    // The user emptied the locality's text: the person is left without one.
    bool m_localidadBorrada = false;

    QLineEdit *TxtNroCli = nullptr, *TxtRazon = nullptr, *txtcuit = nullptr, *TxtDir = nullptr, *TxtProv = nullptr,
              *txtCod = nullptr, *TxtCar = nullptr, *TxtMail = nullptr, *TxtTel = nullptr;
    QPlainTextEdit* TxtObservacion = nullptr;
    vf::ui::AutoCombo *Cmbiva = nullptr, *CmbLoc = nullptr;
    QToolButton* CmdLocalidad = nullptr;
    QCheckBox *OptProv = nullptr, *OPTComp = nullptr, *OptHot = nullptr;
    QGroupBox* FrDatos = nullptr;
    vf::ui::ListView* ListCli = nullptr;
    vf::ui::WaitingPanel* FrEspere = nullptr;
    vf::ui::RecordState* m_estado = nullptr;
    QPushButton *cmdagregar = nullptr, *CmdModificar = nullptr, *cmdborrar = nullptr, *cmdgrabar = nullptr,
                *cmdcancelar = nullptr, *CmdImprimir = nullptr, *cmdsalir = nullptr, *CmdVer = nullptr,
                *CmdBuscar = nullptr;
};

} // namespace vf::commercial::ui
