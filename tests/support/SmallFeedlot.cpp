/*
 * Fills a fresh copy of the current schema with a small, consistent set of feedlot data, and
 * offers helpers with which a test adds more. The constructor works in dependency order (feeds
 * before recipes, recipes before pens, pens before batches, trips before readings) and keeps the
 * keys it gets in m_ids for the later steps. Many helpers go through the program's own load,
 * calculate and save functions, so the rows come out as those leave them; others insert rows
 * directly where a test needs exact values. A refused outcome becomes an exception through
 * require, which stops the test at the cause.
 */
#include "support/SmallFeedlot.h"

#include "cattle/CambioCorral.h"
#include "cattle/GrabarEgreso.h"
#include "cattle/GrabarIngreso.h"

#include "pens/ConteoStockCarne.h"
#include "pens/GuardarRodeo.h"
#include "pens/LookupTable.h"

#include "feeds/Alimentos.h"
#include "feeds/Concentrados.h"
#include "feeds/PrecioAlimento.h"

#include "recipes/BuscarPrecio.h"
#include "recipes/Calcular.h"
#include "recipes/GrillaReceta.h"
#include "recipes/GuardarReceta.h"

#include "admin/Perfiles.h"
#include "admin/Tablero.h"
#include "commercial/Localidades.h"
#include "commercial/PreciosFechados.h"
#include "commercial/Proveedores.h"

#include "health/Productos.h"
#include "health/Tratamientos.h"

#include "feeding_plan/Distribucion.h"
#include "feeding_plan/Escenarios.h"

#include "readings/LecturaViaje.h"
#include "stock/ComprobanteStock.h"
#include "weighing/GrabarPesada.h"

#include "core/db/Connection.h"
#include "core/db/OleDate.h"
#include "core/format/VbFormat.h"
#include "core/schema/ColumnValues.h"
#include "core/startup/SharedSettings.h"

#include <algorithm>
#include <stdexcept>

namespace vf::test {

using feeding_plan::DistributionLine;
using feeding_plan::fmt2;

namespace {

// An outcome may be neither ok nor failed; then its message is in text() rather than in error().
// Either way the exception names the step, so a broken fixture shows which row was refused.
void require(const Outcome& o, const QString& what)
{
    if (o.isOk())
        return;
    const QString why = o.isFailed() ? o.error().description : o.text();
    throw std::runtime_error(QStringLiteral("small feedlot: %1: %2").arg(what, why).toStdString());
}

// New rows of a lookup table through its editor's save; their keys, in order.
std::vector<qint64> grabarLookup(db::Connection& c, const QString& tabla, const std::vector<pens::LookupRow>& nuevas)
{
    const auto t = pens::lookupTable(c, tabla);
    if (!t)
        throw std::runtime_error("small feedlot: no lookup table " + tabla.toStdString());
    require(pens::grabarFilas(c, *t, nuevas, {}), tabla);
    std::vector<qint64> ids;
    // The save gives back no keys here, so the table is read again and the new rows are found by
    // description. The outer loop runs over the new rows, which keeps the keys in the caller's
    // order. A description must occur once in the table: a second match would add another key and
    // shift the positions the constructor reads, such as acts[1].
    const auto filas = pens::cargarFilas(c, *t);
    for (const auto& n : nuevas)
        for (const auto& f : filas)
            if (f.descripcion == n.descripcion)
                ids.push_back(f.id);
    return ids;
}

pens::LookupRow fila(const char* descripcion)
{
    pens::LookupRow r;
    r.descripcion = QString::fromUtf8(descripcion);
    return r;
}

// A category is a plain lookup row with two more figures, both passed through fmt2 as the plan
// percentages are.
pens::LookupRow categoria(const char* descripcion, double engorde, double cepv)
{
    pens::LookupRow r = fila(descripcion);
    r.engorde = fmt2(engorde);
    r.cepv = fmt2(cepv);
    return r;
}

pens::LookupRow corral(const char* descripcion, qint64 actividad)
{
    pens::LookupRow r = fila(descripcion);
    r.actividad = actividad;
    return r;
}

// A note's header for the person: its name, CUIT and locality with the locality's province.
cattle::RemitoCarne cabeceraRemito(db::Connection& c, const QDate& fecha, const QString& numero, qint64 persona)
{
    cattle::RemitoCarne cab;
    cab.fecIng = fecha;
    cab.fecDta = fecha;
    cab.remito = numero;
    cab.idProv = persona;
    const db::Recordset p
        = c.query(QStringLiteral("select Razon, Cuit, Localidad from proveedores where Nro_prov = ?"), { persona });
    if (!p.isEmpty()) {
        cab.desProv = p.at(0, 0).toString();
        cab.cuit = p.at(0, 1).toString();
        cab.loc = p.at(0, 2).toInt();
        // The province is not stored with the person but reached through the locality. A person
        // who is not found leaves the name, CUIT, locality and province of the header as they were
        // constructed, and the save decides what to do with it.
        cab.prov = c.scalar(QStringLiteral("select nro_prov from localidades where nro_loc = ?"), { cab.loc }).toInt();
    }
    return cab;
}

// Called after a purchase, an exit or a pen change, since these movements alter the batches that
// the stock count is made from.
void recontar(db::Connection& c)
{
    if (!pens::Conteo_Stock_Carne(c))
        throw std::runtime_error("small feedlot: the recount failed");
}

} // namespace

// The order of the steps matters, because later ones use keys and names stored by earlier ones.
// When adding data, place it after whatever it refers to and think of the steps that read a whole
// table as it stands at that moment.
SmallFeedlot::SmallFeedlot()
    : tmp(currentSchemaDb())
{
    db::Connection& c = conn();
    auto acts = grabarLookup(c, QStringLiteral("actividad"), { fila("Recria"), fila("Terminacion") });
    // The keys are read by position, so the order of the rows in the call decides which field
    // receives which key.
    m_ids.recria = acts[0];
    m_ids.terminacion = acts[1];
    auto corrales = grabarLookup(
        c, QStringLiteral("Corral"), { corral("Norte", m_ids.terminacion), corral("Sur", m_ids.recria) });
    // Norte carries the activity Terminacion and Sur carries Recria; the pens below repeat the
    // same pairs of activity and corral.
    m_ids.norte = corrales[0];
    m_ids.sur = corrales[1];
    auto cats = grabarLookup(
        c, QStringLiteral("categorias_hacienda"), { categoria("Novillo", 1.2, 2.5), categoria("Ternero", 0.9, 3) });
    m_ids.novillo = cats[0];
    m_ids.ternero = cats[1];
    grabarLookup(c, QStringLiteral("turnos"), { fila("1"), fila("2") });
    // The trips take every operator there is when they are made.
    m_ids.ana = addOperario(QStringLiteral("Gomez"), QStringLiteral("Ana"));
    m_ids.luis = addOperario(QStringLiteral("Diaz"), QStringLiteral("Luis"));

    // Feeds and prices get two dates, so a test can ask for a price before and after a change:
    // Silo has one price from 1 February and 40 from 1 March.
    const QDate febrero(2024, 2, 1), marzo(2024, 3, 1);
    m_ids.silo = addAlimento({ QStringLiteral("Silo"), 0.30, 35, febrero, 10 });
    m_ids.maiz = addAlimento({ QStringLiteral("Maiz"), 0.90, 140, febrero, 5 });
    m_ids.soja = addAlimento({ QStringLiteral("Soja"), 0.86, 280, febrero, 10 });
    feeds::Guardar_Precio_Alimento(c, m_ids.silo, 40, marzo);
    feeds::Guardar_Precio_Alimento(c, m_ids.maiz, 150, marzo);
    feeds::Guardar_Precio_Alimento(c, m_ids.soja, 300, marzo);
    // The concentrate needs the keys of Maiz and Soja. Its parts add up to 100, and with their ms
    // of 0.90 and 0.86 the mix works out at 0.75 x 0.90 + 0.25 x 0.86 = 0.89.
    m_ids.balanceado = addConcentrado(QStringLiteral("Balanceado"), { { m_ids.maiz, 75 }, { m_ids.soja, 25 } });
    // The kilos are chosen so that dividing by ms gives round figures: 3 / 0.30 = 10 for Silo, 4.5
    // / 0.90 = 5 for Maiz and 4.45 / 0.89 = 5 for Balanceado. That 10:5:5 is the 2:1:1 found in
    // the loads of the readings below.
    m_ids.engorde = addReceta(
        kReceta, { { m_ids.silo, 3 }, { m_ids.maiz, 4.5 }, { m_ids.balanceado, 4.45 }, { recipes::kAgua, 0 } }, 50);

    auto& id = m_ids;
    // Provinces are looked up and not created: the delivered rows already hold them, and the names
    // must match those rows exactly, accent included.
    id.buenosAires = provincia(QStringLiteral("Buenos Aires"));
    id.cordoba = provincia(QStringLiteral("Córdoba"));
    id.santaFe = provincia(QStringLiteral("Santa Fe"));
    // Localities come before persons, who refer to them by key. Villa Vieja is the blocked one and
    // has neither postcode nor dialling code.
    id.pergamino = addLocalidad(
        QStringLiteral("Pergamino"), QStringLiteral("Buenos Aires"), QStringLiteral("2700"), QStringLiteral("02477"));
    id.rafaela = addLocalidad(
        QStringLiteral("Rafaela"), QStringLiteral("Santa Fe"), QStringLiteral("2300"), QStringLiteral("03492"));
    id.rioCuarto = addLocalidad(
        QStringLiteral("Rio Cuarto"), QStringLiteral("Córdoba"), QStringLiteral("5800"), QStringLiteral("0358"));
    id.villaVieja = addLocalidad(QStringLiteral("Villa Vieja"), QStringLiteral("Buenos Aires"), {}, {}, true);
    id.haciendaSur = addPersona({ .razon = QStringLiteral("Hacienda del Sur S.A."),
        .cuit = QStringLiteral("30-71234567-1"),
        .iva = 1,
        .direccion = QStringLiteral("Ruta 8 Km 220"),
        .localidad = id.pergamino,
        .telefono = QStringLiteral("02477-430100"),
        .proveedor = true });
    // La Ñata is given without locality or CUIT, so the data also holds a person with most fields
    // empty. Its key is used for the owner of batch T-104.
    id.laNata = addPersona({ .razon = QStringLiteral("Estancia La Ñata"), .hotelero = true });
    id.frigorifico = addPersona(
        { .razon = QStringLiteral("Frigorifico Rafaela S.A."), .localidad = id.rafaela, .comprador = true });
    id.laPaz = addPersona(
        { .razon = QStringLiteral("Estancia La Paz"), .localidad = id.rioCuarto, .proveedor = true, .hotelero = true });

    // Novillo has two prices and Ternero one that starts in March, so a February date finds a
    // price for the first category and none for the second.
    addPrecioCategoria(id.novillo, febrero, 1500);
    addPrecioCategoria(id.novillo, marzo, 1650);
    addPrecioCategoria(id.ternero, marzo, 1900);
    addPrecioEstadia(febrero, 320);
    addPrecioEstadia(marzo, 350);

    // The two lines share out a pen's daily feed, 60 in the morning and 40 in the afternoon, and
    // together make 100. Their turns "1" and "2" are the lookup rows added above.
    const std::vector<DistributionLine> plan { linea(QStringLiteral("07:00"), QStringLiteral("1"), 60),
        linea(QStringLiteral("15:00"), QStringLiteral("2"), 40) };
    struct Pen {
        const char* id;
        qint64 categoria, actividad, corral, cabezas;
        bool plan;
    };
    // The head counts equal the sums of the batches added further down: 60 + 40 = 100 in pen 1, 50
    // in pen 2 and 30 in pen 3. Pen 4 stays empty, and pens 3 and 4 have no feeding plan. Change a
    // count here together with its batches.
    for (const Pen& p : { Pen { "1", id.novillo, id.terminacion, id.norte, 100, true },
             Pen { "2", id.novillo, id.terminacion, id.norte, 50, true },
             Pen { "3", id.ternero, id.recria, id.sur, 30, false },
             Pen { "4", id.ternero, id.recria, id.sur, 0, false } }) {
        const QString pen = QString::fromLatin1(p.id);
        // The pen's number also serves as its priority, so pen 1 gets priority 1. The name "Corral
        // 1" is the form that the prescription's unload rows and the report's filter rely on.
        const auto lineas = addRodeo({ pen, QStringLiteral("Corral ") + pen, p.categoria, p.actividad, p.corral,
            pen.toLongLong(), p.cabezas, p.plan ? plan : std::vector<DistributionLine> {} });
        // The trip keys are taken from pen 1's plan lines in plan order, morning first. The
        // readings below unload both pens 1 and 2 from these two trips.
        if (pen == QLatin1String("1")) {
            id.viajeManana = lineas[0].idVia.toLongLong();
            id.viajeTarde = lineas[1].idVia.toLongLong();
        }
    }
    // The pointer says which field of m_ids receives the new key, so one loop can fill four
    // separate fields.
    struct Batch {
        qint64* id;
        const char* rodeo;
        const char* tropa;
        qint64 categoria, cabezas;
        double kgCab, engorde;
        QDate ingreso;
        const char* sexo;
        const char* raza;
        qint64 hotelero = 0;
    };
    // T-104 is the one batch with a hotelero; the other three leave the default 0, which
    // addRemitoCompra treats as own cattle. The pens must exist by now, as a batch refers to its
    // pen by id.
    for (const Batch& b : { Batch { &id.t101, "1", "T-101", id.novillo, 60, 350, 1.2, { 2024, 1, 10 }, "M", "Angus" },
             Batch { &id.t102, "1", "T-102", id.novillo, 40, 320, 1.2, { 2024, 2, 1 }, "M", "Hereford" },
             Batch { &id.t103, "2", "T-103", id.novillo, 50, 300, 1.2, { 2024, 2, 20 }, "M", "Angus" },
             Batch { &id.t104, "3", "T-104", id.ternero, 30, 180, 0.9, { 2024, 3, 1 }, "H", "Braford", id.laNata } })
        *b.id = addLote({ QString::fromLatin1(b.rodeo), QString::fromLatin1(b.tropa), b.categoria, b.cabezas, b.kgCab,
            b.engorde, b.ingreso, QString::fromLatin1(b.sexo), QString::fromLatin1(b.raza), b.hotelero });

    const QString uno = QStringLiteral("1"), dos = QStringLiteral("2");
    // The suggested loads add up to 678 + 339 + 339 + 264 = 1620, the same as the suggested
    // unloads of 1080 + 540. The real ones agree too: 690 + 335 + 339 + 250 = 1614 and 1070 + 544
    // = 1614. Keep both pairs equal when changing a figure.
    addLectura({ .id = id.lecturaManana,
        .viaje = id.viajeManana,
        .operario = id.ana,
        .hora = QTime(6, 40),
        .cargas
        = { { id.silo, 678, 690 }, { id.maiz, 339, 335 }, { id.balanceado, 339, 339 }, { recipes::kAgua, 264, 250 } },
        .descargas = { { uno, 1080, 1070 }, { dos, 540, 544 } } });
    // The afternoon balances in the same way: 1080 kilos suggested on both sides, and 1076 real,
    // from 440 + 230 + 226 + 180 loaded and 716 + 360 unloaded.
    addLectura({ .id = id.lecturaTarde,
        .viaje = id.viajeTarde,
        .operario = id.luis,
        .hora = QTime(14, 40),
        .cargas
        = { { id.silo, 452, 440 }, { id.maiz, 226, 230 }, { id.balanceado, 226, 226 }, { recipes::kAgua, 176, 180 } },
        .descargas = { { uno, 720, 716 }, { dos, 360, 360 } } });

    // The office: the delivered Administrador profile and an office profile without the
    // users and profiles windows.
    m_ids.perfilOficina = addPerfil(QStringLiteral("Oficina"), { { kUsuarios, 0 }, { kPerfiles, 0 } });
    m_ids.admin = addUsuario({ .tipo = kPerfilAdministrador,
        .apellido = QStringLiteral("Admin"),
        .nombre = QStringLiteral("Root"),
        .dni = QStringLiteral("20111222"),
        .nick = QStringLiteral("admin"),
        .clave = QStringLiteral("admin") });
    // This user takes the key of the office profile, so the profile has to be saved first.
    m_ids.oficina = addUsuario({ .tipo = m_ids.perfilOficina,
        .apellido = QStringLiteral("Sosa"),
        .nombre = QStringLiteral("Marta"),
        .dni = QStringLiteral("25333444"),
        .calle = QStringLiteral("San Martin 120"),
        .tel = QStringLiteral("3514556677"),
        .nick = QStringLiteral("marta"),
        .clave = QStringLiteral("marta") });

    // The company's data, through the settings dialog's save; the rest of the row as delivered.
    SharedSettings settings;
    // The settings are filled from the delivered row first, because both the load and the save of
    // the company's data take them as input.
    copiarMiEmpresa(c.query(QStringLiteral("select * from mi_empresa")).row(0), settings);
    admin::Tablero empresa = admin::cargarTablero(c, settings);
    empresa.TxtDen = kEmpresa;
    empresa.TxtDir = QStringLiteral("Ruta 8 km 222, Pergamino");
    empresa.TxtTel = QStringLiteral("02477-421234");
    empresa.TxtMail = QStringLiteral("administracion@laesperanza.com.ar");
    require(admin::Grabar_Tablero(c, empresa, settings), QStringLiteral("the company's data"));

    id.repDescargas = addReporte(reporteDescargas());
    report_designer::ReportDefinition recetas;
    recetas.nombre = QStringLiteral("Recetas");
    recetas.icono = 2;
    recetas.opciones.push_back({ .opcion = 0,
        .nombre = QStringLiteral("Todas"),
        .sql
        = QStringLiteral("SELECT id_receta, des_receta AS Receta, Sum(Kg_Tot_Real) AS [Kilos'] FROM lectura_viajes "
                         "GROUP BY id_receta, des_receta") });
    // The second report is a copy that keeps the option and its SQL, and differs in name, icon and
    // hijo. The first must be written before that, since hijo holds its key.
    id.repRecetas = addReporte(recetas);
    report_designer::ReportDefinition dia = recetas;
    dia.nombre = QStringLiteral("Recetas del Dia");
    dia.icono = 65;
    dia.hijo = id.repRecetas;
    id.repRecetasDia = addReporte(dia);
    id.ivermectina = addProducto({ QStringLiteral("Ivermectina"), QStringLiteral("1,00"), 120 });
    id.aftosa = addProducto({ QStringLiteral("Vacuna Aftosa"), QStringLiteral("2,00"), 80 });
    id.vitamina = addProducto({ QStringLiteral("Vitamina ADE"), QStringLiteral("5,00"), 45 });
    const QStringList corral1 { QStringLiteral("T-101"), QStringLiteral("T-102") };
    // One key is kept per treatment, in this order, so tests can refer to a treatment by position.
    // The batches must already be in their pens, because addTratamiento picks them from the pen's
    // current list.
    for (const Tratamiento& t : { Tratamiento { { 2024, 2, 10 }, uno, id.ivermectina, corral1 },
             Tratamiento { { 2024, 3, 1 }, dos, id.aftosa, { QStringLiteral("T-103") } },
             Tratamiento { { 2024, 3, 1 }, dos, id.vitamina, { QStringLiteral("T-103") } },
             Tratamiento { { 2024, 3, 14 }, uno, id.aftosa, corral1 },
             Tratamiento { kDia, QStringLiteral("3"), id.ivermectina, { QStringLiteral("T-104") } } })
        id.tratamientos.push_back(addTratamiento(t));
}

// Builds the note as the purchase save expects it, one line per batch, then recounts the stock.
// Nothing is recounted if the save is refused, because require throws first.
qint64 SmallFeedlot::addRemitoCompra(const RemitoCompra& r)
{
    db::Connection& c = conn();
    const cattle::RemitoCarne cab = cabeceraRemito(c, r.fecha, r.numero, r.persona);
    std::vector<cattle::LineaRemito> lineas;
    for (const LineaCompra& l : r.lineas) {
        cattle::LineaRemito x;
        x.sexo = l.sexo;
        x.idCat = l.categoria;
        x.idCor = l.rodeo;
        x.raza = l.raza;
        x.cabezas = l.cabezas;
        x.kgCab = l.kgCab;
        // The total weight is derived and not asked for: 10 head at 200 kg give 2000.
        x.kgTot = l.kgCab * double(l.cabezas);
        x.nTropa = l.tropa;
        x.estado = QStringLiteral("Bueno");
        x.idHot = l.hotelero;
        // Owner 0 stands for own cattle and is written as "Propio"; any other key is replaced by
        // that person's name.
        x.hotelero = l.hotelero == 0
            ? QStringLiteral("Propio")
            : c.scalar(QStringLiteral("select Razon from proveedores where Nro_prov = ?"), { l.hotelero }).toString();
        x.engordeD = l.engorde;
        lineas.push_back(x);
    }
    const auto saved = cattle::grabarIngreso(c, cab, lineas);
    require(saved.outcome(), r.numero);
    recontar(c);
    return saved.value();
}

// Takes head out of existing batches. A line gives the key of a batch row and a head count; the
// rest of the row comes from the stock as it is now, so batches must be added before they can
// leave.
qint64 SmallFeedlot::addRemitoEgreso(const RemitoEgreso& r)
{
    db::Connection& c = conn();
    cattle::RemitoCarne cab = cabeceraRemito(c, r.fecha, r.numero, r.persona);
    cab.destino = r.destino;
    std::vector<cattle::EgresoPendiente> pendientes;
    for (const LineaEgreso& l : r.lineas) {
        const QString pen
            = c.scalar(QStringLiteral("select Id_Hac from detalle_rodeos where ID_det = ?"), { l.idDet }).toString();
        // The pen's rows are searched for the one with this key. A key that is not in the list
        // adds nothing to the note, so what happens then is up to the save.
        for (const cattle::FilaStock& x : cattle::Cargar_detalle_corral(c, pen))
            if (x.idDet == l.idDet) {
                cattle::EgresoPendiente e { x, pen };
                // The row is copied with its full head count, then cut down to the part that
                // leaves. Weight follows from the row's own kilos per head: 10 head at 350 kg make
                // 3500.
                e.fila.cabezas = l.cabezas;
                e.fila.kgTot = double(l.cabezas) * x.kgCab;
                pendientes.push_back(e);
            }
    }
    const auto saved
        = cattle::grabarEgreso(c, r.muerte ? cattle::TipoRemito::Muerte : cattle::TipoRemito::Venta, cab, pendientes);
    require(saved.outcome(), r.numero);
    recontar(c);
    return saved.value();
}

// Finds the batch row as addRemitoEgreso does, but gives it a destination pen as well. The result
// is the idIngreso of the saved change, not a key of the batch that was moved.
qint64 SmallFeedlot::addCambioCorral(const CambioCorral& m)
{
    db::Connection& c = conn();
    const QString pen
        = c.scalar(QStringLiteral("select Id_Hac from detalle_rodeos where ID_det = ?"), { m.idDet }).toString();
    std::vector<cattle::EgresoPendiente> cambios;
    for (const cattle::FilaStock& x : cattle::Cargar_detalle_corral(c, pen))
        if (x.idDet == m.idDet) {
            cattle::EgresoPendiente e { x, pen };
            e.fila.cabezas = m.cabezas;
            e.fila.kgTot = double(m.cabezas) * x.kgCab;
            e.idCorralNuevo = m.destino;
            // The old category is taken from the stock row, and the new pen's name is looked up,
            // so the caller gives no more than keys, head and date.
            e.idCatAnt = x.idCat;
            e.corralNuevo
                = c.scalar(QStringLiteral("select descripcion from rodeos where id = ?"), { m.destino }).toString();
            cambios.push_back(e);
        }
    const auto saved = cattle::grabarCambioCorral(c, m.fecha, cambios, QStringLiteral("Admin, Root"));
    require(saved.outcome(), QStringLiteral("cambio de corral"));
    recontar(c);
    return saved->idIngreso;
}

qint64 SmallFeedlot::addProducto(const Producto& p)
{
    db::Connection& c = conn();
    health::FilaProducto f;
    f.descripcion = p.descripcion;
    f.dosis = p.dosis;
    f.preDos = p.precio;
    require(health::grabarProductos(c, { f }, {}), p.descripcion);
    // The save takes a list and gives no key back, so the products are loaded again. If several
    // share the description, the highest key is taken as the new one.
    qint64 id = 0;
    for (const health::Producto& x : health::Cargar_Productos(c))
        if (x.descripcion == p.descripcion)
            id = std::max(id, x.id);
    return id;
}

// Follows the entry form: choose the product, choose the batches of a pen, let Ingresar check them
// and make the line, then save that one line. The product and the batches must exist before the
// call.
qint64 SmallFeedlot::addTratamiento(const Tratamiento& t)
{
    db::Connection& c = conn();
    health::EntradaLinea e;
    for (const health::Producto& p : health::Cargar_Productos(c)) {
        if (p.id != t.producto)
            continue;
        e.idProducto = p.id;
        e.producto = p.descripcion;
        e.dosis = p.dosis;
        // The entry holds the cost as formatted text, and a product without a price enters as 0.
        e.costoDosis = fmt::Format(p.preDos.value_or(0), QStringLiteral("#,##0.00"));
    }
    e.corral = t.rodeo;
    // Batches are matched by tropa within the given pen. A name that is not in that pen is
    // skipped, so an empty list reaches Ingresar if none match.
    for (const health::LoteCorral& l : health::Cargar_detalle_corral(c, t.rodeo))
        if (t.tropas.contains(l.tropa))
            e.lotes.push_back({ l.tropa, l.categoria, l.raza, l.cabezas });
    const Result<health::LineaTratamiento> linea = health::Ingresar(e);
    require(linea.outcome(), e.producto);
    const Result<std::vector<qint64>> ids = health::grabarTratamiento(c, t.fecha, { linea.value() });
    require(ids.outcome(), e.producto);
    // The save may return several keys for the line; the first one stands for the treatment.
    return ids.value().front();
}

// The date is fixed to kDia, so stock results do not depend on the day the tests run.
stock::StockOptions SmallFeedlot::opcionesStock(bool fifo)
{
    stock::StockOptions o;
    o.usarFifo = fifo;
    o.today = kDia;
    return o;
}

stock::Comprobante SmallFeedlot::comprobante(const ComprobanteStock& v)
{
    // The names are indexed by the numeric value of the type, so their order must follow that of
    // the enum. They serve as the default when the voucher has no description.
    static const QString nombres[] = { QStringLiteral("Compra"), QStringLiteral("Produccion"),
        QStringLiteral("Recuento"), QStringLiteral("Egreso") };
    stock::Comprobante x;
    x.tipo = v.tipo;
    x.numero = v.numero;
    x.descripcion = v.descripcion.isEmpty() ? nombres[int(v.tipo)] : v.descripcion;
    x.fecha = v.fecha;
    x.idModificar = v.idModificar;
    const QString dos = QStringLiteral("#,##0.00");
    // The lines carry text as a grid would: kilos, feed name, price, amount and the feed's key.
    // The amount is worked out before formatting, so 100 kilos at 40 give 4000 with two decimals.
    for (const LineaStock& l : v.lineas)
        x.lineas.push_back({ fmt::Format(l.kg, dos),
            conn().scalar(QStringLiteral("select descripcion from alimentos where id = ?"), { l.alimento }).toString(),
            fmt::Format(l.precio, dos), fmt::Format(l.kg * l.precio, dos), QString::number(l.alimento) });
    return x;
}

// Writes a prescription from loads given by the test, together with a copy of the feeds and of the
// concentrates' parts. It writes no unloads and no copy of pens or batches; the overload that
// takes PrescripcionViaje does that, and leaves out the feeds.
qint64 SmallFeedlot::addPrescripcion(const Prescripcion& p)
{
    db::Connection& c = conn();
    db::Transaction t(c);
    const qint64 id = test::insert(
        c, "Prescripcion", { { "fecha", p.fecha }, { "hora", QDateTime(p.fecha, p.hora) }, { "precio_leche", 0.0 } });
    const qint64 general
        = c.scalar(QStringLiteral("select id from escenarios where descripcion = ?"), { kEscenario }).toInt();
    const auto nombre = [&c](qint64 alimento) {
        return c.scalar(QStringLiteral("select descripcion from alimentos where id = ?"), { alimento }).toString();
    };
    for (const ViajePrescripto& v : p.viajes) {
        double kilos = 0;
        for (const auto& [alimento, kg] : v.cargas)
            kilos += kg;
        // A negative scenario means the general one, found by name; 0 means no scenario and is
        // labelled "Egreso Manual"; a positive key is looked up.
        const qint64 escenario = v.escenario < 0 ? general : v.escenario;
        const QString desc = escenario == 0
            ? QStringLiteral("Egreso Manual")
            : c.scalar(QStringLiteral("select descripcion from escenarios where id = ?"), { escenario }).toString();
        test::insert(c, "Prescripcion_Viajes",
            { { "id_prescripcion", id }, { "id_viaje", v.viaje }, { "descripcion", v.receta }, { "fecha", p.fecha },
                { "hora", QDateTime(p.fecha, p.hora) }, { "turno", v.turno },
                { "receta",
                    c.scalar(QStringLiteral("select id_dieta from dietas where Descripcion = ?"), { v.receta })
                        .toInt() },
                { "escenario", desc }, { "id_escenario", escenario }, { "kilos", kilos }, { "ms_receta", 50.0 } });
        // A load's percentage is its share of the trip: 678 of 1620 kilos is about 41.85. A trip
        // with no kilos gets 0, which avoids a division by zero.
        for (const auto& [alimento, kg] : v.cargas)
            test::insert(c, "Prescripcion_Detalle_alimentos",
                { { "id_prescripcion", id }, { "id_viaje", v.viaje }, { "id_alimento", alimento },
                    { "Alimento", nombre(alimento) }, { "porcentaje", kilos > 0 ? kg * 100 / kilos : 0.0 },
                    { "kilos", kg } });
    }
    for (const db::Row& a : c.query(QStringLiteral("select id, descripcion, concentrado, mezcla, sobrante, ms "
                                                   "from alimentos order by id"))
                                .rows()) {
        // The order of the tests decides the type when several flags are set: mezcla wins over
        // concentrado, and that over sobrante. A feed with none of them is a plain "Alimento".
        const QString tipo = a.at(3).toBool() ? QStringLiteral("Mezcla")
            : a.at(2).toBool()                ? QStringLiteral("Concentrado")
            : a.at(4).toBool()                ? QStringLiteral("Sobrante")
                                              : QStringLiteral("Alimento");
        test::insert(c, "prescripcion_alimentos",
            { { "id_prescripcion", id }, { "id_alim", a.at(0).toInt() }, { "nombre", a.at(1).toString() },
                { "Tipo", tipo }, { "precio", 0.0 }, { "ms", a.at(5).toDouble() } });
    }
    // The parts of the concentrates are copied under the new key, so a later change to
    // detalle_concentrado does not alter what this prescription holds.
    c.executeNative(QStringLiteral("insert into prescripcion_detalle_concentrado (id_prescripcion, id_con, id_ali, "
                                   "prop, orden) select ?, id_con, id_ali, prop, orden from detalle_concentrado"),
        { id });
    t.commit();
    return id;
}

// Puts all the loads into a single trip of the usual recipe and leaves the rows, sums and
// percentages to addPrescripcion.
qint64 SmallFeedlot::addPrescripcionEgreso(const std::vector<std::pair<qint64, double>>& cargas, const QDate& fecha)
{
    Prescripcion p;
    p.fecha = fecha;
    p.viajes.push_back({ 1, kReceta, QStringLiteral("Egreso por Alimentacion"), 0, cargas });
    return addPrescripcion(p);
}

// A voucher with idModificar set goes the same way as a new one, since comprobante passes that key
// through to the save.
qint64 SmallFeedlot::addComprobante(const ComprobanteStock& v)
{
    const auto saved = stock::Grabar_Comprobante(conn(), comprobante(v), opcionesStock(v.fifo));
    require(saved.outcome(), v.numero);
    return saved.value();
}

// Throws when the name is missing, so a misspelt province stops the fixture here and does not end
// up as key 0 in a locality.
qint64 SmallFeedlot::provincia(const QString& nombre)
{
    const db::Recordset rs
        = conn().query(QStringLiteral("select nro_prov from provincias where nom_prov = ?"), { nombre });
    if (rs.isEmpty())
        throw std::runtime_error("small feedlot: no province " + nombre.toStdString());
    return rs.at(0, 0).toInt();
}

void SmallFeedlot::addPrecioCategoria(qint64 categoria, const QDate& fecha, double precio)
{
    require(commercial::Grabar_Precios_Categoria(conn(), { { {}, fecha, precio, categoria } }),
        QStringLiteral("price per category"));
}

// Inserts a finished weighing row and leaves the batch itself alone, unlike the overload with
// idDet, which goes through the weighing save. The total and the weighed head are the same, as are
// the old and new category, so the row tells of a whole group weighed without a change of
// category.
qint64 SmallFeedlot::addPesada(const Pesada& p)
{
    return schema::insert(conn(), QStringLiteral("Pesadas"),
        { { QStringLiteral("Fecha"), p.fecha }, { QStringLiteral("Cab_Tot"), p.cabezas },
            { QStringLiteral("Id_Corr"), p.rodeo }, { QStringLiteral("Id_Cat"), p.categoria },
            { QStringLiteral("Cabezas"), p.cabezas }, { QStringLiteral("Kg_Cab"), p.kgCab },
            { QStringLiteral("Kg_Tot"), p.kgCab * double(p.cabezas) }, { QStringLiteral("N_tropa"), p.tropa },
            { QStringLiteral("Engorde_D"), p.engorde }, { QStringLiteral("Nue_Cat"), p.categoria } });
}

// Inserts the record of a change and nothing more: detalle_rodeos is not touched here, so the
// batch keeps the category it had. The values are written just as the test gives them.
qint64 SmallFeedlot::addCambioCategoria(const CambioCategoria& x)
{
    return schema::insert(conn(), QStringLiteral("Cambio_categoria"),
        { { QStringLiteral("fecha"), x.fecha }, { QStringLiteral("N_Tropa"), x.tropa },
            { QStringLiteral("id_cor"), x.rodeo }, { QStringLiteral("id_hac"), 0 },
            { QStringLiteral("id_cat_ant"), x.anterior }, { QStringLiteral("id_cat_new"), x.nueva },
            { QStringLiteral("Usuario"), QStringLiteral("admin") }, { QStringLiteral("Cabezas"), x.cabezas },
            { QStringLiteral("kg_cab"), x.kgCab }, { QStringLiteral("Engorde_D"), x.engorde } });
}

void SmallFeedlot::addPrecioEstadia(const QDate& fecha, double precio)
{
    require(commercial::Grabar_Precios_Estadia(conn(), { { {}, fecha, precio } }), QStringLiteral("price per stay"));
}

qint64 SmallFeedlot::addLocalidad(
    const QString& nombre, const QString& prov, const QString& cp, const QString& caracteristica, bool bloqueada)
{
    commercial::LocalidadEditada l;
    l.nombre = nombre;
    l.provincia = provincia(prov);
    l.cp = cp;
    l.caracteristica = caracteristica;
    const auto r = commercial::Guardar_Localidad(conn(), l);
    // The check comes before the key is used, since a refused save has no value to block or
    // return.
    require(r.outcome(), nombre);
    // No screen blocks a locality: the delivered database comes with such rows.
    if (bloqueada)
        conn().execute(QStringLiteral("update localidades set bloqueado = true where nro_loc = ?"), { r.value() });
    return r.value();
}

// Goes through the program's save, so the rules it applies to a person hold for the fixture's too;
// a refusal throws with the person's name.
qint64 SmallFeedlot::addPersona(const Persona& p)
{
    commercial::Persona e;
    e.razon = p.razon;
    e.cuit = p.cuit;
    e.iva = p.iva;
    e.direccion = p.direccion;
    e.localidad = p.localidad;
    e.telefono = p.telefono;
    e.proveedor = p.proveedor;
    e.comprador = p.comprador;
    e.hotelero = p.hotelero;
    const auto r = commercial::Guardar_Proveedor(conn(), e, true);
    require(r.outcome(), p.razon);
    return r.value();
}

qint64 SmallFeedlot::addOperario(const QString& apellido, const QString& nombre)
{
    // The counter gives operators different document numbers, 30000001 for the first and 30000002
    // for the second. The nick is the lower-cased first name, so two operators who share it would
    // share the nick as well.
    ++m_operarios;
    return addUsuario({ .tipo = kPerfilAdministrador,
        .apellido = apellido,
        .nombre = nombre,
        .dni = QString::number(30000000 + m_operarios),
        .nick = nombre.toLower(),
        .clave = QStringLiteral("x"),
        .operario = true });
}

qint64 SmallFeedlot::addUsuario(const admin::UsuarioEditado& u)
{
    const Result<qint64> r = admin::Grabar_Usuario(conn(), u);
    require(r.outcome(), u.nick);
    return r.value();
}

// The key is proposed before the save and returned from p. Each pair is a window's code and its
// sub-code; the constructor uses it to withhold kUsuarios and kPerfiles from the office.
qint64 SmallFeedlot::addPerfil(const QString& nombre, const std::vector<std::pair<qint64, qint64>>& restringidos)
{
    admin::Perfil p { admin::numeroPropuesto(conn()), nombre, {} };
    for (const auto& [codigo, sub] : restringidos)
        p.restringidos.push_back({ codigo, sub, {}, 0, {} });
    require(admin::Grabar_Perfil(conn(), p, true), nombre);
    return p.id;
}

// The save works on a list of feeds, so a list of one is passed and the first returned key is the
// new feed's. The feed gets its first price and that price's date in the same step.
qint64 SmallFeedlot::addAlimento(const Alimento& a)
{
    feeds::AlimentoEditado e;
    e.descripcion = a.nombre;
    e.ms = a.ms;
    e.rigurosidad = a.rigurosidad;
    e.precio = a.precio;
    e.fechaPrecio = a.fechaPrecio;
    const auto r = feeds::Guardar_Alimentos(conn(), { e }, kDia);
    require(r.outcome(), a.nombre);
    return r->ids.at(0);
}

// The parts are numbered from 1 in the order given. The feeds they name must exist already, as the
// constructor shows by adding Maiz and Soja first.
qint64 SmallFeedlot::addConcentrado(
    const QString& nombre, const std::vector<std::pair<qint64, double>>& lineas, double adicionado, bool mezcla)
{
    feeds::DatosConcentrado d;
    d.descripcion = nombre;
    d.adicionado = adicionado;
    d.mezcla = mezcla;
    qint64 orden = 0;
    for (const auto& [alimento, prop] : lineas)
        d.lineas.push_back({ alimento, prop, ++orden });
    return feeds::Guardar_Concentrado(conn(), d, kDia);
}

qint64 SmallFeedlot::addReceta(const QString& nombre, const std::vector<LineaReceta>& lineas, double nominal)
{
    // As the recipe screen builds it: each feed chosen in its row and its kilos typed.
    db::Connection& c = conn();
    recipes::GrillaReceta g;
    g.msNominal = nominal;
    for (const LineaReceta& l : lineas) {
        const int fila = int(g.filas.size());
        // The new row goes after the index passed, so fila - 1 appends it: -1 for the first line,
        // then 0, 1 and 2, while the feed is set in rows 0 to 3.
        g.insertarFila(fila - 1);
        require(g.elegirAlimento(c, fila, l.alimento, recipes::Buscar_Ali(c, l.alimento)), nombre);
        // Water is entered through editarKgTc and the other feeds through editarKgMs, so l.kg
        // means different kilos depending on the feed. The feed must be chosen first, because the
        // edit works on the row that elegirAlimento filled.
        require(l.alimento == recipes::kAgua ? g.editarKgTc(fila, l.kg) : g.editarKgMs(fila, l.kg), nombre);
    }
    const Result<qint64> id
        = recipes::Guardar_Receta(c, true, 0, recipes::Receta_De_Grilla(g, nombre, true, nominal), kDia, false);
    require(id.outcome(), nombre);
    return id.value();
}

// Works out the plan and saves the pen with it. The lines are a copy of the caller's plan, filled
// in along the way, and are returned because they carry the trip keys in idVia.
std::vector<DistributionLine> SmallFeedlot::addRodeo(const Rodeo& r)
{
    db::Connection& c = conn();
    pens::RodeoForm f;
    f.id = r.id;
    f.descripcion = r.nombre;
    f.cat = r.categoria;
    f.act = r.actividad;
    f.corral = r.corral;
    f.cabezas = QString::number(r.cabezas);
    // Priority 0 means the test does not mind, and the next one that is free is taken.
    f.prioridad = QString::number(r.prioridad ? r.prioridad : pens::proximaPrioridad(c));
    const auto recetas = feeding_plan::Cargar_Recetas(c);
    std::vector<DistributionLine> lineas = r.plan;
    // The distribution is calculated before the save, from the head count as text and the recipes
    // as they are now. A plan that names a recipe must therefore come after that recipe.
    feeding_plan::Calcular_Distribucion(lineas, escenarios(), recetas, f.cabezas);
    const auto saved
        = pens::Guardar_Rodeo(c, pens::ModoRodeo::Agregar, QStringLiteral("0"), f, escenarios(), lineas, recetas, kDia);
    require(saved.outcome(), r.nombre);
    return lineas;
}

// Weighs one batch through the program's save. The stock is loaded as of the weighing date, and
// that date is also passed as today, so the weighing counts as done on the day itself.
void SmallFeedlot::addPesada(qint64 idDet, const QDate& fecha, double kgCab)
{
    db::Connection& c = conn();
    const QString pen
        = c.scalar(QStringLiteral("select Id_Hac from detalle_rodeos where ID_det = ?"), { idDet }).toString();
    std::vector<weighing::FilaPesada> grupos;
    // The row is taken by value because its weights are replaced: 40 head at 335 kg make a total
    // of 13400. Other batches of the pen are left out and keep their weights.
    for (weighing::FilaPesada x : weighing::Cargar_detalle_corral(c, pen, fecha))
        if (x.idDet == idDet) {
            x.kgCab = kgCab;
            x.kgTot = kgCab * double(x.cabezas);
            x.corral = pen;
            grupos.push_back(x);
        }
    require(weighing::grabarPesada(c, grupos, { .fecha = fecha, .usuario = QStringLiteral("Admin"), .hoy = fecha }),
        QStringLiteral("pesada"));
}

// Inserts the batch directly, without a purchase note, so a test can set the entry date and weight
// as it likes. The pen must exist. Kg_Tot is not given a value here.
qint64 SmallFeedlot::addLote(const Lote& l)
{
    const qint64 id = test::insert(conn(), "detalle_rodeos",
        { { "Id_Hac", l.rodeo }, { "id_cat", l.categoria }, { "sexo", l.sexo }, { "raza", l.raza },
            { "cabezas", l.cabezas }, { "Kg_Cab", l.kgCab }, { "N_tropa", l.tropa }, { "Hotelero", l.hotelero },
            { "Engorde_D", l.engorde }, { "Fec_Ingreso", l.ingreso }, { "Actualizado", kDia } });
    // The recount follows the insert so that it takes the new batch in.
    if (!pens::Conteo_Stock_Carne(conn()))
        throw std::runtime_error("small feedlot: the recount failed");
    return id;
}

// The flags are what make the feed a leftover: with mezcla and concentrado false and sobrante
// true, addPrescripcion labels it "Sobrante". One more row ties it to each pen it comes from.
qint64 SmallFeedlot::addSobrante(const QString& nombre, double ms, const std::vector<QString>& corrales)
{
    const qint64 id = test::insert(conn(), "alimentos",
        { { "descripcion", nombre }, { "ms", ms }, { "alimento", false }, { "concentrado", false }, { "mezcla", false },
            { "sobrante", true } });
    for (const QString& r : corrales)
        test::insert(conn(), "sobrantes_x_rodeos", { { "id_sobrante", id }, { "id_rodeo", r } });
    return id;
}

qint64 SmallFeedlot::addViajeAutomatico(const ViajeAutomatico& v)
{
    db::Connection& c = conn();
    db::Transaction t(c);
    // Recipe 0 stands for the fixture's own, so the constructor must have stored m_ids.engorde
    // before this is used.
    const qint64 receta = v.receta ? v.receta : m_ids.engorde;
    // Totals and prescribed kilos start at 0 and are not summed from the lines below. An unset
    // actualizado is stored as null, which keeps a trip not yet processed apart from one with a
    // date.
    const qint64 id = test::insert(c, "viajes_automaticos",
        { { "turno", QStringLiteral("1") }, { "id_receta", receta },
            { "des_receta",
                c.scalar(QStringLiteral("select Descripcion from dietas where id_dieta = ?"), { receta }).toString() },
            { "Fecha", v.fecha }, { "cab_Tot", 0 }, { "Kg_Tot_Sug", 0 }, { "Kg_Tot_Real", 0 }, { "id_prg", 0 },
            { "id_pres", 0 }, { "Kg_Tot_Pres", 0 },
            { "Actualizado", v.actualizado ? QVariant(*v.actualizado) : QVariant() } });
    for (const auto& [rodeo, kgCab] : v.descargas) {
        const db::Recordset p = c.query(
            QStringLiteral("select descripcion, id_cat, actividad, corral from rodeos where id = ?"), { rodeo });
        // A pen that is not in rodeos is accepted: it gets the name "Corral " plus its id, and 0
        // for category, activity and corral. The fields may be read only when a row was found.
        const bool hay = p.rowCount() > 0;
        test::insert(c, "descargas_automaticos",
            { { "id_viaje", id }, { "id_rodeo", rodeo.toLongLong() },
                { "Descripcion", hay ? p[0].toString() : QStringLiteral("Corral ") + rodeo },
                { "Categoria", hay ? p[1].toInt() : 0 }, { "Actividad", hay ? p[2].toInt() : 0 },
                { "Corral", hay ? p[3].toInt() : 0 }, { "Kg_Sug", kgCab }, { "Kg_Prescriptos", 0 } });
    }
    for (const auto& [alimento, porc] : v.cargas)
        test::insert(c, "cargas_automaticos",
            { { "id_viaje", id }, { "id_alim", alimento },
                { "Descripcion",
                    c.scalar(QStringLiteral("select descripcion from alimentos where id = ?"), { alimento })
                        .toString() },
                { "porc", porc }, { "Kg_Prescriptos", 0 } });
    t.commit();
    return id;
}

// Writes a whole trip reading: the trip row first, then its loads, then its unloads, which refer
// to it by l.id. The caller chooses that key, so two readings need different ones.
qint64 SmallFeedlot::addLectura(const Lectura& l)
{
    db::Connection& c = conn();
    db::Transaction t(c);
    readings::LecturaViaje v;
    v.id = l.id;
    v.turno = l.turno;
    v.idReceta = l.receta;
    v.desReceta
        = c.scalar(QStringLiteral("select Descripcion from dietas where id_dieta = ?"), { l.receta }).toString();
    // With a trip given, its turn and recipe replace those of the reading, so both agree with the
    // plan. The trip must exist, as its first row is read without a check.
    if (l.viaje) {
        const db::Row p
            = c.query(QStringLiteral("select turno, receta, descripcion from viajes where id = ?"), { l.viaje }).row(0);
        v.turno = p[0].toString();
        v.idReceta = p[1].toInt();
        v.desReceta = p[2].toString();
    }
    // The trip's kilos are summed from the loads alone. The unloads are not compared with them, so
    // a test that wants a balanced trip has to give matching figures.
    double sug = 0, real = 0;
    for (const Carga& k : l.cargas) {
        sug += k.kgSug;
        real += k.kgReal;
    }
    qint64 cabezas = 0;
    // Head counts are those the pens have now, not at the reading's date: pens 1 and 2 give 100 +
    // 50 = 150.
    for (const Descarga& d : l.descargas)
        cabezas += c.scalar(QStringLiteral("select cabezas from rodeos where id = ?"), { d.rodeo }).toInt();
    v.fecha = l.fecha;
    v.cabezas = cabezas;
    v.kgSug = sug;
    v.kgReal = real;
    v.idPrg = l.viaje;
    // Prescription 0 means none and is passed on as an empty optional, not as the key 0.
    v.idPres = l.prescripcion ? std::optional<qint64>(l.prescripcion) : std::nullopt;
    v.kgTotPres = l.kgTotPres;
    v.mixer = QStringLiteral("Mixer 1");
    readings::Agregar_Lectura_Viaje(c, v);
    // One clock runs through loads and unloads, a minute apart. From 6:40, four loads fall at 6:40
    // to 6:43 and the two unloads at 6:44 and 6:45.
    QTime hora = l.hora;
    for (const Carga& k : l.cargas) {
        readings::LecturaCarga x;
        x.viaje = l.id;
        x.alimento = k.alimento;
        x.descripcion
            = c.scalar(QStringLiteral("select descripcion from alimentos where id = ?"), { k.alimento }).toString();
        x.kgSug = k.kgSug;
        x.kgReal = k.kgReal;
        x.hora = hora;
        x.operario = l.operario;
        x.nomTablet = QStringLiteral("Mixer 1");
        x.estado = QStringLiteral("M");
        readings::Agregar_Lectura_Carga(c, x);
        hora = hora.addSecs(60);
    }
    readings::LotesPrescripcion lotes(c);
    for (const Descarga& d : l.descargas) {
        const db::Row p = c.query(QStringLiteral("select descripcion, cabezas, id_cat, actividad, corral from rodeos "
                                                 "where id = ?"),
                               { d.rodeo })
                              .row(0);
        readings::LecturaDescarga x;
        x.viaje = l.id;
        x.rodeo = d.rodeo.toLongLong();
        x.descripcion = p[0].toString();
        x.cabezas = p[1].toInt();
        x.categoria = p[2].toInt();
        x.actividad = p[3].toInt();
        x.corral = p[4].toInt();
        x.kgSug = d.kgSug;
        x.kgReal = d.kgReal;
        x.hora = hora;
        x.operario = l.operario;
        x.nomTablet = QStringLiteral("Mixer 1");
        x.estado = QStringLiteral("M");
        // The unload is written first because copiar needs its new key to attach the batches to.
        lotes.copiar(readings::Agregar_Lectura_Descarga(c, x), l.prescripcion, x.rodeo);
        hora = hora.addSecs(60);
    }
    t.commit();
    return l.id;
}

// The kilos follow from the plan: pen 1 gets 1080 + 720 = 1800 for 100 head, which is 18 per head,
// and pen 2 gets 900 for 50 head, again 18. The morning takes 60 % of it, 10.8 per head, and so
// 1620 for 150 head; the afternoon takes 7.2 and so 1080.
std::vector<SmallFeedlot::PrescripcionViaje> SmallFeedlot::viajesDelDia() const
{
    const auto& id = m_ids;
    return { { id.viajeManana, 1620,
                 { { id.silo, 678 }, { id.maiz, 339 }, { id.balanceado, 339 }, { recipes::kAgua, 264 } },
                 { { QStringLiteral("1"), 1080 }, { QStringLiteral("2"), 540 } } },
        { id.viajeTarde, 1080, { { id.silo, 452 }, { id.maiz, 226 }, { id.balanceado, 226 }, { recipes::kAgua, 176 } },
            { { QStringLiteral("1"), 720 }, { QStringLiteral("2"), 360 } } } };
}

// Freezes the day's plan: trips with their loads and unloads, then the pens and batches as they
// stand at the call. Changes made to the stock afterwards do not reach it, so add batches before
// calling this if the prescription should hold them.
qint64 SmallFeedlot::addPrescripcion(const std::vector<PrescripcionViaje>& viajes)
{
    db::Connection& c = conn();
    db::Transaction t(c);
    const qint64 pres = test::insert(c, "Prescripcion",
        { { "fecha", kDia }, { "hora", db::calendarDateTime(kDia, QTime(6, 0)) }, { "precio_leche", 0.0 } });
    for (const PrescripcionViaje& v : viajes) {
        // Turn, recipe and times are copied from the stored trip, so its key must exist. The kilos
        // come from the argument and are not checked against the loads.
        const db::Row p
            = c.query(QStringLiteral("select descripcion, fecha, hora, turno, receta, escenario from viajes "
                                     "where id = ?"),
                   { v.viaje })
                  .row(0);
        test::insert(c, "Prescripcion_Viajes",
            { { "id_prescripcion", pres }, { "id_viaje", v.viaje }, { "descripcion", p[0].variant() },
                { "fecha", p[1].variant() }, { "hora", p[2].variant() }, { "turno", p[3].variant() },
                { "receta", p[4].variant() }, { "escenario", kEscenario }, { "id_escenario", p[5].variant() },
                { "kilos", v.kilos }, { "ms_receta", 50.0 } });
        // A load uses kgSug, the planned kilos; kgReal is ignored, since nothing has been weighed
        // at this stage.
        for (const Carga& k : v.cargas)
            test::insert(c, "Prescripcion_Detalle_alimentos",
                { { "id_prescripcion", pres }, { "id_viaje", v.viaje }, { "id_alimento", k.alimento },
                    { "Alimento",
                        c.scalar(QStringLiteral("select descripcion from alimentos where id = ?"), { k.alimento })
                            .toString() },
                    { "porcentaje", v.kilos > 0 ? k.kgSug * 100 / v.kilos : 0.0 }, { "kilos", k.kgSug } });
        // Shares are taken of the same trip total as for the loads: pen 1 with 1080 of 1620 gets
        // about 66.67 and pen 2 about 33.33.
        for (const Descarga& d : v.descargas)
            test::insert(c, "Prescripcion_DESCARGA",
                { { "id_prescripcion", pres }, { "id_viaje", v.viaje }, { "id_corral", d.rodeo },
                    { "nom_corral", QStringLiteral("Corral ") + d.rodeo },
                    { "porcentaje", v.kilos > 0 ? d.kgSug * 100 / v.kilos : 0.0 }, { "kilos", d.kgSug } });
    }
    // The master data as it stands: every pen and batch line.
    for (const db::Row& r : c.query(QStringLiteral("select id, id_cat, descripcion, cabezas, actividad, corral "
                                                   "from rodeos order by val(id)"))
                                .rows())
        test::insert(c, "prescripcion_rodeos",
            { { "id_prescripcion", pres }, { "id", r[0].variant() }, { "id_cat", r[1].variant() },
                { "descripcion", r[2].variant() }, { "cabezas", r[3].variant() }, { "actividad", r[4].variant() },
                { "corral", r[5].variant() } });
    // Batches of all pens are copied, also of pens that no trip serves, with ID_det kept so that a
    // copy can be matched to its batch.
    for (const db::Row& r : c.query(QStringLiteral("select Id_Hac, ID_det, id_cat, sexo, raza, cabezas, Kg_Cab, "
                                                   "Kg_Tot, N_tropa, ID_Ingreso, Hotelero, Engorde_D, Fec_Ingreso, "
                                                   "Actualizado from detalle_rodeos"))
                                .rows())
        test::insert(c, "Prescripcion_detalle_rodeos",
            { { "Id_Prescripcion", pres }, { "Id_Hac", r[0].variant() }, { "ID_det", r[1].variant() },
                { "id_cat", r[2].variant() }, { "sexo", r[3].variant() }, { "raza", r[4].variant() },
                { "cabezas", r[5].variant() }, { "Kg_Cab", r[6].variant() }, { "Kg_Tot", r[7].variant() },
                { "N_tropa", r[8].variant() }, { "id_ingreso", r[9].variant() }, { "Hotelero", r[10].variant() },
                { "Engorde_D", r[11].variant() }, { "Fec_Ingreso", r[12].variant() },
                { "Actualizado", r[13].variant() } });
    t.commit();
    return pres;
}

// Scenario and recipe are fixed, so the line fits only with the row from escenarios() and after
// kReceta has been saved. The percentages of a pen's lines are expected to come to 100, as 60 and
// 40 do.
DistributionLine SmallFeedlot::linea(const QString& hora, const QString& turno, double porc)
{
    DistributionLine l;
    l.hora = hora;
    l.escenario = kEscenario;
    l.turno = turno;
    l.receta = kReceta;
    l.porc = fmt2(porc);
    return l;
}

// The figures belong together: 90 % of 10 is 9. With the recipe's nominal 50 that makes 9 / 0.50 =
// 18 kilos per head, the amount behind the trips of viajesDelDia.
std::vector<feeding_plan::ScenarioRow> SmallFeedlot::escenarios()
{
    return { { QStringLiteral("0"), kEscenario, fmt2(10), fmt2(90), fmt2(9), QStringLiteral("1") } };
}

qint64 SmallFeedlot::addReporte(const report_designer::ReportDefinition& d)
{
    const Result<qint64> r = report_designer::writeReport(conn(), d);
    // Description and text are joined, so the message is readable whichever of the two the outcome
    // fills.
    if (!r)
        throw std::runtime_error(r.outcome().error().description.toStdString() + r.outcome().text().toStdString());
    return r.value();
}

// Describes one report with two options. A filter's condition is also written word for word in its
// option's SQL, so a condition must be changed in both places. The reading dates used by the
// fixture have to fall within March 2024 to show up.
report_designer::ReportDefinition SmallFeedlot::reporteDescargas()
{
    using report_designer::FilterSlot;
    report_designer::ReportDefinition d;
    d.nombre = QStringLiteral("Descargas");
    d.icono = 3;
    // The date text has the month first, as the 31 in the second date shows. Both options use this
    // one string, in the SQL and in their first filter.
    const QString fecha = QStringLiteral("v.Fecha between #03 01 2024# and #03 31 2024#");
    report_designer::ReportOption corral;
    corral.opcion = 0;
    corral.nombre = QStringLiteral("Por Corral");
    corral.sql = QStringLiteral("SELECT v.Fecha, d.Descripcion AS Corral, d.Kg_Real AS [Kg'], d.Cabezas AS [Cab^], "
                                "d.id_viaje AS [Viaje~] FROM lectura_viajes v INNER JOIN lectura_descarga d ON "
                                "d.id_viaje = v.id WHERE ")
        + fecha + QStringLiteral(" AND d.Descripcion like 'CORRAL 1' AND d.Kg_Real >= 5");
    corral.filtros[0] = FilterSlot { QStringLiteral("Periodo"), QStringLiteral("Fecha"), fecha, {} };
    corral.filtros[1] = FilterSlot { QStringLiteral("Corral:"), QStringLiteral("Texto"),
        QStringLiteral("d.Descripcion like 'CORRAL 1'"),
        QStringLiteral("SELECT DISTINCT Descripcion FROM lectura_descarga ORDER BY Descripcion") };
    corral.filtros[2] = FilterSlot { QStringLiteral("Kilos desde:"), QStringLiteral("Numerico"),
        QStringLiteral("d.Kg_Real >= 5"), {} };
    report_designer::ReportOption porDia;
    porDia.opcion = 1;
    porDia.nombre = QStringLiteral("Por Dia");
    porDia.sql = QStringLiteral("SELECT v.Fecha, Max(v.Fecha) AS Ultima, Sum(d.Kg_Real) AS [Kg'] FROM lectura_viajes v "
                                "INNER JOIN lectura_descarga d ON d.id_viaje = v.id WHERE ")
        + fecha + QStringLiteral(" AND d.Cabezas > 10 GROUP BY v.Fecha");
    porDia.filtros[0] = corral.filtros[0];
    porDia.filtros[1] = FilterSlot { QStringLiteral("Cabezas mas de:"), QStringLiteral("Numerico"),
        QStringLiteral("d.Cabezas > 10"), {} };
    // The detail query repeats the condition on head from the main query, so it has to follow any
    // change to that filter.
    porDia.subSql = QStringLiteral("SELECT d.id_viaje, d.Kg_Real FROM lectura_descarga d WHERE d.Cabezas > 10");
    d.opciones = { corral, porDia };
    // The chart and grouping entries led by 1 name columns of Por Dia, spelt as the SQL does, with
    // the mark at the end of Kg' included.
    d.graficos = { { 1, QStringLiteral("Barras"), QStringLiteral("X"), QStringLiteral("Fecha") },
        { 1, QStringLiteral("Barras"), QStringLiteral("Y"), QStringLiteral("Kg'") } };
    d.agrupa = { { 1, QStringLiteral("Fecha"), QStringLiteral("agrupa") },
        { 1, QStringLiteral("Kg'"), QStringLiteral("Suma") } };
    // The totals led by 0 belong to Por Corral, the one option that selects Cab^. The first has a
    // formula over its column, the second has none.
    d.totaliza = { { 0, 2, QStringLiteral("Kg'"), QStringLiteral("[Kg'] * 2") }, { 0, 3, QStringLiteral("Cab^"), {} } };
    return d;
}

} // namespace vf::test
