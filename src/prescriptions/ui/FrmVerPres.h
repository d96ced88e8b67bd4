#pragma once

#include <QDialog>

class QLineEdit;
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

namespace vf::prescriptions::ui {

// "Prescripcion del Viaje Seleccionado": the prescription one read trip followed, as the list's
// tree, and the id of another one typed for it. Writes nothing: the caller sets the ids, opens
// it (exec) and reads back the confirmed id and whether it changed. Made once and reused; its
// values stay after it closes.
class FrmVerPres : public QDialog {
    Q_OBJECT
public:
    explicit FrmVerPres(db::Connection& c, QWidget* parent = nullptr);
    ~FrmVerPres() override;

    // In: the reading's prescription. Out: the id the user confirmed, unchanged otherwise.
    qint64 Id_Prescripcion_Ver() const { return m_idPrescripcion; }
    void setId_Prescripcion_Ver(qint64 id) { m_idPrescripcion = id; }
    // In: the read trip (lectura_viajes); not changed here.
    qint64 Id_Lectura_Ver() const { return m_idLectura; }
    void setId_Lectura_Ver(qint64 id) { m_idLectura = id; }
    // Out: 1 when another id was typed and confirmed on closing, else 0.
    int Prescripcion_Cambiada() const { return m_cambiada; }
    void setPrescripcion_Cambiada(int v) { m_cambiada = v; }

    // Loads the prescription of Id_Prescripcion_Ver, then runs the dialog.
    int exec() override;
    // The opening: the id in the box, the tree, the message when there is no such prescription.
    void Form_Load();
    // Every way of closing ends here: asks before a typed id is returned.
    void done(int r) override;

    grid::GridView* report() const { return Report; }
    QLineEdit* txtPres() const { return TxtPres; }

private:
    void Form_Unload();

    db::Connection& m_conn;
    qint64 m_idPrescripcion = 0;
    qint64 m_idLectura = 0;
    int m_cambiada = 0;

    grid::GridView* Report = nullptr;
    vf::ui::WaitingPanel* FrEspere = nullptr;
    QLineEdit* TxtPres = nullptr;
    QPushButton* PushButton3 = nullptr;
    QPushButton* cmdsalir = nullptr;
};

} // namespace vf::prescriptions::ui
