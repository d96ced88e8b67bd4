#pragma once

#include "admin/RespaldoCab.h"

#include <QDialog>
#include <QList>

class QCheckBox;
class QLabel;
class QLineEdit;
class QListWidget;
class QProgressBar;
class QPushButton;
class QTabWidget;

namespace vf::db {
class Connection;
}

namespace vf::admin::ui {

// "Mantenimiento" (frmMantenimiento): the manual backup of the database folder into a cabinet
// (mode 0) and the restore of chosen files from one (mode 1). Both close the shared connection
// while they work and open it again before they return.
class FrmMantenimiento : public QDialog {
    Q_OBJECT
public:
    explicit FrmMantenimiento(db::Connection& c, QWidget* parent = nullptr);

    // The login's "Recuperar": chkRecuperar disabled once more after loading.
    void deshabilitarRecuperarEnCarpeta();

    void chkRutaDefecto_Click();
    void cmdExaminarBackUp_Click();
    void cmdBackUpBD_Click();
    void CmdEnvio_Click();
    void cmdExaminarRecuperar_Click();
    void chkRecuperar_Click();
    void cmdRutaExtraerRecuperar_Click();
    void cmdRecupear_Click();

    const QString& estadoConexion() const { return Estado_Conexion; }

    void done(int r) override;

private:
    void buildUi();
    void Setear_Controles();
    void Abrir_Seteos();
    void Guardar_Seteos();
    void aplicarReglas();
    bool RecuperarCAB();
    void mostrarProgreso(int value);
    bool reportProgress(int done, const QString& text);

    int Modo_Mantenimiento = 0;
    QString Estado_Conexion = QStringLiteral("open");
    QString Carpeta_Base;
    bool m_cabLeido = true;
    QList<EntradaCab> m_entradas;

    QTabWidget* stbMantenimineto = nullptr;
    QLineEdit* txtRutaBackUp = nullptr;
    QCheckBox* chkRutaDefecto = nullptr;
    QPushButton* cmdExaminarBackUp = nullptr;
    QListWidget* fleBackUpBD = nullptr;
    QPushButton* cmdBackUpBD = nullptr;
    QPushButton* CmdEnvio = nullptr;
    QLabel* lblTotalACompactar = nullptr;
    QLabel* lblTotalCompactado = nullptr;
    QLineEdit* txtRutaRecuperar = nullptr;
    QPushButton* cmdExaminarRecuperar = nullptr;
    QListWidget* lstArchivosCab = nullptr;
    QLineEdit* txtRutaExtraerRecuperar = nullptr;
    QCheckBox* chkRecuperar = nullptr;
    QPushButton* cmdRutaExtraerRecuperar = nullptr;
    QPushButton* cmdRecupear = nullptr;
    QProgressBar* prgBackUp = nullptr;
    QLabel* lblPorcentaje = nullptr;
    QPushButton* CmdSp = nullptr;
};

} // namespace vf::admin::ui
