/*
 * Turns the ticked prescriptions into one wide table, and that table into a record set for a
 * spreadsheet. The ticked rows come from the tree, the build walks their stored trips, and feed
 * and pen names find their column through one shared hash. A prescription's columns are registered
 * before its trips are read, because kilos under an unregistered name are dropped. Rows are
 * levelled to the full width only at the end, so a later prescription can still add columns.
 */
#include "prescriptions/ExportarPlanilla.h"

#include "prescriptions/CargarPrescripciones.h"

#include "core/db/Connection.h"
#include "core/db/Recordset.h"
#include "core/grid/GridModel.h"

#include <QHash>

namespace vf::prescriptions {

namespace {

// The constructor's captions, the opening cells of a row in Exportar_Planilla and this count have
// to change together.
constexpr int kTextos = 4;
constexpr int kLargoTexto = 150;

// The table being built, with its captions' columns found by hash.
class Historial {
public:
    Historial()
    {
        for (const char* c : { "Fecha", "Receta", "Turno", "Escenario" })
            columna(QString::fromLatin1(c));
    }

    // A new caption takes the current column count as its index: after the four texts and two
    // feeds, the next one is 6. A known caption keeps its column, so a feed and a pen of the same
    // name share one.
    int columna(const QString& caption)
    {
        const auto it = m_indice.constFind(caption);
        if (it != m_indice.constEnd())
            return *it;
        const int i = int(m_tabla.columnas.size());
        m_tabla.columnas << caption;
        m_indice.insert(caption, i);
        return i;
    }

    // A column from position 4 on with that caption; -1 none.
    int columnaDatos(const QString& caption) const
    {
        // A feed or pen called "Turno" finds index 2 and gets -1, so its kilos cannot overwrite
        // the trip's text.
        const int i = m_indice.value(caption, -1);
        return i >= kTextos ? i : -1;
    }

    // The reference holds only until the next row is added, since the vector may then move its
    // rows.
    std::vector<QVariant>& fila() { return m_tabla.filas.emplace_back(); }

    // Every row as wide as the table: the columns added after a row are empty on it.
    TablaHistorial terminar()
    {
        for (auto& f : m_tabla.filas)
            f.resize(size_t(m_tabla.columnas.size()));
        // Moves the table out, so this has to be the last call on the object.
        return std::move(m_tabla);
    }

private:
    TablaHistorial m_tabla;
    QHash<QString, int> m_indice;
};

// A row starts with four cells; writing to column 6 widens it to seven and leaves 4 and 5 empty. A
// null stays an empty cell instead of 0, and a second value for the same column replaces the
// first.
void poner(std::vector<QVariant>& fila, int columna, const db::Value& kilos)
{
    if (columna < 0)
        return;
    if (size_t(columna) >= fila.size())
        fila.resize(size_t(columna) + 1);
    fila[size_t(columna)] = kilos.isNull() ? QVariant() : QVariant(kilos.toDouble());
}

} // namespace

std::vector<PrescripcionMarcada> Prescripciones_Marcadas(const grid::GridModel& arbol)
{
    std::vector<PrescripcionMarcada> v;
    for (const auto& r : arbol.records()) {
        const grid::Cell* marca = r->cellAt(ISeleccion);
        if (marca && marca->hasCheckbox() && marca->isChecked())
            v.push_back({ r->value(IIdPrescripcion).toLongLong(), r->text(IFecha) });
    }
    return v;
}

Result<TablaHistorial> Exportar_Planilla(
    db::Connection& c, const std::vector<PrescripcionMarcada>& marcadas, const Progress& progress)
{
    Historial h;
    try {
        qint64 anterior = 0;
        for (const PrescripcionMarcada& m : marcadas) {
            // An id repeated in succession skips the column queries, but its trips are still
            // written again.
            if (m.id != anterior) {
                for (const db::Row& a : c.query(QStringLiteral("select nombre from prescripcion_alimentos where "
                                                               "id_prescripcion = ? order by rowid"),
                                             { m.id })
                                            .rows())
                    h.columna(a[0].toString());
                // The discharges hold a row per trip and pen, so names repeat here; columna
                // returns the existing column for them.
                for (const db::Row& d : c.query(QStringLiteral("select nom_corral from Prescripcion_DESCARGA where "
                                                               "id_prescripcion = ? order by rowid"),
                                             { m.id })
                                            .rows())
                    h.columna(d[0].toString());
                anterior = m.id;
            }
            const db::Recordset viajes
                = c.query(QStringLiteral("select id_viaje, descripcion, turno, escenario from Prescripcion_Viajes "
                                         "where id_prescripcion = ? order by rowid"),
                    { m.id });
            const int n = viajes.rowCount();
            for (int i = 0; i < n; ++i) {
                const db::Row& v = viajes.row(i);
                progress(i, n, QStringLiteral("Exportando Prescripciones... Por Favor Espere"));
                std::vector<QVariant>& fila = h.fila();
                fila = { m.fecha, v[1].toString(), v[2].toString(), v[3].toString() };
                const QVariantList clave { m.id, v[0].toInt() };
                for (const db::Row& a : c.query(QStringLiteral("select Alimento, kilos from "
                                                               "Prescripcion_Detalle_alimentos where id_prescripcion "
                                                               "= ? and id_viaje = ? order by rowid"),
                                             clave)
                                            .rows())
                    poner(fila, h.columnaDatos(a[0].toString()), a[1]);
                for (const db::Row& d : c.query(QStringLiteral("select nom_corral, kilos from Prescripcion_DESCARGA "
                                                               "where id_prescripcion = ? and id_viaje = ? order by "
                                                               "rowid"),
                                             clave)
                                            .rows())
                    poner(fila, h.columnaDatos(d[0].toString()), d[1]);
            }
            if (n > 0)
                progress(n, n, {});
        }
    } catch (const std::exception& e) {
        return Outcome::failed(e);
    }
    return h.terminar();
}

db::Recordset Recordset_Historial(const TablaHistorial& t)
{
    std::vector<db::FieldKind> tipos;
    // Types go by position, so a column without any kilos is still a Real field.
    for (qsizetype i = 0; i < t.columnas.size(); ++i)
        tipos.push_back(i < kTextos ? db::FieldKind::Text : db::FieldKind::Real);
    std::vector<QVariantList> filas;
    filas.reserve(t.filas.size());
    for (const auto& f : t.filas) {
        QVariantList valores;
        // A text of 180 characters is cut to 150. An invalid cell is passed on as it is, because
        // toString would turn it into a text.
        for (size_t i = 0; i < f.size(); ++i)
            valores << (i < size_t(kTextos) && f[i].isValid() ? QVariant(f[i].toString().left(kLargoTexto)) : f[i]);
        filas.push_back(std::move(valores));
    }
    return db::Recordset::ofValues(t.columnas, tipos, filas);
}

} // namespace vf::prescriptions
