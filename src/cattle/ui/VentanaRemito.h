#pragma once

#include "cattle/Contraparte.h"
#include "cattle/GrabarIngreso.h"
#include "cattle/RemitoCarne.h"
#include "cattle/TipoRemito.h"
#include "cattle/ui/PieRemito.h"

#include "core/services/Outcome.h"

#include <QDialog>

class QBoxLayout;
class QDateEdit;
class QGridLayout;

namespace vf::db {
class Connection;
}

namespace vf::cattle::ui {

class BloqueContraparte;
class CampoRemito;

// What the cattle note windows (purchase, sale, death, pen change) share. The window is named and
// captioned here; its constructor ends with `abrir`: buildUi, the tab order, Form_Load, then the
// unsaved-changes guard and the window's place. The note's date "DT", the foot (`PieRemito`,
// whose "Grabar" and "Cancelar" run CmdGrabar_Click and cmdcancelar_Click) and, for the numbered
// notes, the header "Datos del Remito" with the number "Txtrem" and the counterparty.
class VentanaRemito : public QDialog {
    Q_OBJECT
protected:
    VentanaRemito(db::Connection& c, const QString& ventana, const QString& titulo, QWidget* parent);
    ~VentanaRemito() override;

    void abrir();
    virtual void buildUi() = 0;
    virtual void Form_Load() = 0;
    virtual void CmdGrabar_Click() = 0;
    virtual void cmdcancelar_Click() = 0;

    // The row "<rotulo>" with the date "DT" (the death and pen-change notes).
    void filaFecha(QBoxLayout* layout, const QString& rotulo);
    // The header "FrRemito" of a numbered note: the row "<rotulo>" DT, "N° de Remito:" Txtrem, and
    // the counterparty block, which the window places in the returned grid with the rest.
    QGridLayout* cabeceraRemito(QBoxLayout* layout, TipoRemito tipo, VarianteContraparte v, const QString& rotulo);
    // The foot, last in `layout`.
    void pie(QBoxLayout* layout);

    // The header's date, counterparty and number as the note stores them.
    RemitoCarne remitoDeCabecera() const;
    // Before a numbered note is saved: the number padded as leaving the field pads it, and the
    // window's checks of `lineas` lines; a refusal is shown, with the focus in the number when
    // that is what is missing.
    bool comprobarCabecera(Outcome (*comprobar)(const RemitoAGrabar&), std::size_t lineas, const ErrorPlace& donde);
    // After a save that succeeded: the settlement `pantalla` (command `clave`) offered with `texto`
    // under `titulo`, and opened on Yes, when the profile may use it.
    void ofrecerLiquidacion(const QString& pantalla, const QString& clave, const QString& texto, const QString& titulo);
    // A death or pen-change save: its failure shown, or "Los datos se guardaron correctamente" and
    // the window cleared.
    void terminarGrabacion(const Outcome& o);

    db::Connection& m_conn;
    const QString m_ventana;
    QDateEdit* DT = nullptr;
    CampoRemito* Txtrem = nullptr;
    BloqueContraparte* Contraparte = nullptr;
    PieRemito m_pie;
};

} // namespace vf::cattle::ui
