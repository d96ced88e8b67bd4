/*
 * Builds the list of diets as trees of ingredients with their kilos and costs. The constructor
 * reads foods, prices and concentrate components into memory, so working out a line needs no
 * further query. Insertar_Alim makes a diet line; for a concentrate, expandir and componente call
 * each other down the levels, and costs add up from the bottom. Cargar_Recetas does this for each
 * diet and returns the warnings gathered on the way.
 */
#include "recipes/ArbolRecetas.h"

#include "recipes/BuscarPrecio.h"
#include "recipes/Calcular.h"

#include "core/db/Connection.h"
#include "core/format/VbFormat.h"

#include <algorithm>

namespace vf::recipes {

namespace {

// Halves go away from zero: 0.125 becomes 0.13.
double round2(double v)
{
    return fmt::roundHalfAway(v, 2);
}

} // namespace

ArbolRecetas::ArbolRecetas(db::Connection& c)
{
    // Dry matter is rounded on loading, so a value such as 0.004 becomes 0 and counts as having
    // none.
    for (const db::Row& r : c.query(QStringLiteral("select id, descripcion, ms, concentrado from alimentos")).rows())
        m_alimentos.insert(r[0].toInt(), { r[1].toString(), round2(r[2].toDouble()), r[3].toBool() });
    // Buscar_Precio_A's row: the first current one.
    for (const db::Row& r : c.query(QStringLiteral("select id_ali, precio from precio_x_Alimento where vigente <> 0 "
                                                   "order by id_pre"))
                                .rows()) {
        // Rows come in id_pre order and later ones are skipped, so the lowest id_pre wins.
        if (!m_precios.contains(r[0].toInt()))
            m_precios.insert(r[0].toInt(), round2(r[1].toDouble()));
    }
    for (const db::Row& r :
        c.query(QStringLiteral("select id_con, id_ali, prop from detalle_concentrado order by id_con, orden")).rows())
        m_componentes[r[0].toInt()].push_back({ r[1].toInt(), r[2].toDouble() });
}

// Null for an unknown food. The pointer goes into m_alimentos and holds only while that hash is
// unchanged.
const ArbolRecetas::Alimento* ArbolRecetas::alimento(qint64 id) const
{
    const auto it = m_alimentos.constFind(id);
    return it == m_alimentos.constEnd() ? nullptr : &*it;
}

// Keeps one copy of each text, since the same concentrate can raise it in many diets.
void ArbolRecetas::avisar(const QString& texto)
{
    if (!m_avisos.contains(texto))
        m_avisos << texto;
}

LineaArbol ArbolRecetas::Insertar_Alim(
    qint64 idAlim, double cantidad, double ctc, bool recalcula, const QString& receta, const QString& guardada)
{
    LineaArbol l;
    l.id = idAlim;
    l.cantidad = cantidad;
    const Alimento* a = alimento(idAlim);
    l.descripcion = a ? a->descripcion : guardada.isEmpty() ? kNoExiste : guardada;
    l.ms = a ? a->ms : 0;
    l.concentrado = a && a->concentrado;
    // Water, and diets that do not recalculate, keep the stored kilos. Otherwise the quantity is
    // divided by the dry matter: 4.4 at 0.88 gives 5. Zero quantity is tested first, so it yields
    // 0 without a warning; with no dry matter, kilos and cost stay empty.
    if (idAlim == kAgua || !recalcula) {
        l.kgTc = round2(ctc);
    } else if (cantidad == 0) {
        l.kgTc = 0.0;
    } else if (l.ms != 0) {
        l.kgTc = round2(cantidad / l.ms);
    } else {
        avisar(QStringLiteral("Receta %1: el alimento %2 no posee materia seca, no se calculan sus Kg TC ni su costo")
                   .arg(receta, l.descripcion));
    }
    double precio = m_precios.value(idAlim);
    // A concentrate's own price is replaced by the sum of its components' costs, which is 0 if it
    // has none.
    if (l.concentrado) {
        std::vector<qint64> camino;
        expandir(l, camino);
        precio = 0;
        for (const LineaArbol& k : l.componentes)
            precio += k.costo.value_or(0);
    }
    // The kilos priced are the ones the row shows.
    if (l.kgTc)
        l.costo = round2(*l.kgTc * precio);
    return l;
}

// Prices one component by its percentage: at a price of 10 and a prop of 50, 5 plus 0.35 gives
// 5.35.
LineaArbol ArbolRecetas::componente(qint64 idAlim, double prop, std::vector<qint64>& camino)
{
    LineaArbol l;
    l.id = idAlim;
    l.cantidad = prop;
    l.kgTc = 0.0;
    const Alimento* a = alimento(idAlim);
    l.descripcion = a ? a->descripcion : kNoExiste;
    l.ms = a ? a->ms : 0;
    l.concentrado = a && a->concentrado;
    double precio = m_precios.value(idAlim);
    if (l.concentrado) {
        precio = 0;
        // camino holds the concentrates open above this one. Finding itself there ends the
        // recursion, with price 0 and no children.
        if (std::find(camino.begin(), camino.end(), idAlim) != camino.end()) {
            avisar(QStringLiteral("El concentrado %1 se contiene a sí mismo: no se lo expande otra vez")
                       .arg(l.descripcion));
        } else {
            expandir(l, camino);
            for (const LineaArbol& k : l.componentes)
                precio += k.costo.value_or(0);
        }
    }
    // Its share of one kilo, plus 7 %.
    l.costo = round2(precio * prop / 100 * 7 / 100 + precio * prop / 100);
    return l;
}

void ArbolRecetas::expandir(LineaArbol& l, std::vector<qint64>& camino)
{
    const auto it = m_componentes.constFind(l.id);
    if (it == m_componentes.constEnd())
        return;
    camino.push_back(l.id);
    for (const Componente& k : *it)
        l.componentes.push_back(componente(k.id, k.prop, camino));
    // Restores the path, so the same concentrate can still be expanded in a sibling branch.
    camino.pop_back();
}

ListaRecetas Cargar_Recetas(db::Connection& c, const Progress& progress)
{
    ArbolRecetas arbol(c);
    struct Linea {
        qint64 alim = 0;
        double cantidad = 0, ctc = 0;
    };
    // Lines are grouped by diet beforehand, which avoids a query per diet.
    QHash<qint64, std::vector<Linea>> lineas;
    for (const db::Row& r :
        c.query(QStringLiteral("select id_dieta, Id_Alim, Cantidad, CTC from detalle_dieta order by id_dieta, orden"))
            .rows())
        lineas[r[0].toInt()].push_back({ r[1].toInt(), r[2].toDouble(), r[3].toDouble() });

    ListaRecetas out;
    const db::Recordset rs
        = c.query(QStringLiteral("select id_dieta, Descripcion, fecha, ms, nominal from dietas order by Descripcion"));
    const int total = rs.rowCount();
    progress(0, total);
    for (const db::Row& r : rs.rows()) {
        RecetaArbol rec;
        rec.id = r[0].toInt();
        rec.descripcion = r[1].toString();
        rec.fecha = r[2].toDate();
        rec.calculaKgtc = r[3].toBool();
        rec.nominal = r[4].toDouble();
        // A diet without lines gets an empty list and price 0.
        for (const Linea& l : lineas.value(rec.id)) {
            rec.lineas.push_back(arbol.Insertar_Alim(l.alim, l.cantidad, l.ctc, rec.calculaKgtc, rec.descripcion));
            rec.precio += rec.lineas.back().costo.value_or(0);
        }
        rec.precio = round2(rec.precio);
        out.recetas.push_back(std::move(rec));
        progress(int(out.recetas.size()), total);
    }
    // Taken after the loop, because Insertar_Alim adds the warnings.
    out.avisos = arbol.avisos();
    return out;
}

} // namespace vf::recipes
