/*
 * Shows the notes to be settled as a tree and values them while the user types. cargar makes each
 * note a top-level record, with a heading child and one child per line when it has lines, and tags
 * tell these kinds of row apart. The model's callbacks lead from an edit or a tick to
 * calcularSeleccion, which writes the note sums, and on to cambio, which redraws and notifies. The
 * grid's cells hold the working state, and remitosTildados reads the result back from them.
 */
#include "commercial/GrillaLiquidacion.h"

#include "core/format/VbFormat.h"
#include "core/grid/Color.h"
#include "core/grid/GridModel.h"

namespace vf::commercial {

namespace {

const QString kFormato = QStringLiteral("#,##0.00");
const QString kTagRemito = QStringLiteral("remito");
const QString kTagCabecera = QStringLiteral("cabecera");
const QString kTagLinea = QStringLiteral("linea");
constexpr grid::Color kAzul = grid::Color::rgb(0, 0, 255);

// Keeps the typed value in the cell with its text beside it, so that valueChanging can read head
// counts and kilos as numbers instead of parsing what is displayed.
void texto(grid::Record& r, int item, const QVariant& v)
{
    r.set(item, v, fmt::CStr(v));
}

} // namespace

GrillaLiquidacion::GrillaLiquidacion(grid::GridModel& m, TipoLiquidacion t)
    : m_(m)
    , t_(t)
{
    m_.setAllowEdit(true);
    // Both callbacks capture this, so the object must stay alive for as long as the model may call
    // them.
    m_.onValueChanging = [this](grid::ValueChanging& ev) { valueChanging(ev); };
    m_.onItemChecked = [this](const grid::ItemChecked& ev) {
        // A ticked note shows its lines to value.
        if (ev.checked && ev.row)
            m_.setExpanded(ev.row, true);
        calcularSeleccion();
        cambio();
    };
}

void GrillaLiquidacion::vaciar()
{
    m_.removeAllRecords();
    m_.removeAllColumns();
    m_.populate();
}

void GrillaLiquidacion::cargar(const std::vector<RemitoSinLiquidar>& remitos)
{
    const bool venta = t_ == TipoLiquidacion::Venta;
    m_.removeAllRecords();
    m_.removeAllColumns();
    // The id columns have zero width: they carry the keys that remito and remitosTildados read,
    // not something for the user to see.
    m_.addColumn(0, QStringLiteral("id"), 0);
    // Editable so the user can tick; only the notes carry a box.
    m_.addColumn(1, QStringLiteral("Sel"), 20).setEditable(true);
    m_.addColumn(2, QStringLiteral("Fecha"), 80);
    m_.addColumn(3, QStringLiteral("Numero"), 100);
    m_.addColumn(4, QStringLiteral("Proveedor"), 100);
    m_.addColumn(5, venta ? QStringLiteral("Destino") : QStringLiteral("Origen"), 100);
    m_.addColumn(6, QStringLiteral("DTA"), 80);
    m_.addColumn(7, QStringLiteral("Guia"), 80);
    m_.addColumn(8, venta ? QStringLiteral("Importe Total") : QStringLiteral("Importe"), 80)
        .setEditable(true)
        .setNumberFormat(kFormato);
    m_.addColumn(9, QStringLiteral("Precio x Kg"), 80).setEditable(true).setNumberFormat(kFormato);
    m_.addColumn(10, QStringLiteral("corral"), 80);
    if (venta)
        m_.addColumn(11, QStringLiteral("Id_Det_Hac"), 0);
    m_.addColumn(kItemIdProp, QStringLiteral("Id_Prop"), 0);
    m_.setTreeColumn(2);
    // The count includes column 0. A sale has one column more, Id_Det_Hac at 11, so its records
    // run from 0 to 11 and those of a purchase from 0 to 10.
    const int items = venta ? 12 : 11;
    for (const RemitoSinLiquidar& r : remitos) {
        grid::Record& n = m_.addRecord();
        n.tag = kTagRemito;
        n.set(0, r.id);
        n.cell(1).setCheckbox(true);
        texto(n, 2, r.fecha);
        n.set(3, r.remito);
        n.set(4, r.proveedor);
        n.set(5, r.origen);
        n.set(6, r.dta);
        n.set(7, r.guia);
        n.cell(items - 1);
        // A note without lines gets no heading either, so it has no children; calcularSeleccion
        // relies on this when it tests the child count.
        if (r.lineas.empty())
            continue;
        grid::Record& h = n.addChild();
        h.tag = kTagCabecera;
        // The list has twelve entries to serve both kinds; for a purchase the loop stops after
        // entry 10, the pen, which a sale leaves blank.
        const QStringList cab = { {}, {}, QStringLiteral("Sexo"), QStringLiteral("Raza"), QStringLiteral("Cabezas"),
            QStringLiteral("Kg/Cabezas"), QStringLiteral("Kg Totales"), QStringLiteral("N° Tropa"), {}, {},
            venta ? QString() : QStringLiteral("corral"), {} };
        for (int i = 0; i < items; ++i)
            h.set(i, cab.at(i));
        // The column is editable for the sake of the notes' boxes, so the heading and the lines
        // have to switch it off in their own cells.
        h.cell(kItemSel).setEditable(false);
        h.setBackground(grid::kChildBackground);
        h.setTextColor(kAzul);
        for (const LineaLiquidable& l : r.lineas) {
            grid::Record& x = n.addChild();
            x.tag = kTagLinea;
            x.set(0, QString());
            x.set(1, QString()).setEditable(false);
            x.set(2, l.sexo);
            x.set(3, l.raza);
            texto(x, 4, l.cabezas);
            texto(x, 5, l.kgCab);
            texto(x, 6, l.kgTot);
            x.set(7, l.tropa);
            x.set(10, l.corral);
            if (venta)
                x.set(11, l.idDetHac);
            x.set(kItemIdProp, l.idProp);
        }
    }
    m_.populate();
}

bool GrillaLiquidacion::esLinea(const grid::Record* r)
{
    return r && r->tag.toString() == kTagLinea;
}

bool GrillaLiquidacion::esCabecera(const grid::Record* r)
{
    return r && r->tag.toString() == kTagCabecera;
}

// Searches the top-level records only, one by one. The pointer belongs to the model and is no
// longer valid after vaciar or cargar removes the records.
grid::Record* GrillaLiquidacion::remito(qint64 id) const
{
    for (const auto& r : m_.records())
        if (r->value(kItemId).toLongLong() == id)
            return r.get();
    return nullptr;
}

// The refused cell keeps its former value, because valueChanging has already cancelled the grid's
// own write; nothing needs recalculating.
void GrillaLiquidacion::rehusar(const QString& texto)
{
    if (onRehusado)
        onRehusado(texto);
}

// Called after calcularSeleccion, so that the redraw and the listener both see the new sums.
void GrillaLiquidacion::cambio()
{
    m_.redraw();
    if (onCambio)
        onCambio();
}

void GrillaLiquidacion::valueChanging(grid::ValueChanging& ev)
{
    // Every edit is written here (or refused): the cells keep numbers beside their texts.
    const std::optional<double> numero = ev.number;
    // Set before any of the early returns, so that the grid does not write the raw input over what
    // is stored below.
    ev.cancel = true;
    grid::Record* r = ev.row ? ev.row->record() : nullptr;
    if (!r || (ev.item != kItemImporte && ev.item != kItemPrecio)) {
        calcularSeleccion();
        cambio();
        return;
    }
    if (esCabecera(r)) {
        rehusar(QString::fromUtf8(kMsgFilaCabecera));
        return;
    }
    if (!esLinea(r)) {
        rehusar(QString::fromUtf8(kMsgFilaRemito));
        return;
    }
    const QString typed = ev.newValue.typeId() == QMetaType::QString ? ev.newValue.toString().trimmed() : QString();
    // An emptied cell is stored as null rather than 0, and a null amount adds nothing to the
    // note's sum.
    if (!numero && typed.isEmpty()) {
        r->set(ev.item, QVariant());
        calcularSeleccion();
        cambio();
        return;
    }
    // A number already parsed by the grid must be above zero: 0 or -5 becomes empty and is refused
    // below. Without one, the typed text goes through importeTipeado.
    const std::optional<double> v = numero ? (*numero > 0 ? numero : std::nullopt) : importeTipeado(typed);
    if (!v) {
        rehusar(QString::fromUtf8(kMsgSoloNumeros));
        return;
    }
    const double kgCab = r->value(kItemKgCab).toDouble();
    const qint64 cabezas = r->value(kItemCabezas).toLongLong();
    if (ev.item == kItemImporte) {
        // Rounded before it is stored, so that the price is worked out from the same amount the
        // cell shows.
        const double importe = redondearImporte(*v);
        r->set(kItemImporte, importe);
        // When no price can be derived from the kilos and head count, the old one is cleared, as
        // it would no longer match the new amount.
        if (const auto precio = precioDeImporte(importe, kgCab, cabezas))
            r->set(kItemPrecio, *precio);
        else
            r->set(kItemPrecio, QVariant());
    } else {
        // Here the price is the input and stays as entered, while the amount is derived from it
        // and replaces the previous one.
        r->set(kItemPrecio, *v);
        r->set(kItemImporte, importeDePrecio(*v, kgCab, cabezas));
    }
    calcularSeleccion();
    cambio();
}

// Adds up the ticked notes and also writes each one's sum into its own amount cell, so it is
// called for that effect even where the result is dropped. Lines of 1200.50 and 800.00 with a
// third left blank give 2000.50. Unticked notes are skipped and their amount cell is not touched.
double GrillaLiquidacion::calcularSeleccion()
{
    double seleccionado = 0;
    for (const auto& n : m_.records()) {
        const grid::Cell* sel = n->cellAt(kItemSel);
        if (!sel || !sel->isChecked())
            continue;
        double suma = 0;
        for (const auto& x : n->children()) {
            const QVariant v = x->value(kItemImporte);
            if (esLinea(x.get()) && !v.isNull() && v.isValid())
                suma += v.toDouble();
        }
        suma = redondearImporte(suma);
        // The heading counts as one child, so more than one means there is at least one line. A
        // note without lines keeps its amount cell as it is and adds 0 to the total.
        if (n->childCount() > 1)
            n->set(kItemImporte, suma);
        seleccionado += suma;
    }
    return redondearImporte(seleccionado);
}

int GrillaLiquidacion::tildados() const
{
    int n = 0;
    for (const auto& r : m_.records())
        if (const grid::Cell* sel = r->cellAt(kItemSel); sel && sel->isChecked())
            ++n;
    return n;
}

// Gives the ticked notes in grid order, each with its lines by Id_Prop. A line with no amount is
// not left out but returned with 0.0, so the caller can still see that it has no value; a ticked
// note without lines comes back with an empty list.
std::vector<RemitoLiquidado> GrillaLiquidacion::remitosTildados() const
{
    std::vector<RemitoLiquidado> out;
    for (const auto& n : m_.records()) {
        const grid::Cell* sel = n->cellAt(kItemSel);
        if (!sel || !sel->isChecked())
            continue;
        RemitoLiquidado r;
        r.id = n->value(kItemId).toLongLong();
        for (const auto& x : n->children()) {
            if (!esLinea(x.get()))
                continue;
            const QVariant v = x->value(kItemImporte);
            r.lineas.push_back({ x->value(kItemIdProp).toLongLong(), v.isValid() && !v.isNull() ? v.toDouble() : 0.0 });
        }
        out.push_back(std::move(r));
    }
    return out;
}

} // namespace vf::commercial
