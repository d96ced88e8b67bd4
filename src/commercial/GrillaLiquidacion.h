#pragma once

#include "commercial/GuardarLiquidacion.h"
#include "commercial/Liquidacion.h"

#include <QString>

#include <functional>
#include <vector>

namespace vf::grid {
class GridModel;
class Record;
class Row;
struct ValueChanging;
} // namespace vf::grid

namespace vf::commercial {

// The grid of unsettled notes of a settlement screen: a note record with its tick box, then a
// header record and one record per tropa line, whose amount or price per kilo is typed and the
// other derived. Cells keep their numbers beside the texts shown; the save reads the numbers.
// Items: 0 id, 1 Sel, 2 Fecha / Sexo, 3 Numero / Raza, 4 Proveedor / Cabezas, 5 Origen (sale:
// Destino) / Kg/Cabezas, 6 DTA / Kg Totales, 7 Guia / N° Tropa, 8 Importe, 9 Precio x Kg,
// 10 corral, then (sale) 11 Id_Det_Hac, and the hidden 12, the line's Id_Prop.
class GrillaLiquidacion {
public:
    static constexpr int kItemId = 0;
    static constexpr int kItemSel = 1;
    static constexpr int kItemCabezas = 4;
    static constexpr int kItemKgCab = 5;
    static constexpr int kItemImporte = 8;
    static constexpr int kItemPrecio = 9;
    static constexpr int kItemIdDetHac = 11;
    static constexpr int kItemIdProp = 12;

    GrillaLiquidacion(grid::GridModel& m, TipoLiquidacion t);
    GrillaLiquidacion(const GrillaLiquidacion&) = delete;
    GrillaLiquidacion& operator=(const GrillaLiquidacion&) = delete;

    // Cargar_Remitos_SL's grid: the columns again and the notes in order.
    void cargar(const std::vector<RemitoSinLiquidar>& remitos);
    // No columns and no records.
    void vaciar();

    // Calcular_Totales' part of the grid: each ticked note with lines shows the sum of its
    // lines' amounts; gives the sum of the ticked notes.
    double calcularSeleccion();
    int tildados() const;
    // The ticked notes in grid order with their lines' amounts (0 for an empty one).
    std::vector<RemitoLiquidado> remitosTildados() const;

    // The note record of an id; null when it is not listed.
    grid::Record* remito(qint64 id) const;
    static bool esLinea(const grid::Record* r);
    static bool esCabecera(const grid::Record* r);

    // A typed value refused, with its message.
    std::function<void(const QString&)> onRehusado;
    // After an edit or a tick changed the totals.
    std::function<void()> onCambio;

private:
    void valueChanging(grid::ValueChanging& ev);
    void rehusar(const QString& texto);
    void cambio();

    grid::GridModel& m_;
    TipoLiquidacion t_;
};

inline constexpr const char* kMsgFilaCabecera = "No puede escribir en esta fila";
inline constexpr const char* kMsgFilaRemito = "Ingrese los importes por N° de tropa";
inline constexpr const char* kMsgSoloNumeros = "solo se permiten numeros";

} // namespace vf::commercial
