/*
 * Builds an editable grid of dated prices, per category or per stay, reacts to the edits of its
 * cells and hands the rows back for a save. The constructor hooks the model's two edit callbacks,
 * and cargar then rebuilds columns and records from the lists it is given. Each record carries its
 * own state: item 0 holds the stored id or "*", and with categories the add-button cell holds the
 * category id. valueChanging vets or adjusts an entry before it lands, valueChanged turns a typed
 * date into a real one, and filas reads everything back from the records.
 */
#include "commercial/GrillaPrecios.h"

#include "core/grid/Column.h"
#include "core/grid/GridModel.h"
#include "core/grid/Record.h"
#include "core/grid/Row.h"

namespace vf::commercial {

namespace {

const QString kNuevo = QStringLiteral("*");
const QString kFormatoPrecio = QStringLiteral("0.00");

bool esNuevo(const grid::Record& r)
{
    return r.text(0) == kNuevo;
}

void ponerFechaCelda(grid::Record& r, const QDate& d)
{
    r.set(GrillaPrecios::kItemFecha, d, d.toString(QStringLiteral("dd/MM/yyyy")));
}

} // namespace

GrillaPrecios::GrillaPrecios(grid::GridModel& m, Tabla t)
    : m_(m)
    , t_(t)
{
    m_.setAllowEdit(true);
    m_.setMultipleSelection(false);
    // Both callbacks capture this, so the object has to stay alive and in place for as long as the
    // model can raise edits.
    m_.onValueChanging = [this](grid::ValueChanging& ev) { valueChanging(ev); };
    m_.onValueChanged = [this](const grid::ValueChanged& ev) { valueChanged(ev); };
}

bool GrillaPrecios::cargar(const std::vector<CategoriaPrecio>& categorias, const std::vector<FilaPrecio>& precios)
{
    m_.removeAllRecords();
    m_.removeAllColumns();
    m_.addColumn(0, QStringLiteral("ID"), 0);
    // Its cells carry the calendar's button; the column prints all the same.
    m_.addColumn(kItemFecha, QStringLiteral("Fecha"), 40).setEditable(true).setButtonColumn(false);
    if (t_ == Tabla::Categoria) {
        grid::Column& cat = m_.addColumn(kItemCategoria, QStringLiteral("Categoria"), 60);
        cat.setEditable(true);
        for (const CategoriaPrecio& c : categorias)
            cat.addEntry(c.nombre, c.id);
        if (categorias.empty()) {
            cat.addEntry(QStringLiteral("No Existen categorias"), 0);
            m_.populate();
            return false;
        }
    }
    m_.addColumn(itemPrecio(), QStringLiteral("Precio $"), 60)
        .setEditable(true)
        .setNumberFormat(kFormatoPrecio, fmt::NumberKind::Amount) // "815.255" is 815255
        .setAlignment(Qt::AlignRight);
    for (int item : { itemAgregar(), itemBorrar() })
        m_.addColumn(item, QString(), 22, false).setAlignment(Qt::AlignRight).setButtonColumn(true);
    if (precios.empty()) {
        Uno_Nuevo();
        return true;
    }
    for (const FilaPrecio& p : precios) {
        grid::Record& r = m_.addRecord();
        r.set(0, p.id);
        ponerFechaCelda(r, p.fecha);
        if (t_ == Tabla::Categoria) {
            r.set(kItemCategoria, p.nombreCategoria);
            // The category id travels as the text of the add-button cell, and filas reads it from
            // there. The name in the Categoria cell is only what the user sees.
            r.set(itemAgregar(), QString::number(p.categoria));
        }
        r.set(itemPrecio(), p.precio);
        botones(r);
    }
    m_.populate();
    return true;
}

grid::Record& GrillaPrecios::Uno_Nuevo()
{
    grid::Record& r = m_.addRecord();
    r.set(0, kNuevo);
    // The last item depends on the table: 1 to 5 are blanked with categories, 1 to 4 with stays.
    for (int item = 1; item <= itemBorrar(); ++item)
        r.set(item, QString());
    botones(r);
    m_.populate();
    return r;
}

void GrillaPrecios::botones(grid::Record& r)
{
    r.cell(kItemFecha).addButton(0, 14, QStringLiteral("..."));
    r.cell(itemAgregar()).addButton(kIconoAgregar);
    r.cell(itemBorrar()).addButton(kIconoBorrar);
}

void GrillaPrecios::valueChanging(grid::ValueChanging& ev)
{
    grid::Record* rec = ev.row ? ev.row->record() : nullptr;
    if (!rec)
        return;
    if (ev.item == itemPrecio()) {
        // A text that is no number stays as typed; the save refuses it.
        if (!ev.number)
            ev.cancel = false;
    } else if (t_ == Tabla::Categoria && ev.item == kItemCategoria) {
        // The entry's own id, so two categories of one name keep theirs.
        if (!ev.entryValue.isValid() || ev.entryValue.toLongLong() <= 0) {
            // An entry without an id above 0 is refused before the add-button cell is touched, so
            // the row keeps the category id it had.
            ev.cancel = true;
            return;
        }
        // Storing the id here, along with the change of the name, keeps the two cells of the row
        // in step.
        rec->set(itemAgregar(), QString::number(ev.entryValue.toLongLong()));
    } else if (ev.item == kItemFecha) {
        // Trimming turns a date of blanks only into an empty one, which valueChanged accepts
        // without a message.
        ev.newValue = ev.newValue.toString().trimmed();
    }
}

void GrillaPrecios::valueChanged(const grid::ValueChanged& ev)
{
    grid::Record* rec = ev.row ? ev.row->record() : nullptr;
    if (!rec || ev.item != kItemFecha)
        return;
    const QVariant v = rec->value(kItemFecha);
    if (v.toString().isEmpty())
        return;
    // A text that reads as a date is replaced by the date value and shown as dd/MM/yyyy, so 5
    // March 2024 appears as "05/03/2024". Any other text stays in the cell and is reported if a
    // handler is set.
    if (const std::optional<QDate> d = leerFecha(v))
        ponerFechaCelda(*rec, *d);
    else if (onFechaInvalida)
        onFechaInvalida(v.toString());
    m_.redraw();
}

void GrillaPrecios::ponerFecha(grid::Row* row, const QDate& fecha)
{
    grid::Record* rec = row ? row->record() : nullptr;
    if (!rec || !fecha.isValid())
        return;
    ponerFechaCelda(*rec, fecha);
    m_.redraw();
}

QDate GrillaPrecios::fechaCalendario(const grid::Row* row, const QDate& hoy) const
{
    const grid::Record* rec = row ? row->record() : nullptr;
    if (!rec)
        return hoy;
    return leerFecha(rec->value(kItemFecha)).value_or(hoy);
}

std::optional<qint64> GrillaPrecios::idGuardado(const grid::Row* row) const
{
    const grid::Record* rec = row ? row->record() : nullptr;
    // A row without a record and a new row both give none, so the caller cannot tell them apart by
    // this result.
    if (!rec || esNuevo(*rec))
        return std::nullopt;
    return rec->value(0).toLongLong();
}

void GrillaPrecios::quitar(grid::Row* row)
{
    if (grid::Record* rec = row ? row->record() : nullptr) {
        // Only the grid changes here; deleting the stored price is left to the caller, who needs
        // idGuardado before this call because the record is gone after it.
        m_.removeRecord(rec);
        m_.populate();
    }
}

std::vector<PrecioEditado> GrillaPrecios::filas() const
{
    std::vector<PrecioEditado> out;
    for (grid::Row* row : m_.topRows()) {
        const grid::Record* r = row->record();
        if (!r)
            continue;
        PrecioEditado p;
        // A new row leaves id at its default, which is how the save can tell it from a stored
        // price.
        if (!esNuevo(*r))
            p.id = r->value(0).toLongLong();
        // Date and price go out as the cells hold them, so a text that is no date or no number
        // reaches the save unconverted.
        p.fecha = r->value(kItemFecha);
        p.precio = r->value(itemPrecio());
        if (t_ == Tabla::Categoria)
            p.categoria = r->text(itemAgregar()).toLongLong();
        out.push_back(std::move(p));
    }
    return out;
}

void GrillaPrecios::mostrarBotones(bool on)
{
    // The lookup can give null: after cargar finds no categories, the button columns were never
    // added.
    for (int item : { itemAgregar(), itemBorrar() })
        if (grid::Column* c = m_.column(item))
            c->setVisible(on);
}

} // namespace vf::commercial
