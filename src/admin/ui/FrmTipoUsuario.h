#pragma once

#include "admin/Perfiles.h"

#include <QDialog>

#include <vector>

class QGroupBox;
class QLineEdit;
class QListWidget;
class QPushButton;
class QTreeWidgetItem;

namespace vf::db {
class Connection;
}
namespace vf::ui {
class ListView;
}

namespace vf::admin::ui {

class PanelLista;

// "Perfiles de Usuarios" (frmTipoUsuario): the profiles and, per profile, the ribbon commands,
// drop-down entries and application-menu commands its users may not use. While a profile is
// added or modified its number is fixed, so Grabar writes the profile on screen.
class FrmTipoUsuario : public QDialog {
    Q_OBJECT
public:
    explicit FrmTipoUsuario(db::Connection& c, QWidget* parent = nullptr);

    enum class Modo { Inicio, Agregando, Modificando, Reposo };
    Modo modo() const { return m_modo; }
    const Restricciones& restricciones() const { return m_restricciones; }

    void CmdBuscardoc_Click();
    void CmdAp_Click();
    void CmdMp_Click();
    void cmdGP_Click();
    void CmdCp_Click();
    void CmdVer_Click();
    void lstInicial_Click(int fila);
    void Agregaruno_Click();
    void AgregarTodos_Click();
    void QuitarUno_Click();
    void QuitarTodos_Click();

private:
    void buildUi();
    void cargarMenus();
    void mostrarRestringidos();
    void ponerModo(Modo m);
    void habilitarBotones();
    bool editando() const { return m_modo == Modo::Agregando || m_modo == Modo::Modificando; }
    void report(const std::exception& e, const QString& procedure);

    db::Connection& m_conn;
    Modo m_modo = Modo::Inicio;
    bool m_buscado = false; // a search found the profile on screen
    qint64 m_numero = 0; // the profile Grabar writes
    std::vector<MenuInicial> m_menus;
    std::vector<FilaMenu> m_items;
    QString m_menuElegido;
    Restricciones m_restricciones;

    QLineEdit* txtTipo = nullptr;
    QLineEdit* txtDescripcion = nullptr;
    QPushButton* CmdBuscardoc = nullptr;
    QPushButton* CmdVer = nullptr;
    QPushButton* CmdAp = nullptr;
    QPushButton* CmdMp = nullptr;
    QPushButton* cmdGP = nullptr;
    QPushButton* CmdCp = nullptr;
    QPushButton* CmdSp = nullptr;
    QWidget* m_derechos = nullptr; // the rights area
    QListWidget* lstInicial = nullptr;
    vf::ui::ListView* lstDetalle = nullptr;
    vf::ui::ListView* lisMenu = nullptr;
    QPushButton* Agregaruno = nullptr;
    QPushButton* AgregarTodos = nullptr;
    QPushButton* QuitarUno = nullptr;
    QPushButton* QuitarTodos = nullptr;
    PanelLista* frtod = nullptr;
};

} // namespace vf::admin::ui
