#pragma once

#include "admin/Archivar.h"
#include "admin/Tablero.h"

#include "core/cloud/Ajustes.h"

#include <QDialog>

#include <optional>

class QCheckBox;
class QDateEdit;
class QGroupBox;
class QLabel;
class QLineEdit;
class QPushButton;
class QRadioButton;
class QTabWidget;

namespace vf::db {
class Connection;
}
namespace vf::grid {
class GridView;
class Row;
} // namespace vf::grid
namespace vf::ui {
class WaitingPanel;
}

namespace vf::admin::ui {

// "Tablero de Control" (FrmTablero): the settings row on six tabs. "Grabar" stores it with the
// backup folder and reads it back into the shared settings, and the main window's home panels
// follow; "Salir" stores nothing. A stored password never reaches a box: an empty one keeps it.
class FrmTablero : public QDialog {
    Q_OBJECT
public:
    explicit FrmTablero(db::Connection& c, QWidget* parent = nullptr);

    // The boxes and switches as "Grabar" reads them.
    Tablero tablero() const;

    void cmdgrabar_Click();
    void cmdserv_Click();
    void CmdInstODBC_Click();
    void cmdExaminarBackUp_Click();
    void CmdAl_Click();
    void PushButton1_Click();
    // "Cuenta remota...": the cloud client's own settings, stored after "Grabar".
    void cmdCuenta_Click();
    // The cloud client's settings the next "Grabar" stores, when they were changed.
    const std::optional<cloud::Ajustes_Nube>& cuentaNueva() const { return m_cuentaNueva; }

    // The archive of old periods ("Proceder") and the archived copies ("Bases de Datos Archivadas").
    void CmdProceder_Click();
    void Cargar_liberaciones();
    void ReportBkp_ItemButtonClick(grid::Row* row);
    // What the archiving runs with (tests replace the carry-over or break the copy).
    void setOpcionesArchivo(const OpcionesArchivo& o) { m_opcionesArchivo = o; }

protected:
    bool eventFilter(QObject* o, QEvent* e) override;

private:
    void buildUi();
    QWidget* paginaEmpresa();
    QWidget* paginaStock();
    QWidget* paginaUso();
    QWidget* paginaBackup();
    QWidget* paginaPuntaje();
    QWidget* paginaRemotos();
    void mostrar(const Tablero& t);
    void aplicarReglas();
    void enfocar(const QString& campo);
    bool guardarCuenta();
    void reglasArchivo();

    db::Connection& m_conn;
    bool m_claveGuardada = false;
    std::optional<cloud::Ajustes_Nube> m_cuentaNueva;
    OpcionesArchivo m_opcionesArchivo;

    QTabWidget* TabControl1 = nullptr;
    QLineEdit *TxtDen = nullptr, *TxtDir = nullptr, *TxtTel = nullptr, *TxtMail = nullptr;
    QCheckBox *chfIFO = nullptr, *ChStk = nullptr;
    QGroupBox* FrStk = nullptr;
    QLineEdit *TxtSinST = nullptr, *TxtSTMBajo = nullptr, *TxtSTBajo = nullptr, *TxtSTOK = nullptr;
    QCheckBox *ChDiet = nullptr, *ChRec = nullptr, *ChHac = nullptr, *ChNorod = nullptr, *ChDes = nullptr;
    QCheckBox* ChBack = nullptr;
    QGroupBox* GroupBox5 = nullptr;
    QLineEdit *txtdias = nullptr, *TxtRuta = nullptr;
    QPushButton* cmdExaminarBackUp = nullptr;
    QCheckBox* ChRep = nullptr;
    QGroupBox *FrArchivar = nullptr, *FrArchivadas = nullptr;
    QDateEdit* DThasta = nullptr;
    QPushButton* CmdProceder = nullptr;
    grid::GridView* ReportBkp = nullptr;
    vf::ui::WaitingPanel* Pic = nullptr;
    QCheckBox *ChPunt1 = nullptr, *ChPunt2 = nullptr, *ChOpe = nullptr, *CHAlaStk = nullptr, *ChSuc = nullptr;
    QGroupBox* FrPunt = nullptr;
    QLineEdit *TxtBien = nullptr, *TxtReg1 = nullptr, *TxtReg2 = nullptr, *TxtMal = nullptr;
    QLineEdit *TxtServ = nullptr, *TxtUs = nullptr, *TxtPass = nullptr;
    QPushButton* cmdserv = nullptr;
    QRadioButton *OptOdbc = nullptr, *OptWeb = nullptr;
    QLabel* LblOdbc = nullptr;
    QPushButton *CmdInstODBC = nullptr, *CmdSincrio = nullptr, *cmdCuenta = nullptr;
    QCheckBox* ChDesc = nullptr;
    QLineEdit* TxtMin = nullptr;
    QCheckBox* ChDelpo = nullptr;
    QLineEdit *txtrutaAl = nullptr, *TxtNomAl = nullptr, *DT = nullptr;
    QPushButton *CmdAl = nullptr, *PushButton1 = nullptr;
    QRadioButton *OptDel = nullptr, *OptAl = nullptr;
    QLineEdit *TxtDel1 = nullptr, *txtDel2 = nullptr;
    QPushButton *cmdgrabar = nullptr, *cmdsalir = nullptr;
};

} // namespace vf::admin::ui
