#pragma once

#include <QDialog>

class QComboBox;
class QLineEdit;

namespace vf::db {
class Connection;
}

namespace vf::pens::ui {

// "Alta de Corrales": creates a run of new pens numbered after the highest one.
class FrmAsiRod : public QDialog {
    Q_OBJECT
public:
    explicit FrmAsiRod(db::Connection& c, QWidget* parent = nullptr);

    qint64 categoriaElegida() const { return m_idCat; }
    qint64 actividadElegida() const { return m_idAct; }

private:
    void Cargar_Categorias();
    void Cargar_Actividad();
    void grabar();

    db::Connection& m_conn;
    QComboBox* m_cmbCat = nullptr;
    QComboBox* m_cmbAct = nullptr;
    QLineEdit* m_txtDes = nullptr;
    QLineEdit* m_txtId = nullptr;
    qint64 m_idCat = 0; // kept across runs until another choice
    qint64 m_idAct = 0;
};

} // namespace vf::pens::ui
