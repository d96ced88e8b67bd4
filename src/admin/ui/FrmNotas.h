#pragma once

#include "core/print/PrintListView.h"

#include <QDialog>

class QDateEdit;
class QGroupBox;
class QLabel;
class QLineEdit;
class QPlainTextEdit;
class QPushButton;
class QTreeWidgetItem;

namespace vf::db {
class Connection;
}
namespace vf::ui {
class ListView;
class WaitingPanel;
} // namespace vf::ui

namespace vf::admin::ui {

// "Notas Recordatorias" (FrmNotas): the notes of a date range, newest first, narrowed while a
// phrase is typed; notes added one after another, modified, deleted and printed. A modeless
// window: when the shared connection is opened again (an archived copy opened or left) it
// reloads on its next activation or action and forgets a note of the other file.
class FrmNotas : public QDialog {
    Q_OBJECT
public:
    explicit FrmNotas(db::Connection& c, QWidget* parent = nullptr);

    enum class Botones { Navegar, NavegarConNota, Editar };
    Botones botones() const { return m_botones; }
    qint64 idNota() const { return Id_Nota; }
    const QString& modoNota() const { return Modo_Nota; }

    void CmdVer_Click();
    void TxtFil_KeyUp();
    void ListNote_Click();
    void ListNote_DblClick();
    void cmdAgregar_Click();
    void CmdModificar_Click();
    void CmdCancelar_Click();
    void CmdGrabar_Click();
    void cmdBorrar_Click();
    void CmdImprimir_Click();

protected:
    bool event(QEvent* e) override;
    bool eventFilter(QObject* o, QEvent* e) override;

private:
    void buildUi();
    void Cargar_Notas(const QString& frase);
    void ponerBotones(Botones b);
    void editable(bool si);
    void mostrarNota(QTreeWidgetItem* item);
    QTreeWidgetItem* filaDeNota(qint64 id) const;
    void seguirConexion();
    void repartirColumnas(int anchoAnterior, int anchoNuevo);

    db::Connection& m_conn;
    quint64 m_aperturas = 0; // the connection's openings the list was read on
    qint64 Id_Nota = 0;
    QString Modo_Nota; // "", "agregar", "modificar"
    Botones m_botones = Botones::Navegar;
    vf::print::PrintListView m_print;

    QGroupBox* FrHac = nullptr;
    vf::ui::ListView* ListNote = nullptr;
    QLineEdit* TxtFil = nullptr;
    QDateEdit* DtDesde = nullptr;
    QDateEdit* DtHasta = nullptr;
    QPushButton* CmdVer = nullptr;
    QPushButton* cmdAgregar = nullptr;
    QPushButton* cmdBorrar = nullptr;
    QPushButton* CmdGrabar = nullptr;
    QPushButton* CmdModificar = nullptr;
    QPushButton* CmdCancelar = nullptr;
    QGroupBox* fr = nullptr;
    QDateEdit* DT = nullptr;
    QPlainTextEdit* TxtNota = nullptr;
    QLabel* lblley = nullptr;
    QPushButton* CmdImprimir = nullptr;
    QPushButton* CmdSalir = nullptr;
    vf::ui::WaitingPanel* FrEspere = nullptr;
};

} // namespace vf::admin::ui
