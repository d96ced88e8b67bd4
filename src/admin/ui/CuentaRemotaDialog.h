#pragma once

#include "admin/CuentaRemota.h"

#include <QDialog>

class QLineEdit;

namespace vf::admin::ui {

// "Cuenta remota": the cloud exchange's own settings (remote databases and their account, the
// ODBC driver and port, the HTTP account, the time-outs). The passwords are masked and never
// show the stored ones: an empty box keeps them. The settings dialog stores what it gives.
class CuentaRemotaDialog : public QDialog {
    Q_OBJECT
public:
    CuentaRemotaDialog(const cloud::Ajustes_Nube& actual, QWidget* parent = nullptr);

    // What "Aceptar" took (the settings given, until then).
    const cloud::Ajustes_Nube& ajustes() const { return m_ajustes; }
    void cmdAceptar_Click();

private:
    CuentaRemota cuenta() const;
    QLineEdit* caja(const QString& name);

    cloud::Ajustes_Nube m_ajustes;
    CuentaRemota m_cargada;
};

} // namespace vf::admin::ui
