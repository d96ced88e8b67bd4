/*
 * Holds the state of a trip being composed and moves it between the database, the grids and
 * finished trips. The loaders fill the lists, the choosing and typing methods change ticks, shares
 * and the scenario, and calcular() writes the pens' kilos from them; componer then copies the
 * ticked rows into a trip, which insertar collects. The lists have to be loaded before
 * cargarViaje, which only ticks rows that are already there. Rows of the pens grid are indices
 * into corrales, so sorting never moves the pens themselves.
 */
#include "trips/Composicion.h"

#include "core/db/Connection.h"
#include "core/format/TypedNumber.h"
#include "core/format/VbFormat.h"

#include <algorithm>
#include <numeric>

namespace vf::trips {

double ViajeCompuesto::kilos() const
{
    return fmt::readTypedNumber(kgViaje, fmt::NumberKind::Whole).value_or(0.0);
}

QStringList Composicion::cargarRecetas(db::Connection& c, const Progress& progress)
{
    ListaRecetas l = Cargar_Recetas(c, progress);
    // Replacing the list invalidates a pointer obtained earlier from receta(), and the tick is
    // dropped with it.
    recetas = std::move(l.recetas);
    idReceta = 0;
    return l.avisos;
}

void Composicion::cargarCorrales(db::Connection& c)
{
    // The readings are kept so that elegirEscenario can change scenario without querying again; it
    // therefore depends on this load.
    m_lecturas = LecturasComederos::cargar(c);
    corrales = Cargar_Rodeo(c, m_lecturas, escenarioEliminado ? 0 : idEscenario);
    if (escenarioEliminado)
        for (CorralViaje& p : corrales)
            ponerKgCab(p, std::nullopt);
    // Row order goes back to the order of corrales. The indices must be rebuilt with each load,
    // since the number of pens may have changed.
    ordenCorrales.resize(corrales.size());
    std::iota(ordenCorrales.begin(), ordenCorrales.end(), 0);
}

void Composicion::cargarOperarios(db::Connection& c)
{
    operarios = Cargar_Operarios(c);
}

void Composicion::cargarSobrantes(db::Connection& c)
{
    sobrantes = Cargar_Sobrantes(c);
}

QStringList Composicion::cargarListas(db::Connection& c, const Progress& progress)
{
    cargarOperarios(c);
    QStringList avisos = cargarRecetas(c, progress);
    cargarCorrales(c);
    cargarSobrantes(c);
    registrar.clear();
    return avisos;
}

QStringList Composicion::recargarRecetas(db::Connection& c, const Progress& progress)
{
    // Taken first because cargarRecetas sets idReceta to 0.
    const qint64 antes = idReceta;
    QStringList avisos = cargarRecetas(c, progress);
    if (recetaPorId(recetas, antes))
        idReceta = antes;
    return avisos;
}

void Composicion::recargarCorrales(db::Connection& c)
{
    // Ticks are remembered by pen id, as positions may differ after the load. Only tick and share
    // are put back; the kilos are left to calcular().
    std::vector<std::pair<QString, std::optional<double>>> marcados;
    for (int i : ordenCorrales)
        if (corrales[size_t(i)].marcado)
            marcados.emplace_back(corrales[size_t(i)].id, corrales[size_t(i)].porc);
    cargarCorrales(c);
    for (const auto& [id, porc] : marcados)
        for (CorralViaje& p : corrales)
            if (p.id == id) {
                p.porc = porc;
                p.marcado = true;
            }
}

const RecetaViaje* Composicion::receta() const
{
    return idReceta == 0 ? nullptr : recetaPorId(recetas, idReceta);
}

void Composicion::elegirReceta(qint64 id)
{
    // An unknown id leaves the earlier choice in place.
    if (recetaPorId(recetas, id))
        idReceta = id;
}

void Composicion::elegirEscenario(qint64 id, const QString& nombre)
{
    idEscenario = id;
    escenario = nombre;
    escenarioEliminado = false;
    for (CorralViaje& p : corrales)
        ponerKgCab(p, m_lecturas.kgCab(p.id, id));
}

void Composicion::ordenarCorralesPorOrden()
{
    // Pens with equal orden keep the row order they have now, so the result depends on the
    // previous sort.
    std::stable_sort(ordenCorrales.begin(), ordenCorrales.end(),
        [this](int a, int b) { return corrales[size_t(a)].orden < corrales[size_t(b)].orden; });
}

void Composicion::ponerPorcentaje(int i, std::optional<double> porc)
{
    // The index counts in corrales, not in grid rows, and at() throws when it is out of range.
    CorralViaje& p = corrales.at(size_t(i));
    p.porc = porc ? std::optional<double>(redondeo2(*porc)) : std::nullopt;
    // Emptying the share also leaves the pen ticked, and Calcular_Kilos then gives ok false until
    // a share is set.
    p.marcado = true;
}

void Composicion::ponerPorcentajeSobrante(int i, std::optional<double> porc)
{
    SobranteViaje& s = sobrantes.at(size_t(i));
    s.porc = porc;
    s.marcado = true;
}

Result<ViajeCompuesto> Composicion::componer(const DatosViaje& datos) const
{
    ViajeCompuesto v;
    v.fecha = datos.fecha;
    v.hora = datos.hora;
    v.turno = datos.turno;
    v.escenario = escenario;
    v.idEscenario = idEscenario;
    v.kgViaje = datos.kgViaje;
    // Calcular_Kilos writes into the pens it receives, so it runs on a copy here. The descargas
    // below take kgDesc from corrales, as the last calculation left it.
    std::vector<CorralViaje> copia = corrales;
    const KilosViaje k = Calcular_Kilos(receta(), copia);
    // With pens adding up to 1250, a box reading 1250 leaves kgTecleado empty and one reading 1300
    // stores 1300. When the pens cannot be computed there is no sum to compare with, so the box's
    // number is stored as well.
    if (!k.ok || v.kilos() != k.total)
        v.kgTecleado = v.kilos();
    if (const RecetaViaje* r = receta()) {
        v.receta = r->descripcion;
        v.idReceta = r->id;
        // lineasCarga reports feed kilos adding up to 0 by throwing; it is turned into a failed
        // result here, so insertar returns before touching registrar.
        try {
            v.cargas = lineasCarga(*r, v.kilos());
        } catch (const std::exception& e) {
            return Outcome::failed(e);
        }
    }
    for (const SobranteViaje& s : sobrantes)
        if (s.marcado)
            v.sobrantes.push_back({ s.id, s.nombre, s.porc });
    // Going through ordenCorrales gives the discharges in the order of the grid's rows.
    for (int i : ordenCorrales) {
        const CorralViaje& p = corrales[size_t(i)];
        if (p.marcado)
            v.descargas.push_back({ p.id, p.descripcion, p.porc, p.kgDesc, p.orden });
    }
    for (const OperarioViaje& o : operarios)
        if (o.marcado)
            v.operarios.push_back({ o.id, o.nombre });
    return v;
}

Result<int> Composicion::insertar(const DatosViaje& datos)
{
    Result<ViajeCompuesto> v = componer(datos);
    if (!v)
        return v.outcome();
    registrar.push_back(std::move(v).value());
    return int(registrar.size()) - 1;
}

void Composicion::quitar(int i)
{
    // An index out of range is ignored. Removing a trip shifts the later ones down by one, so
    // indices returned by insertar may no longer match.
    if (i >= 0 && i < int(registrar.size()))
        registrar.erase(registrar.begin() + i);
}

Result<Composicion::ViajeCargado> Composicion::cargarViaje(db::Connection& c, qint64 idViaje)
{
    const db::Recordset v = c.query(
        QStringLiteral("select fecha, hora, turno, receta, escenario, kg_viaje from viajes where id = ?"), { idViaje });
    // Checked before anything is changed: a refusal leaves the composition as it was.
    if (v.isEmpty())
        return Outcome::refused(QStringLiteral("El viaje seleccionado ya no existe"));
    ViajeCargado out;
    out.datos.fecha = v.at(0, 0).toDate();
    out.datos.hora = v.at(0, 1).toTime();
    out.datos.turno = v.at(0, 2).toString();

    // Cleared first because elegirReceta ignores an id it cannot find; otherwise a trip whose
    // recipe is gone would keep the previous tick.
    idReceta = 0;
    elegirReceta(v.at(0, 3).toInt());

    const qint64 esc = v.at(0, 4).toInt();
    const QString nombre = Buscar_Escena(c, esc);
    elegirEscenario(esc, nombre);
    // Has to follow elegirEscenario, which sets the flag to false and fills the kilos per head
    // that the loop below blanks again.
    escenarioEliminado = nombre == kEliminada;
    for (CorralViaje& p : corrales) {
        if (escenarioEliminado)
            ponerKgCab(p, std::nullopt);
        p.marcado = false;
    }

    for (const db::Row& d :
        c.query(QStringLiteral("select id_corral, porc, orden from viajes_descarga where id_via = ? "
                               "order by orden"),
             { idViaje })
            .rows()) {
        // A pen deleted meanwhile is skipped.
        for (CorralViaje& p : corrales)
            if (p.id == d[0].toString()) {
                p.porc = redondeo2(d[1].toDouble());
                p.orden = d[2].toInt();
                p.marcado = true;
                break;
            }
    }
    // Sorted once the stored orders are in place; pens outside the trip take part with the orden
    // they already had.
    ordenarCorralesPorOrden();

    for (OperarioViaje& o : operarios)
        o.marcado = false;
    for (const db::Row& r :
        c.query(QStringLiteral("select id_operario from viajes_Operarios where id_viaje = ?"), { idViaje }).rows())
        for (OperarioViaje& o : operarios)
            if (o.id == r[0].toInt()) {
                o.marcado = true;
                break;
            }

    for (SobranteViaje& s : sobrantes) {
        s.marcado = false;
        s.porc.reset();
    }
    for (const db::Row& r :
        c.query(QStringLiteral("select id_sob, porc from viajes_sobrantes where id_viaje = ?"), { idViaje }).rows())
        for (SobranteViaje& s : sobrantes)
            if (s.id == r[0].toInt()) {
                s.marcado = true;
                // A null stays without a value, which means never typed, and is not turned into 0.
                s.porc = r[1].isNull() ? std::nullopt : std::optional<double>(r[1].toDouble());
                break;
            }

    registrar.clear();
    // Runs after recipe, scenario, ticks and shares are set, since the kilos depend on all of
    // them.
    out.kilos = calcular();
    // The saved total wins over the computed one: 1300 saved against pens giving 1250 shows 1300.
    // Without a saved total the pens' sum is shown, or 0 when it cannot be computed.
    if (!v.at(0, 5).isNull())
        out.datos.kgViaje = fmt0(v.at(0, 5).toDouble());
    else
        out.datos.kgViaje = out.kilos.ok ? out.kilos.totalTexto() : fmt0(0);
    return out;
}

} // namespace vf::trips
