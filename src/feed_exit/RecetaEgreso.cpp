/*
 * Builds the recipe list of the feed exit in memory and prices its lines. Feeds and concentrate
 * components are read once into a tree builder, and the recipe lines are read once and grouped by
 * recipe, so expanding a concentrate needs no query beyond the pricing of each feed. One builder
 * serves the whole load, which lets its recipes share the prices already found and one list of
 * warnings. A recipe that cannot be computed or a concentrate that cannot be priced is named
 * there, and the load goes on.
 */
#include "feed_exit/RecetaEgreso.h"

#include "feeds/Concentrados.h"
#include "feeds/PrecioAlimento.h"
#include "recipes/BuscarPrecio.h"
#include "recipes/Calcular.h"

#include "core/db/Connection.h"
#include "core/format/VbFormat.h"
#include "core/services/ErrorText.h"

#include <QHash>

namespace vf::feed_exit {

namespace {

// Lives for one load: the feeds and components are read in the constructor and not refreshed, so a
// later change in the database needs a new instance.
class Arbol {
public:
    explicit Arbol(db::Connection& c)
        : m_conn(c)
    {
        for (const db::Row& r :
            c.query(QStringLiteral("select id, descripcion, ms, concentrado from alimentos")).rows())
            m_alimentos.insert(r[0].toInt(), { r[1].toString(), r[2].toDouble(), r[3].toBool() });
        for (const db::Row& r :
            c.query(QStringLiteral("select id_con, id_ali, prop from detalle_concentrado order by id_con, orden"))
                .rows())
            m_componentes[r[0].toInt()].push_back({ r[1].toInt(), r[2].toDouble() });
    }

    LineaEgreso linea(qint64 id, double cantidad, double kgtc, std::vector<qint64>& camino)
    {
        LineaEgreso l;
        l.id = id;
        l.cantidad = cantidad;
        l.kgtc = kgtc;
        const auto a = m_alimentos.constFind(id);
        l.descripcion = a == m_alimentos.constEnd() ? recipes::kNoExiste : a->descripcion;
        l.ms = a == m_alimentos.constEnd() ? 0 : fmt::roundHalfAway(a->ms, 2);
        l.tipo = a != m_alimentos.constEnd() && a->concentrado ? kConcentrado : kAlimento;
        l.precio = precio(id, l.descripcion);
        // The path holds only the ancestors of this line, because the id is pushed before the
        // components are built and popped after them. A concentrate used in two separate branches
        // is therefore expanded in both. If 5 contains 8 and 8 contains 5, the inner 5 becomes a
        // line without components and a warning, which ends the recursion.
        if (l.tipo == kConcentrado && std::find(camino.begin(), camino.end(), id) == camino.end()) {
            camino.push_back(id);
            for (const Componente& k : m_componentes.value(id))
                l.componentes.push_back(linea(k.id, k.prop, 0, camino));
            camino.pop_back();
        } else if (l.tipo == kConcentrado) {
            avisar(QStringLiteral("El concentrado %1 se contiene a sí mismo").arg(l.descripcion));
        }
        return l;
    }

    void avisar(const QString& t)
    {
        if (!m_avisos.contains(t))
            m_avisos << t;
    }
    QStringList avisos() const { return m_avisos; }

private:
    struct Alimento {
        QString descripcion;
        double ms = 0;
        bool concentrado = false;
    };
    struct Componente {
        qint64 id = 0;
        double prop = 0;
    };

    // Each feed is priced once per load. The 0 of a failed pricing is stored too, so the same
    // failure is not tried again for every line that uses the concentrate.
    double precio(qint64 id, const QString& nombre)
    {
        const auto it = m_precios.constFind(id);
        if (it != m_precios.constEnd())
            return *it;
        double p = 0;
        try {
            p = feeds::Buscar_Precio_C(m_conn, id);
        } catch (const AppError&) {
            avisar(QStringLiteral("Las proporciones del concentrado %1 suman 0: su precio es 0").arg(nombre));
        }
        m_precios.insert(id, p);
        return p;
    }

    db::Connection& m_conn;
    QHash<qint64, Alimento> m_alimentos;
    QHash<qint64, std::vector<Componente>> m_componentes;
    QHash<qint64, double> m_precios;
    QStringList m_avisos;
};

} // namespace

ListaRecetasEgreso Cargar_Recetas(db::Connection& c, const Progress& progress)
{
    ListaRecetasEgreso out;
    Arbol arbol(c);
    const db::Recordset dietas
        = c.query(QStringLiteral("select id_dieta, Descripcion, fecha, nominal from dietas order by Descripcion"));
    const int total = int(dietas.rows().size());
    QHash<qint64, std::vector<db::Row>> lineas;
    // The inner join drops recipe lines whose feed is no longer in alimentos.
    for (const db::Row& r : c.query(QStringLiteral("select d.id_dieta, d.Id_Alim, d.Cantidad, d.CTC from "
                                                   "detalle_dieta d, alimentos a where a.id = d.id_alim "
                                                   "order by d.id_dieta, d.orden"))
                                .rows())
        lineas[r[0].toInt()].push_back(r);
    int hechas = 0;
    for (const db::Row& d : dietas.rows()) {
        RecetaEgreso r;
        r.id = d[0].toInt();
        r.descripcion = d[1].toString();
        r.fecha = d[2].toDateTime().date();
        // A failure leaves ms empty, not 0, and the recipe still enters the list with its lines.
        try {
            r.ms = recipes::Calcular(c, r.id, d[3].toDouble(), recipes::Agua::EnMemoria);
        } catch (const std::exception& e) {
            arbol.avisar(QStringLiteral("%1: %2").arg(r.descripcion, errors::infoOf(e).description));
        }
        std::vector<qint64> camino;
        for (const db::Row& l : lineas.value(r.id))
            r.lineas.push_back(arbol.linea(l[1].toInt(), l[2].toDouble(), l[3].toDouble(), camino));
        out.recetas.push_back(std::move(r));
        progress(++hechas, total, {});
    }
    out.avisos = arbol.avisos();
    return out;
}

double Buscar_Precio(db::Connection& c, qint64 idAlimento)
{
    return feeds::Precio_Vigente(c, idAlimento).precio;
}

double Kilos_Tal_Cual(const RecetaEgreso& r)
{
    double t = 0;
    for (const LineaEgreso& l : r.lineas)
        t += l.kgtc;
    return t;
}

} // namespace vf::feed_exit
