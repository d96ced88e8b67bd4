#pragma once

#include <QFrame>

#include <functional>

class QPushButton;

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

namespace vf::report_sharing::ui {

// ReportWeb's columns by item.
enum ItemWeb : int { kWebId = 0, kWebNombre = 1, kWebIco = 2, kWebCliente = 3, kWebSel = 4, kWebCli = 5, kWebElim = 6 };

// "Reportes disponibles en el servidor Korvex": the cloud library's shared reports over the
// report designer, with their download, the upload of the designer's current report and the
// deletion of one's own (F5 shows the "elim" column).
class FrReportes : public QFrame {
    Q_OBJECT
public:
    // `actual` gives the designer's current report; `recargar` reloads its tree.
    FrReportes(
        QWidget* disenador, db::Connection& conn, std::function<qint64()> actual, std::function<void()> recargar);

    // False when there is nothing the frame can show: no cloud account set, or the library
    // could not be read (said once); the caller then takes the frame away.
    bool Cargar_Reportes_Web();
    void CmdDescargar_Click();
    void CmdSubir_Click();
    void reportweb_ItemButtonClick(grid::Row* row, int item);
    void alternarElim();

    grid::GridView* reportWeb() const { return ReportWeb; }

private:
    vf::ui::WaitingPanel* espere();

    db::Connection& m_conn;
    std::function<qint64()> m_actual;
    std::function<void()> m_recargar;
    grid::GridView* ReportWeb = nullptr;
    QPushButton* PushButton3 = nullptr;
    QPushButton* CmdDescargar = nullptr;
    QPushButton* CmdSubir = nullptr;
    QPushButton* PushButton1 = nullptr;
    vf::ui::WaitingPanel* m_espere = nullptr;
};

// CmdEnviar_Click: the designer's frame (made once per designer window) shown and loaded.
FrReportes* mostrarReportesServidor(
    QWidget* disenador, db::Connection& conn, std::function<qint64()> actual, std::function<void()> recargar);
// CmdSubir_Click: the upload of `idReporte` with its waiting panel and messages.
void subirReporte(QWidget* disenador, db::Connection& conn, qint64 idReporte);

} // namespace vf::report_sharing::ui
