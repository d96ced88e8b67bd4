/*
 * Loads what trips are composed from, and the combo lists, into plain structures. Recipes come
 * from the recipe module's tree and are copied with a price for every line and the real dry matter
 * added; an AppError in either calculation becomes a notice and a 0, and the load goes on. The
 * feeder readings are read once into a map, from which Cargar_Rodeo takes the kilos per head for a
 * scenario, while Buscar_Kg_Cab queries a single reading. The combo lists share one helper that
 * differs only by its flags.
 */
#include "trips/ListasViajes.h"

#include "recipes/ArbolRecetas.h"
#include "recipes/Calcular.h"

#include "feeds/Concentrados.h"

#include "core/db/Connection.h"
#include "core/format/VbFormat.h"
#include "core/services/ErrorText.h"

#include <QSet>

namespace vf::trips {

namespace {

double round2(double v)
{
    return fmt::roundHalfAway(v, 2);
}

// Compares the whole text, so the feed or recipe name added by the callers keeps notices about
// different items apart.
void avisar(QStringList& avisos, const QString& texto)
{
    if (!avisos.contains(texto))
        avisos << texto;
}

// The separator keeps the two parts distinct: without it, pen "1" in scenario 23 and pen "12" in
// scenario 3 would both give "123".
QString clave(const QString& corral, qint64 escenario)
{
    return corral + QLatin1Char('\x1f') + QString::number(escenario);
}

// Prices of the feeds as the trip shows them (Buscar_Precio_C), each looked up once.
class Precios {
public:
    // Keeps references only, so the connection and the notice list must outlive this object.
    Precios(db::Connection& c, QStringList& avisos)
        : m_c(c)
        , m_avisos(avisos)
    { }

    double de(qint64 id, const QString& nombre)
    {
        // A remembered 0 counts as found too, so a feed whose price failed is neither calculated
        // nor reported again.
        const auto it = m_precios.constFind(id);
        if (it != m_precios.constEnd())
            return *it;
        double p = 0;
        // Only AppError is turned into a notice; other exceptions leave the function and end the
        // load.
        try {
            p = feeds::Buscar_Precio_C(m_c, id);
        } catch (const AppError& e) {
            // Proportions adding up to 0: no price, rather than another feed's.
            avisar(m_avisos,
                errors::enFormulario(errors::infoOf(e), QStringLiteral("Buscar_Precio_C"), kVentana)
                    + QStringLiteral(" (%1)").arg(nombre));
        }
        m_precios.insert(id, p);
        return p;
    }

private:
    db::Connection& m_c;
    QStringList& m_avisos;
    QHash<qint64, double> m_precios;
};

// Calls itself for the components, to the depth of the tree it receives. A concentrate gets its
// price by its own id, not by adding up its components, and all levels share the same price cache.
LineaReceta lineaDe(const recipes::LineaArbol& a, Precios& precios)
{
    LineaReceta l;
    l.id = a.id;
    l.nombre = a.descripcion;
    l.cantidad = a.cantidad;
    l.kgTc = a.kgTc;
    l.ms = a.ms;
    l.precio = precios.de(a.id, a.descripcion);
    l.concentrado = a.concentrado;
    for (const recipes::LineaArbol& k : a.componentes)
        l.componentes.push_back(lineaDe(k, precios));
    return l;
}

// With `conDato` the query must give the data in column 0 and the text in column 1; without it,
// column 0 is the text and rows where it is null are left out.
ListaCombo lista(db::Connection& c, const QString& sql, bool conDato, bool todos, const QString& vacia)
{
    ListaCombo out;
    out.vacia = vacia;
    for (const db::Row& r : c.query(sql).rows()) {
        const QString texto = conDato ? r[1].toString() : r[0].toString();
        if (!conDato && r[0].isNull())
            continue;
        // Added along with the first accepted row, so a query without usable rows leaves the list
        // empty and `vacia` applies.
        if (out.entradas.empty() && todos)
            out.entradas.push_back({ kTodos, {} });
        out.entradas.push_back({ texto, conDato ? r[0].variant() : QVariant() });
    }
    return out;
}

} // namespace

ListaRecetas Cargar_Recetas(db::Connection& c, const Progress& progress)
{
    // The recipe screen's walk gives the lines, their kilos as fed and the concentrates expanded.
    recipes::ListaRecetas arbol = recipes::Cargar_Recetas(c, progress);
    ListaRecetas out;
    // Copied before `precios` is built on this same list, so price notices follow those of the
    // recipe walk.
    out.avisos = arbol.avisos;
    Precios precios(c, out.avisos);
    // Checked against a recipe's direct lines only; a component whose feed is gone stays under its
    // concentrate.
    QSet<qint64> alimentos;
    for (const db::Row& r : c.query(QStringLiteral("select id from alimentos")).rows())
        alimentos.insert(r[0].toInt());
    for (const recipes::RecetaArbol& a : arbol.recetas) {
        RecetaViaje rec;
        rec.id = a.id;
        rec.descripcion = a.descripcion;
        rec.fecha = a.fecha;
        rec.calculaKgtc = a.calculaKgtc;
        try {
            // No result and a failure both leave "MS Real" at 0, but only the failure adds a
            // notice. The recipe is listed either way.
            rec.msReal = round2(recipes::Calcular(c, rec.id, a.nominal, recipes::Agua::EnMemoria).value_or(0));
        } catch (const AppError& e) {
            avisar(out.avisos,
                errors::enModulo(errors::infoOf(e), QStringLiteral("Calcular"), QStringLiteral("Module1"))
                    + QStringLiteral(" (%1)").arg(rec.descripcion));
        }
        // Lines of a feed that is gone are not loaded.
        for (const recipes::LineaArbol& l : a.lineas)
            if (alimentos.contains(l.id))
                rec.lineas.push_back(lineaDe(l, precios));
        out.recetas.push_back(std::move(rec));
    }
    return out;
}

// Returns a pointer into the caller's vector, valid only until that vector is changed or
// destroyed; null when the id is not there.
const RecetaViaje* recetaPorId(const std::vector<RecetaViaje>& recetas, qint64 id)
{
    for (const RecetaViaje& r : recetas)
        if (r.id == id)
            return &r;
    return nullptr;
}

LecturasComederos LecturasComederos::cargar(db::Connection& c)
{
    LecturasComederos l;
    for (const db::Row& r :
        c.query(QStringLiteral("select id_cor, escenario, kgcab, porc from lectura_comederos")).rows()) {
        const QString k = clave(r[0].toString(), r[1].toInt());
        // The first row read for a pen and scenario wins; a plain insert would let a later
        // duplicate replace it. With `kgcab` 10 and `porc` 90 the stored value is 9.
        if (!l.m_kg.contains(k))
            l.m_kg.insert(k, round2(r[2].toDouble() * r[3].toDouble() / 100));
    }
    return l;
}

// A missing reading is kept apart from a reading of 0, which is returned as a value.
std::optional<double> LecturasComederos::kgCab(const QString& corral, qint64 escenario) const
{
    const auto it = m_kg.constFind(clave(corral, escenario));
    if (it == m_kg.constEnd())
        return std::nullopt;
    return *it;
}

// Asks the database each time instead of using the loaded map, so it sees readings stored after
// LecturasComederos was filled.
QString Buscar_Kg_Cab(db::Connection& c, const QString& corral, qint64 escenario)
{
    const db::Recordset rs
        = c.query(QStringLiteral("select kgcab, porc from lectura_comederos where id_cor = ? and escenario = ?"),
            { corral, escenario });
    if (rs.isEmpty())
        return kSinEscenario;
    return fmt::Format(rs.at(0, 0).toDouble() * rs.at(0, 1).toDouble() / 100, QStringLiteral("#,##0.00"));
}

QString CorralViaje::kgCabTexto() const
{
    return kgCab ? fmt::Format(*kgCab, QStringLiteral("#,##0.00")) : kSinEscenario;
}

// Sets both fields together so that the total never belongs to another scenario's reading. For
// example, 9.35 kilos for 121 heads is 1131.35, stored as 1131; without a reading the total is 0.
void ponerKgCab(CorralViaje& p, std::optional<double> kgCab)
{
    p.kgCab = kgCab;
    p.total = kgCab ? fmt::roundHalfAway(*kgCab * double(p.cabezas), 0) : 0.0;
}

std::vector<CorralViaje> Cargar_Rodeo(db::Connection& c, const LecturasComederos& lecturas, qint64 escenario)
{
    std::vector<CorralViaje> out;
    // The ids are text; `val` puts pen 2 before pen 10, where a text sort would do the opposite.
    for (const db::Row& r :
        c.query(QStringLiteral("select id, descripcion, cabezas, Prioridad from Rodeos order by val(id)")).rows()) {
        CorralViaje p;
        p.id = r[0].toString();
        p.descripcion = r[1].toString();
        p.cabezas = r[2].toInt();
        p.orden = r[3].toInt();
        // The scenario does not filter the pens: one without a reading is still listed, with no
        // kilos per head.
        ponerKgCab(p, lecturas.kgCab(p.id, escenario));
        out.push_back(std::move(p));
    }
    return out;
}

std::vector<OperarioViaje> Cargar_Operarios(db::Connection& c)
{
    std::vector<OperarioViaje> out;
    for (const db::Row& r : c.query(QStringLiteral("select id, nombre, apellido from usuario where operario <> 0 "
                                                   "order by apellido, nombre"))
                                .rows())
        out.push_back({ r[0].toInt(), r[2].toString() + QStringLiteral(", ") + r[1].toString(), true });
    return out;
}

std::vector<SobranteViaje> Cargar_Sobrantes(db::Connection& c)
{
    // The pens are gathered by leftover first, so one query serves all leftovers. The join drops
    // links to pens that no longer exist.
    QHash<qint64, std::vector<SobranteViaje::Corral>> corrales;
    for (const db::Row& r :
        c.query(QStringLiteral("select s.id_sobrante, r.id, r.Descripcion from Sobrantes_X_Rodeos s, "
                               "Rodeos r where s.id_rodeo = r.id order by s.id_sobrante, val(r.id)"))
            .rows())
        corrales[r[0].toInt()].push_back({ r[1].toString(), r[2].toString() });
    std::vector<SobranteViaje> out;
    for (const db::Row& r : c.query(QStringLiteral("select id, descripcion, ms from alimentos where sobrante <> 0 "
                                                   "order by Descripcion"))
                                .rows()) {
        SobranteViaje s;
        s.id = r[0].toInt();
        s.nombre = r[1].toString();
        s.ms = r[2].toDouble();
        // A leftover without pens gets an empty list.
        s.corrales = corrales.value(s.id);
        out.push_back(std::move(s));
    }
    return out;
}

QString Buscar_Escena(db::Connection& c, qint64 id)
{
    const db::Recordset rs = c.query(QStringLiteral("select descripcion from escenarios where id = ?"), { id });
    return rs.isEmpty() ? kEliminada : rs.at(0, 0).toString();
}

QString Buscar_Dieta(db::Connection& c, qint64 id)
{
    const db::Recordset rs = c.query(QStringLiteral("select Descripcion from dietas where id_dieta = ?"), { id });
    return rs.isEmpty() ? kEliminada : rs.at(0, 0).toString();
}

ListaCombo Cargar_Rodeos(db::Connection& c)
{
    return lista(c, QStringLiteral("select id, descripcion from rodeos order by val(id)"), true, true,
        QStringLiteral("No Existen Corrales"));
}

// Reads the names stored on the trips themselves, not the recipe table, so a name remains
// available for filtering as long as some trip carries it.
ListaCombo Cargar_ReceFil(db::Connection& c)
{
    return lista(c, QStringLiteral("select distinct descripcion from viajes order by descripcion"), false, true,
        QStringLiteral("No Existen Recetas Cargadas"));
}

ListaCombo Cargar_TurFil(db::Connection& c)
{
    return lista(c, QStringLiteral("select distinct turno from viajes order by turno"), false, true, QString());
}

ListaCombo Cargar_EsceFil(db::Connection& c)
{
    return lista(c, QStringLiteral("select id, descripcion from escenarios order by descripcion"), true, true,
        QStringLiteral("No Existen Escenarios Cargados"));
}

ListaCombo Cargar_Escenarios(db::Connection& c)
{
    return lista(c, QStringLiteral("select id, descripcion from escenarios order by id"), true, false,
        QStringLiteral("No existen Escenarios"));
}

ListaCombo Cargar_Turnos(db::Connection& c)
{
    return lista(c, QStringLiteral("select id, descripcion from turnos order by id"), true, false, QString());
}

} // namespace vf::trips
