#pragma once

#include "cattle/IngresoCompra.h"

#include "cattle/ui/VentanaRemito.h"

#include "core/ui/ListLines.h"

#include <optional>
#include <vector>

class QComboBox;
class QDateEdit;
class QLineEdit;
class QPushButton;
class QTimer;
class QTreeWidgetItem;

namespace vf::db {
class Connection;
}

namespace vf::ui {
class ListView;
}

namespace vf::cattle::ui {

// "Remito Compra": a purchase of cattle as a purchase intake note. The header with the
// supplier or activity, the cattle line by line into the list, and "Grabar", which stores the
// note, creates one batch per line in its pen and recounts the pens.
class FrmIngresoC : public VentanaRemito {
    Q_OBJECT
public:
    explicit FrmIngresoC(db::Connection& c, QWidget* parent = nullptr);
    // The correction of the note `idRemModif` (Id_Rem_Modif), loaded when Modo_Remito is 1.
    FrmIngresoC(db::Connection& c, qint64 idRemModif, QWidget* parent = nullptr);
    ~FrmIngresoC() override;

    // The note a modification rewrites (with Modo_Remito 1).
    qint64 Id_Rem_Modif() const { return m_idRemModif; }

    // The note's lines in list order.
    std::vector<LineaIngreso> lineas() const;
    // Whether a line taken back from the list is being edited.
    bool editandoLinea() const { return m_editando.has_value(); }

    // List columns (column 0 is the item's text).
    enum Columna {
        ColSexo,
        ColCorral,
        ColCategoria,
        ColRaza,
        ColCabezas,
        ColKgCab,
        ColKgTot,
        ColIdCat,
        ColIdCorral,
        ColTropa,
        ColEstado,
        ColHotelero,
        ColIdHot,
        ColEngorde,
        ColCount
    };

private:
    void buildUi() override;
    void Form_Load() override;
    void Cargar_Corrales();
    void Cargar_Categorias();
    void Cargar_Hoteleros();
    void CmbCat_Click(int index);
    void Cmbhot_Click(int index);
    void Calcular(CampoKilos cambiado);
    void CmdAdd_Click();
    void List_DblClick();
    void CmdEliminar_Click();
    void CmdCat_Click();
    void CmdHac_Click();
    void cmdcancelar_Click() override;
    void CmdGrabar_Click() override;
    void TxtTrop_LostFocus();
    void Cargar_Detalle_Modif();
    void cerrar_Timer();

    CamposLinea campos() const;
    void mostrarLinea(QTreeWidgetItem* item, const LineaIngreso& l);
    void elegirCorral(const QString& id);
    void elegirCategoria(qint64 id);
    double cantidad(const QLineEdit* campo, const std::optional<double>& derivado) const;
    void ponerCantidad(QLineEdit* campo, std::optional<double>& derivado, double valor, const QString& texto);
    void limpiarVentana();
    RemitoCarne cabecera() const;

    qint64 m_idRemModif = 0;
    bool m_errorCarga = false; // the note could not be loaded whole
    qint64 m_idCatActual = 0; // Id_Cat_Actual
    qint64 m_idHotActual = 0; // Id_Hot_Actual
    std::vector<CategoriaEntrada> m_categorias;
    std::optional<vf::ui::ListLines<LineaIngreso>> m_lineas; // beside the list
    std::optional<qint64> m_editando; // the key of the line taken back
    // Quantities the arithmetic wrote, kept beside their formatted texts.
    std::optional<double> m_cabezas, m_kgCab, m_kgTot;

    QLineEdit* TxtOrig = nullptr;
    QLineEdit* TxtDta = nullptr;
    QDateEdit* FecDTA = nullptr;
    QLineEdit* TxtNGuia = nullptr;
    QLineEdit* TxtTrans = nullptr;
    QLineEdit* TxtCam = nullptr;
    QLineEdit* TxtPat = nullptr;

    QLineEdit* TxtTrop = nullptr;
    QComboBox* CmbSex = nullptr;
    QComboBox* CmbCat = nullptr;
    QPushButton* CmdCat = nullptr;
    QLineEdit* txtEng = nullptr;
    QLineEdit* TxtRaza = nullptr;
    QComboBox* CmbEstado = nullptr;
    QComboBox* Cmbhot = nullptr;
    QComboBox* CmbCorral = nullptr;
    QPushButton* CmdHac = nullptr;
    QLineEdit* TxtCcab = nullptr;
    QLineEdit* TxtKCab = nullptr;
    QLineEdit* TxtKTot = nullptr;
    QPushButton* CmdAdd = nullptr;
    vf::ui::ListView* List = nullptr;
    QPushButton* CmdEliminar = nullptr;

    QTimer* cerrar = nullptr; // the refusal, 300 ms after the window shows
};

// The correction of a purchase intake note from the movement query: Modo_Remito 1, the intake
// window shown modally over `owner` for the note (its save recounts the pens), then Modo_Remito 0. Returns the mode the
// window ended with (3 stored: the caller lists the movements again; 2 refused; 1 abandoned).
int Modificar_Remito(db::Connection& c, QWidget* owner, qint64 idRemito);

} // namespace vf::cattle::ui
