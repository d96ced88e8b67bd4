#pragma once

#include "cattle/Contraparte.h"

#include <QWidget>

#include <optional>

class QComboBox;
class QGroupBox;
class QLineEdit;
class QPushButton;
class QRadioButton;
class QStackedWidget;

namespace vf::db {
class Connection;
}

namespace vf::cattle {
struct RemitoCarne;
}

namespace vf::cattle::ui {

// The counterparty block of the purchase and sale notes: a person (supplier or buyer, by
// variant) or an activity of the farm's own, found from the list, by number or by a typed
// name with completion, with CUIT, address, province and locality. It keeps one id per kind
// of party; a search that finds nothing, or an edit of the box after a search, clears it.
class BloqueContraparte : public QWidget {
    Q_OBJECT
public:
    // `ventana` names the window in the error texts ("FrmIngresoC", "FrmEgresoC").
    BloqueContraparte(db::Connection& c, VarianteContraparte v, const QString& ventana, QWidget* parent = nullptr);

    // The window's load: the person, activity and province lists.
    void cargar();
    void Cargar_Proveedores();
    void Cargar_Actividad();
    void Cargar_Provincias();
    void Cargar_Localidades();
    // The person and activity searches of the buttons, Enter and the list.
    void CmdBuscar_Click();
    void CmdBuscar1_Click();

    // What a note stores. The party's id is the person's number or the activity's id, by the
    // kind chosen; the name is empty while the box shows only a list heading.
    bool esActividad() const;
    qint64 idContraparte() const { return esActividad() ? m_idActividad : m_idPersona; }
    qint64 idPersona() const { return m_idPersona; }
    qint64 idActividad() const { return m_idActividad; }
    // Whether the kind chosen has its party: a person (also "Propio", number 0) or an activity
    // found since the box was last typed in.
    bool hayContraparte() const { return esActividad() ? m_idActividad != 0 : m_personaEncontrada; }
    QString nombreContraparte() const;
    QString cuit() const; // empty for an activity
    qint64 idProvincia() const { return m_idProvincia; }
    qint64 idLocalidad() const { return m_idLocalidad; }

    // "Cancelar" of the window: no party chosen and the person box emptied.
    void cancelar();
    // A stored note's party: its name searched as a person (in a note being modified, then as
    // an activity), then the note's own province and locality, shown when that locality exists.
    void mostrarRemito(const RemitoCarne& r);
    // In a note being modified a name that is no person is searched as an activity.
    void setModificacion(bool on) { m_modificacion = on; }

Q_SIGNALS:
    // The persons window closed: the window reloads its own lists of persons.
    void personasRecargadas();
    // "Actividad" (true) or "Proveedor" (false) was chosen.
    void tipoCambiado(bool actividad);

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void build();
    void elegirTipo(bool actividad);
    void Limpiar_Persona();
    void mostrarLocalidad(const Localidad& l);
    void completar(QComboBox* box, bool persona, bool enter);
    void abrirAlta();
    void abrirLocalidades();
    void reportar(const std::exception& e);

    db::Connection& m_conn;
    VarianteContraparte m_variante;
    QString m_ventana;
    bool m_modificacion = false;

    qint64 m_idPersona = 0;
    bool m_personaEncontrada = false; // m_idPersona names a person ("Propio" is 0)
    qint64 m_idActividad = 0;
    qint64 m_idProvincia = 0;
    qint64 m_idLocalidad = 0;
    // The list entry chosen in each box since its text was last typed.
    std::optional<qint64> m_elegidaPersona;
    std::optional<qint64> m_elegidaActividad;

    QRadioButton* OptProv = nullptr;
    QRadioButton* OptAct = nullptr;
    QStackedWidget* m_marcos = nullptr;
    QGroupBox* frCli = nullptr;
    QComboBox* CmbCli = nullptr;
    QPushButton* CmdBuscar = nullptr;
    QLineEdit* txtcuit = nullptr;
    QLineEdit* TxtDir = nullptr;
    QGroupBox* FrAct = nullptr;
    QComboBox* CmbAct = nullptr;
    QPushButton* CmdBuscar1 = nullptr;
    QPushButton* CmdProv = nullptr;
    QComboBox* CmbProv = nullptr;
    QComboBox* CmbLoc = nullptr;
    QPushButton* CmdLocalidad = nullptr;
};

} // namespace vf::cattle::ui
