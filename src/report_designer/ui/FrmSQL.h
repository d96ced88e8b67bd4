#pragma once

#include "report_designer/PruebaSql.h"

#include <QDialog>

class QComboBox;
class QGroupBox;
class QPlainTextEdit;
class QPushButton;

namespace vf::db {
class Connection;
}
namespace vf::grid {
class GridView;
}
namespace vf::ui {
class WaitingPanel;
}

namespace vf::report_designer::ui {

// "Creador de Consultas SQL": one SQL text written and tried on the read-only user-SQL path.
// The text comes in at the start and goes back (texto()) whatever the outcome.
class FrmSQL : public QDialog {
    Q_OBJECT
public:
    FrmSQL(db::Connection& conn, const QString& sql, QWidget* parent = nullptr);

    QString texto() const;
    const QString& Resultado_Prueba() const { return m_resultado; }
    // The grid filled from the text, its rows streamed in with the panel's "Cancelar".
    void Listar_Reporte(const QString& consulta);
    void CmdProbar_Click();
    grid::GridView* grilla() const { return Report; }

protected:
    void done(int r) override;
    void resizeEvent(QResizeEvent* e) override;

private:
    void aplicarFuente();
    void aplicarColores();
    SeteosSql seteos() const;

    db::Connection& m_conn;
    QString m_resultado;
    QPlainTextEdit* TxtSql = nullptr;
    QGroupBox* FrOp = nullptr;
    QComboBox* CmbFont = nullptr;
    QComboBox* CmbCol = nullptr;
    QComboBox* CmbColF = nullptr;
    QPushButton* CmdProbar = nullptr;
    QPushButton* cmdcer = nullptr;
    grid::GridView* Report = nullptr;
    vf::ui::WaitingPanel* FrEspere = nullptr;
    QPushButton* CmdImprimir = nullptr;
    QPushButton* cmdsalir = nullptr;
};

} // namespace vf::report_designer::ui
