/*
 * Turns lines typed by hand into feed loads or pen discharges, saved in the local database or in
 * the cloud. Loads and discharges share one cloud path: each fills an Envio with its table, row
 * builders and totals step, and guardarNube opens the exchange, sends the complete lines and runs
 * that step, over ODBC or the web. The local saves check the trip first, then write inside one
 * transaction. Rows go in before totals are summed, since the sums read the stored rows back. The
 * saves report a caught exception as a failed Outcome.
 */
#include "readings/NuevaCarga.h"

#include "readings/LecturaViaje.h"

#include "core/cloud/ConsultaNube.h"
#include "core/db/Connection.h"
#include "core/format/TypedNumber.h"
#include "core/schema/ColumnValues.h"

#include <QLocale>
#include <QTime>

#include <cmath>

namespace vf::readings {

namespace {

const QString kTablet = QStringLiteral("Velmor Feed-Lot");

QString sinViajeNube(qint64 viaje)
{
    return QStringLiteral("El viaje %1 no está en el servidor Korvex: las líneas no se guardaron en la nube")
        .arg(viaje);
}

// The local lines need their trip: lines of a trip not stored here would belong to nothing.
std::optional<Outcome> sinViajeLocal(db::Connection& c, qint64 viaje)
{
    if (Existe_Lectura_Viaje(c, viaje))
        return std::nullopt;
    return Outcome::refused(QStringLiteral("El viaje %1 no está guardado en esta computadora").arg(viaje));
}

// Text that is no whole number gives 0 rather than an error, so an empty operator is saved as 0,
// and "12.5" would be 0 too; kilos have to arrive already rounded, as Regla_Kilos returns them.
qint64 entero(const QString& texto)
{
    return texto.trimmed().toLongLong();
}

QTime horaDe(const QString& texto)
{
    return QTime::fromString(texto.trimmed(), QStringLiteral("HH:mm"));
}

// Keeps the typed order. The pointers lead into lineas, so the result is usable only while that
// vector lives and is not changed.
std::vector<const LineaNueva*> completas(const std::vector<LineaNueva>& lineas)
{
    std::vector<const LineaNueva*> out;
    for (const LineaNueva& l : lineas)
        if (Fila_Completa(l))
            out.push_back(&l);
    return out;
}

// A number of a cloud answer; nothing for an empty one.
std::optional<double> numeroRespuesta(const QString& texto)
{
    bool ok = false;
    // The C locale reads a decimal point whatever the user's own format is: "1250.5" gives 1250.5.
    const double d = QLocale::c().toDouble(texto.trimmed(), &ok);
    return ok ? std::optional<double>(d) : std::nullopt;
}

// The time as a cloud literal: no time is NULL.
QString horaNube(const QString& texto)
{
    const QTime h = horaDe(texto);
    return h.isValid() ? cloud::Texto_Nube(h.toString(QStringLiteral("HH:mm"))) : QStringLiteral("NULL");
}

QString textoNumero(const QString& texto)
{
    return cloud::Texto_Nube(QString::number(entero(texto)));
}

// The web INSERT of the lines: the tuples last row first.
QString tuplas(const std::vector<const LineaNueva*>& lineas, const std::function<QString(const LineaNueva&)>& tupla)
{
    QString out;
    // Each new tuple is put in front: lines A, B, C become C,B,A, with a comma only between two
    // tuples.
    for (const LineaNueva* l : lineas)
        out = out.isEmpty() ? tupla(*l) : tupla(*l) + QStringLiteral(",") + out;
    return out;
}

// Throws on a refused statement, so a total's update that fails leaves the totals step at once and
// guardarNube reports the save as failed.
void ejecutar(cloud::Consulta_Nube& nube, const QString& sql)
{
    if (!nube.Ejecutar(sql))
        throw AppError(
            5, QStringLiteral("El servidor Korvex no aceptó la sentencia (estado %1)").arg(nube.Ultimo_Estado()));
}

// One cloud total: the sum asked, and when it is neither 0 nor empty, its update. False when the
// web answer held no row.
bool totalNube(
    cloud::Consulta_Nube& nube, const QString& consulta, const QString& clave, const QString& actualizar, qint64 viaje)
{
    const auto filas = nube.Consultar(consulta);
    // An ODBC answer with no row counts as done and leaves the total alone; on the web it is
    // reported, and the caller turns it into a refusal.
    if (filas.empty())
        return nube.Es_Odbc();
    // ODBC columns are read by position and web ones by name, so clave has to equal the alias in
    // the web query.
    const std::optional<double> suma = numeroRespuesta(nube.Es_Odbc() ? filas[0].texto(0) : filas[0].texto(clave));
    if (suma && *suma != 0)
        ejecutar(nube,
            actualizar + cloud::Texto_Numero_Nube(*suma) + QStringLiteral(" where id_viaje = ") + QString::number(viaje)
                + QStringLiteral(";"));
    return true;
}

// What differs between loads and discharges in a cloud save. columnas and tupla serve the web and
// must list the values in the same order; fila serves ODBC, where the table's own column order
// decides.
struct Envio {
    QString tabla;
    QString columnas;
    QString sinLineas; // web: no complete line
    QString errorInsercion; // web: the INSERT not taken
    std::function<QVariantList(const LineaNueva&)> fila; // ODBC: the values by position
    std::function<QString(const LineaNueva&)> tupla; // web
    std::function<void(GuardadoNube&)> totales;
};

// Runs one save from opening to closing. ODBC groups rows and totals in a remote transaction; the
// web branch starts none, so a refused INSERT only adds a notice and the totals are still
// recomputed.
GuardadoNube guardarNube(
    cloud::Consulta_Nube& nube, qint64 viaje, const std::vector<LineaNueva>& lineas, const Envio& e)
{
    GuardadoNube out;
    // A trip made here (0 or below) is not in the cloud: its lines would hang from no trip there.
    if (viaje <= 0) {
        out.outcome = Outcome::refused(sinViajeNube(viaje), MsgIcon::Exclamation);
        return out;
    }
    try {
        if (!nube.Abrir_Intercambio(cloud::Destino_Nube::Principal, false, true)) {
            out.outcome = nube.Rechazo();
            return out;
        }
        const auto filas = completas(lineas);
        if (nube.Es_Odbc()) {
            // With no complete line the ODBC branch inserts nothing but still refreshes the totals
            // and commits; the web branch refuses instead, as an INSERT needs at least one tuple.
            nube.Iniciar_Transaccion();
            for (const LineaNueva* l : filas)
                nube.Insertar_Fila(e.tabla, e.fila(*l));
            // Totals come after the inserts, so their sums count the new rows, and before the
            // commit, so rows and totals take effect together.
            e.totales(out);
            nube.Confirmar_Transaccion();
        } else {
            if (filas.empty()) {
                nube.Cerrar_Intercambio();
                out.outcome = Outcome::refused(e.sinLineas, MsgIcon::Exclamation);
                return out;
            }
            if (!nube.Ejecutar(QStringLiteral("INSERT INTO ") + e.tabla + QStringLiteral(" (") + e.columnas
                    + QStringLiteral(") values ") + tuplas(filas, e.tupla) + QStringLiteral(";")))
                out.avisos.push_back(Outcome::refused(e.errorInsercion, MsgIcon::Critical, QStringLiteral("Error")));
            e.totales(out);
        }
        nube.Cerrar_Intercambio();
    } catch (const std::exception& ex) {
        nube.Cerrar_Intercambio(); // rolls the remote transaction back
        out.outcome = Outcome::failed(ex);
    }
    return out;
}

struct Fuente {
    const char* id;
    const char* nombre;
    const char* tabla;
    const char* filtro;
    const char* orden;
};

Fuente fuente(Lista l)
{
    switch (l) {
    case Lista::Alimentos:
        return { "id", "descripcion", "alimentos", "(alimento <> 0 or concentrado <> 0)", "descripcion" };
    case Lista::Operarios:
        return { "id", "Nick", "usuario", "operario <> 0", "Nick" };
    case Lista::Rodeos:
        // The pens are sorted by val(id), the number in the id, so 9 comes before 10, as it would
        // not in text order.
        return { "id", "descripcion", "rodeos", "", "val(id)" };
    case Lista::Recetas:
        return { "id_dieta", "Descripcion", "dietas", "", "Descripcion" };
    case Lista::Turnos:
        break;
    }
    return { "id", "descripcion", "turnos", "", "descripcion" };
}

} // namespace

std::vector<EntradaLista> Lista_Nombres(db::Connection& c, Lista lista)
{
    const Fuente f = fuente(lista);
    const QString filtro = *f.filtro ? QStringLiteral(" where ") + QLatin1String(f.filtro) : QString();
    std::vector<EntradaLista> out;
    for (const auto& r : c.query(QStringLiteral("select %1, %2 from %3%4 order by %5")
                                     .arg(QLatin1String(f.id), QLatin1String(f.nombre), QLatin1String(f.tabla), filtro,
                                         QLatin1String(f.orden)))
                             .rows())
        out.push_back({ r[1].toString(), r[0].toString().trimmed().toLongLong() });
    return out;
}

qint64 Id_De_Nombre(db::Connection& c, Lista lista, const QString& nombre)
{
    const Fuente f = fuente(lista);
    const db::Recordset r = c.query(QStringLiteral("select %1 from %2 where %3 = ?")
                                        .arg(QLatin1String(f.id), QLatin1String(f.tabla), QLatin1String(f.nombre)),
        { nombre });
    return r.isEmpty() ? 0 : r.at(0, 0).toString().trimmed().toLongLong();
}

// Only blanks are tested, not values: kilos of "0" count as filled in. Hour, name and operator may
// be empty.
bool Fila_Completa(const LineaNueva& l)
{
    return !l.viaje.trimmed().isEmpty() && !l.kilos.trimmed().isEmpty() && !l.id.trimmed().isEmpty();
}

// Checks length, then digits, then ranges. The last two digits are minutes, up to 59, and what
// stands before them is the hour, so only a four digit text can exceed 23. "2359" passes, "1275"
// fails on its minutes.
HoraTipeada Regla_Hora(const QString& tipeado)
{
    const QString t = tipeado.trimmed();
    const auto valor = [](const QString& s) { return s.toInt(); };
    bool digitos = !t.isEmpty();
    for (QChar ch : t)
        digitos = digitos && ch.isDigit();
    HoraTipeada out;
    bool malo = false;
    // Length is tested before digits, so an empty text or the five characters of "12:30" get the
    // length message.
    if (t.size() < 2 || t.size() > 4) {
        out.aviso = QStringLiteral("solo puede ingresar 4 digitos");
    } else if (!digitos) {
        malo = true;
    } else if (t.size() == 2) {
        malo = valor(t) > 59;
    } else if (t.size() == 3) {
        malo = valor(t.right(2)) > 59;
    } else {
        malo = valor(t.right(2)) > 59 || valor(t.left(2)) > 23;
    }
    if (malo)
        out.aviso = QStringLiteral("Ingrese una Hora Valida");
    if (!out.aviso.isEmpty()) {
        out.titulo = QStringLiteral("Hora Invalida");
        out.texto = QStringLiteral("00:00");
        return out;
    }
    // Padding to four lets one cut serve every length: "45" becomes "0045" and then "00:45".
    const QString cuatro = t.rightJustified(4, QLatin1Char('0'));
    out.texto = cuatro.left(2) + QLatin1Char(':') + cuatro.right(2);
    return out;
}

std::optional<qint64> Regla_Kilos(const QString& tipeado)
{
    const std::optional<double> n = fmt::readTypedNumber(tipeado, fmt::NumberKind::Amount);
    // The sign is tested before rounding, so -0.3 is refused instead of becoming 0. Zero is taken.
    if (!n || *n < 0)
        return std::nullopt;
    // Halves round away from zero: 12.5 gives 13.
    return qint64(std::llround(*n));
}

QString Aviso_Kilos()
{
    return QStringLiteral("Ingrese los kilos como un número positivo");
}

// The commit is the last step, so an exception in an insert or update skips it and comes back as a
// failed Outcome. With no complete line the totals are still recomputed.
Outcome Guardar_Local_Carga(db::Connection& c, qint64 viaje, const std::vector<LineaNueva>& lineas)
{
    try {
        if (const auto no = sinViajeLocal(c, viaje))
            return *no;
        db::Transaction t(c);
        for (const LineaNueva* l : completas(lineas)) {
            LecturaCarga x;
            // The row goes under the trip in its own cell, while the check and the totals use
            // viaje, so callers have to pass lines of that same trip.
            x.viaje = entero(l->viaje);
            x.alimento = entero(l->id);
            x.descripcion = l->nombre;
            // No plan exists for these lines, so the typed kilos stand as both suggested and real.
            x.kgSug = x.kgReal = double(entero(l->kilos));
            x.hora = horaDe(l->hora);
            x.operario = entero(l->operario);
            x.kgPrescriptos = 0;
            x.estado = QStringLiteral("X");
            Agregar_Lectura_Carga(c, x);
        }
        // Reads inside the transaction and after the inserts, so the new lines count: 1000 kilos
        // stored plus 250 typed give 1250. An aggregate without grouping returns one row even for
        // no loads, so row 0 exists.
        const db::Recordset s = c.query(
            QStringLiteral("select sum(Kg_Real), sum(Kg_Sug) from lectura_carga where id_viaje = ?"), { viaje });
        // A total whose loads sum to 0 keeps its value.
        if (const double real = s.at(0, 0).toDouble(); real != 0)
            schema::update(c, QStringLiteral("lectura_viajes"), { { QStringLiteral("Kg_Tot_Real"), real } },
                QStringLiteral("id = ?"), { viaje });
        if (const double sug = s.at(0, 1).toDouble(); sug != 0)
            schema::update(c, QStringLiteral("lectura_viajes"), { { QStringLiteral("Kg_Tot_Sug"), sug } },
                QStringLiteral("id = ?"), { viaje });
        t.commit();
        return Outcome::ok();
    } catch (const std::exception& e) {
        return Outcome::failed(e);
    }
}

// Describes the loads for guardarNube. fila and tupla build the same eleven values, so a column
// added to one belongs in the other and in columnas.
GuardadoNube Guardar_Nube_Carga(cloud::Consulta_Nube& nube, qint64 viaje, const std::vector<LineaNueva>& lineas)
{
    Envio e;
    e.tabla = QStringLiteral("lectura_carga_feed");
    e.columnas = QStringLiteral(
        "id_viaje, id_alim, des_alim, porc, kg_sug, kg_real, hora, operario, id_tablet, nom_tablet, suceso");
    e.sinLineas = QStringLiteral("No hay cargas a guardar");
    e.errorInsercion = QStringLiteral("ERROR Carga Alimentos");
    e.fila = [](const LineaNueva& l) {
        const QTime h = horaDe(l.hora);
        return QVariantList { entero(l.viaje), entero(l.id), l.nombre, 0, entero(l.kilos), entero(l.kilos),
            h.isValid() ? QVariant(h.toString(QStringLiteral("HH:mm"))) : QVariant(), entero(l.operario),
            QStringLiteral("0"), kTablet, QStringLiteral("X") };
    };
    e.tupla = [](const LineaNueva& l) {
        return QStringLiteral("(") + textoNumero(l.viaje) + QLatin1Char(',') + textoNumero(l.id) + QLatin1Char(',')
            + cloud::Texto_Nube(l.nombre) + QStringLiteral(",'0',") + textoNumero(l.kilos) + QLatin1Char(',')
            + textoNumero(l.kilos) + QLatin1Char(',') + horaNube(l.hora) + QLatin1Char(',') + textoNumero(l.operario)
            + QStringLiteral(",'0',") + cloud::Texto_Nube(kTablet) + QStringLiteral(",'X')");
    };
    const QString id = QString::number(viaje);
    // nube is captured by reference, which holds because guardarNube runs the lambda before this
    // function returns. The mode is asked inside it, once the exchange is open.
    e.totales = [&nube, viaje, id](GuardadoNube& out) {
        const bool odbc = nube.Es_Odbc();
        if (!totalNube(nube,
                odbc ? QStringLiteral("select sum(Kg_Real) from lectura_carga_feed where id_viaje = ") + id
                     : QStringLiteral("select sum(kg_real) as 'real' from lectura_carga_feed where id_viaje = ") + id
                        + QStringLiteral(" "),
                QStringLiteral("real"),
                odbc ? QStringLiteral("update lectura_viajes_feed set Kg_Tot_Real = ")
                     : QStringLiteral("update lectura_viajes_feed set kg_tot_real = "),
                viaje)) {
            out.outcome = Outcome::refused(
                QStringLiteral("no se pudo actualizar el campo Kg_Reales de la tabla lectura_viajes_feed"));
            return;
        }
        if (!totalNube(nube,
                odbc
                    ? QStringLiteral("select sum(Kg_sug) from lectura_carga_feed where id_viaje = ") + id
                    : QStringLiteral("select sum(kg_sug) as 'sugerido' from lectura_carga_feed where id_viaje = ") + id,
                QStringLiteral("sugerido"),
                odbc ? QStringLiteral("update lectura_viajes_feed set Kg_Tot_sug = ")
                     : QStringLiteral("update lectura_viajes_feed set kg_tot_sug = "),
                viaje))
            out.outcome = Outcome::refused(
                QStringLiteral("no se pudo actualizar el campo Kg_Sugeridos de la tabla lectura_viajes_feed"));
    };
    return guardarNube(nube, viaje, lineas, e);
}

DatosCorral Buscar_Datos_Corral(db::Connection& c, qint64 viaje, qint64 rodeo)
{
    const db::Recordset v = c.query(QStringLiteral("select id_pres from lectura_viajes where id = ?"), { viaje });
    const qint64 pres = v.isEmpty() ? 0 : v.at(0, 0).toInt();
    // Both queries select heads, activity, category, while DatosCorral takes category second,
    // hence columns 0, 2, 1: a row 120, 3, 7 gives 120 heads, category 7, activity 3.
    const auto datos = [](const db::Recordset& r) {
        return DatosCorral { r.at(0, 0).toInt(), r.at(0, 2).toInt(), r.at(0, 1).toInt() };
    };
    // A trip that is not stored, or is stored without a prescription, leaves pres at 0 and goes
    // straight to the current pen; a pen missing from the snapshot ends there too.
    if (pres != 0) {
        const db::Recordset r = c.query(QStringLiteral("select cabezas, actividad, id_cat from prescripcion_rodeos "
                                                       "where id_prescripcion = ? and val(id) = ?"),
            { pres, rodeo });
        if (!r.isEmpty())
            return datos(r);
    }
    const db::Recordset r
        = c.query(QStringLiteral("select cabezas, actividad, id_cat from rodeos where val(id) = ?"), { rodeo });
    return r.isEmpty() ? DatosCorral {} : datos(r);
}

Outcome Guardar_Local_Descarga(db::Connection& c, qint64 viaje, const std::vector<LineaNueva>& lineas)
{
    try {
        if (const auto no = sinViajeLocal(c, viaje))
            return *no;
        db::Transaction t(c);
        for (const LineaNueva* l : completas(lineas)) {
            // The pen's figures are copied into the line, so later changes to the pen do not alter
            // what was saved.
            const DatosCorral d = Buscar_Datos_Corral(c, viaje, entero(l->id));
            LecturaDescarga x;
            x.viaje = entero(l->viaje);
            x.rodeo = entero(l->id);
            x.descripcion = l->nombre;
            x.cabezas = d.cabezas;
            x.categoria = d.categoria;
            x.actividad = d.actividad;
            x.kgSug = x.kgReal = double(entero(l->kilos));
            x.hora = horaDe(l->hora);
            x.operario = entero(l->operario);
            x.kgPrescriptos = 0;
            x.estado = QStringLiteral("X");
            Agregar_Lectura_Descarga(c, x);
        }
        t.commit();
        return Outcome::ok();
    } catch (const std::exception& e) {
        return Outcome::failed(e);
    }
}

// The local connection is needed too: heads, category and activity are looked up here for each
// line and then sent.
GuardadoNube Guardar_Nube_Descarga(
    db::Connection& c, cloud::Consulta_Nube& nube, qint64 viaje, const std::vector<LineaNueva>& lineas)
{
    Envio e;
    e.tabla = QStringLiteral("lectura_descarga_feed");
    e.columnas = QStringLiteral("id_viaje, id_rodeo, nom_rodeo, cabezas, porc, kg_cab, kg_sug, kg_real, hora, "
                                "operario, id_tablet, nom_tablet, categoria, actividad, gps, suceso");
    e.sinLineas = QStringLiteral("No hay descargas a guardar");
    e.errorInsercion = QStringLiteral("ERROR Carga Rodeos");
    e.fila = [&c, viaje](const LineaNueva& l) {
        const DatosCorral d = Buscar_Datos_Corral(c, viaje, entero(l.id));
        const QTime h = horaDe(l.hora);
        return QVariantList { entero(l.viaje), entero(l.id), l.nombre, d.cabezas, 0, 0, entero(l.kilos),
            entero(l.kilos), h.isValid() ? QVariant(h.toString(QStringLiteral("HH:mm"))) : QVariant(),
            entero(l.operario), QString(), kTablet, d.categoria, d.actividad, QString(), QStringLiteral("X") };
    };
    // Builds the same sixteen values as fila, in the order of columnas; guardarNube uses just one
    // of the two builders.
    e.tupla = [&c, viaje](const LineaNueva& l) {
        const DatosCorral d = Buscar_Datos_Corral(c, viaje, entero(l.id));
        return QStringLiteral("(") + textoNumero(l.viaje) + QLatin1Char(',') + textoNumero(l.id) + QLatin1Char(',')
            + cloud::Texto_Nube(l.nombre) + QLatin1Char(',') + cloud::Texto_Nube(QString::number(d.cabezas))
            + QStringLiteral(",'0','0',") + textoNumero(l.kilos) + QLatin1Char(',') + textoNumero(l.kilos)
            + QLatin1Char(',') + horaNube(l.hora) + QLatin1Char(',') + textoNumero(l.operario) + QStringLiteral(",'',")
            + cloud::Texto_Nube(kTablet) + QLatin1Char(',') + cloud::Texto_Numero_Nube(double(d.categoria))
            + QLatin1Char(',') + cloud::Texto_Numero_Nube(double(d.actividad)) + QStringLiteral(",'','X')");
    };
    const QString id = QString::number(viaje);
    // Sums the heads of the trip's discharge rows, so pens of 120 and 80 heads set cab_tot to 200.
    e.totales = [&nube, viaje, id](GuardadoNube& out) {
        const bool odbc = nube.Es_Odbc();
        if (!totalNube(nube,
                odbc ? QStringLiteral("select sum(cabezas) from lectura_descarga_feed where id_viaje = ") + id
                     : QStringLiteral("select sum(cabezas) as 'cab' from lectura_descarga_feed where id_viaje = ") + id
                        + QStringLiteral(" "),
                QStringLiteral("cab"), QStringLiteral("update lectura_viajes_feed set cab_tot = "), viaje))
            out.outcome = Outcome::refused(
                QStringLiteral("no se pudo actualizar el campo Cabezas Totales de la tabla lectura_viajes_feed"));
    };
    return guardarNube(nube, viaje, lineas, e);
}

} // namespace vf::readings
