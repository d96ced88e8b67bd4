/*
 * Lays out the grid in which downloaded trips are reviewed and reads its cells back. A row's kind
 * follows from its depth and the text in cell 0, and cell 0 of a trip carries both its id and, as
 * an icon, the stored mark. The number readers build on one another: Entero_Celda falls back on
 * Numero_Celda, which first asks Celda_Vacia, so an empty or unreadable cell ends as 0 and not as
 * an error.
 */
#include "readings/ColumnasSucesos.h"

#include "core/grid/GridModel.h"

#include <cmath>

namespace vf::readings {

TipoFila Tipo_Fila(const grid::Record& r)
{
    if (!r.parent())
        return TipoFila::Viaje;
    // Compared exactly with the texts the download writes into cell 0; a child with another text
    // is Otra, which the save passes over.
    const QString tipo = r.text(0);
    if (tipo == QLatin1String("Carga"))
        return TipoFila::Carga;
    if (tipo == QLatin1String("Descarga"))
        return TipoFila::Descarga;
    return TipoFila::Otra;
}

void Columnas_Sucesos(grid::GridModel& g)
{
    g.removeAllRecords();
    g.removeAllColumns();
    struct Def {
        const char* caption;
        int width;
        bool left;
        bool editable;
        bool shown;
    };
    // An entry's place is its column index, so the order must follow the Celda enums. The hidden
    // columns still hold ids that the save reads.
    static const Def defs[kColumnasSucesos] = {
        { "Id", 50, true, false, true },
        { "Fecha", 50, false, false, true },
        { "Receta", 100, true, false, true },
        { "Cabezas Total", 40, false, false, true },
        { "Kg Sugeridos", 40, false, true, true },
        { "Kg Reales", 40, false, true, true },
        { "id receta", 40, false, false, false },
        { "turno", 40, false, false, false },
        { "id prg", 40, false, false, false },
        { "id pres", 40, false, false, false },
        { "", 40, false, false, false },
        { "", 40, false, false, false },
        { "", 40, false, false, false },
        { "", 40, false, false, false },
        { "GPS", 20, false, false, true },
        { "Suceso", 20, false, false, true },
        { "OP Ignorado", 40, false, false, true },
        { "Mixer", 40, true, false, true },
    };
    for (int i = 0; i < kColumnasSucesos; ++i) {
        const Def& d = defs[i];
        grid::Column& c = g.addColumn(i, QString::fromUtf8(d.caption), d.width, i != 14 && i != 15);
        c.setAlignment((d.left ? Qt::AlignLeft : Qt::AlignRight) | Qt::AlignVCenter);
        c.setEditable(d.editable);
        c.setVisible(d.shown);
    }
    g.setTreeColumn(CeldaViaje::Id);
    g.populate();
}

bool Esta_Guardado(const grid::Record& viaje)
{
    const grid::Cell* c = viaje.cellAt(CeldaViaje::Id);
    return c && c->icon() == kIconoGuardado;
}

void Marcar_Guardado(grid::Record& viaje)
{
    viaje.cell(CeldaViaje::Id).setIcon(kIconoGuardado);
}

qint64 Id_Viaje(const grid::Record& r)
{
    return r.parent() ? 0 : Entero_Celda(r.value(CeldaViaje::Id));
}

bool Celda_Vacia(const QVariant& v)
{
    // A text of blanks counts as empty; a stored 0 does not.
    return !v.isValid() || v.isNull() || (v.typeId() == QMetaType::QString && v.toString().trimmed().isEmpty());
}

double Numero_Celda(const QVariant& v)
{
    if (Celda_Vacia(v))
        return 0;
    if (v.typeId() == QMetaType::QString) {
        // Texts are the cloud's own, with "." as the decimal point.
        bool ok = false;
        const double d = v.toString().trimmed().toDouble(&ok);
        // Texts such as "inf" or "nan" can parse as numbers, so they are turned into 0 here.
        return ok && std::isfinite(d) ? d : 0;
    }
    bool ok = false;
    const double d = v.toDouble(&ok);
    return ok && std::isfinite(d) ? d : 0;
}

qint64 Entero_Celda(const QVariant& v)
{
    // Integers skip the double, which would lose digits above 2^53.
    if (v.typeId() == QMetaType::LongLong || v.typeId() == QMetaType::Int)
        return v.toLongLong();
    if (v.typeId() == QMetaType::QString) {
        bool ok = false;
        const qint64 n = v.toString().trimmed().toLongLong(&ok);
        if (ok)
            return n;
    }
    // "12" was already read whole above; "12.6" comes here and rounds to 13.
    const double d = Numero_Celda(v);
    // Just under the qint64 limit of about 9.22e18, beyond which llround has no valid result.
    if (std::fabs(d) >= 9.2e18)
        return 0;
    return qint64(std::llround(d));
}

} // namespace vf::readings
