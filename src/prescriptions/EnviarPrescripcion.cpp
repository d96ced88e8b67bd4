/*
 * Sends the trips, their recipes and the master tables to the cloud, replacing the client's
 * earlier rows, and saves a local snapshot of the prescription in the same run.
 * Enviar_Prescripcion opens the exchange, saves the snapshot in an uncommitted transaction, builds
 * the rows in memory, deletes the client's rows table by table, and then inserts. The local commit
 * comes before the cloud confirmation. Failed inserts of essential tables undo the upload, while
 * those of the other tables are collected for the closing message, provided the exchange is still
 * open.
 */
#include "prescriptions/EnviarPrescripcion.h"

#include "prescriptions/GuardarPrescripciones.h"

#include "core/cloud/ConsultaNube.h"
#include "core/cloud/SubidaNube.h"
#include "core/db/Connection.h"
#include "core/format/VbFormat.h"
#include "core/services/ErrorText.h"

#include <QHash>
#include <QSet>

#include <algorithm>
#include <optional>
#include <utility>

namespace vf::prescriptions {

namespace {

using cloud::Fecha_Nube;
using cloud::Numero_Nube;
using cloud::Texto_Nube;

const QString kProcEnviar = QStringLiteral("CmdEnviar_Click");
const QString kVentana = QStringLiteral("FrmViajes");

// One table to upload. Every row in filas must hold its values in the order and number of the
// names in columnas, since nothing here pairs them by name.
struct Tabla {
    Tabla() = default;
    Tabla(QString n, QString c, QString t, QString m, bool imp = true)
        : nombre(std::move(n))
        , columnas(std::move(c))
        , texto(std::move(t))
        , mensaje(std::move(m))
        , imprescindible(imp)
    { }
    QString nombre;
    QString columnas;
    QString texto; // the panel's text while it is sent
    QString mensaje; // when the service does not take it
    bool imprescindible = true; // its failure rolls everything back
    std::vector<QStringList> filas;
};

QString id(qint64 v)
{
    return Numero_Nube(v);
}

QString num(double v)
{
    return Numero_Nube(v);
}

// For figures taken from a grid's text: the shown text is parsed to a number first and then
// written in the cloud's number format.
QString numMostrado(const QString& texto)
{
    return Numero_Nube(Numero_Mostrado(texto));
}

// The trip tables and the recipe lists, from the trips in display order.
struct Viajes {
    // The empty third argument is the panel text, so the sending loop stays silent for this table;
    // armarViajes reports the trips one by one instead.
    Tabla viajes { QStringLiteral("prg_viajes_feed"),
        QStringLiteral("cliente, id, fecha, turno, id_receta, id_operario, tot_carga, orden, recal, hora, escenario, "
                       "id_pres"),
        {}, QStringLiteral("ERROR Carga Viajes") };
    Tabla descargas { QStringLiteral("prg_descarga_feed"),
        QStringLiteral("cliente, id_viaje, fecha, turno, id_rodeo, porcentaje, kilos, orden"), {},
        QStringLiteral("ERROR Carga Prg Descarga") };
    Tabla sobrantes { QStringLiteral("sobrantes"), QStringLiteral("cliente, id_viaje, id_sob, porc"), {},
        QStringLiteral("ERROR Carga Sobrantes por viajes") };
    Tabla operarios { QStringLiteral("operarios_viajes_feed"), QStringLiteral("cliente, id_operario, id_viaje"), {},
        QStringLiteral("ERROR Carga Operarios por viajes") };
    Tabla recetas { QStringLiteral("recetas_feed"), QStringLiteral("cliente, id, nombre, ms"),
        QStringLiteral("Enviando... Recetas"), QStringLiteral("ERROR Carga receta") };
    Tabla detalleRecetas { QStringLiteral("detalle_receta_feed"),
        QStringLiteral("cliente, id_receta, id_alimentos, alimento, porcentaje, orden"),
        QStringLiteral("Enviando... Detalle de Recetas"), QStringLiteral("ERROR Carga detalle Receta") };
    int enviados = 0;
};

// Works in memory only: it turns the listed trips into table rows and sends nothing, so a failure
// here leaves the cloud rows untouched.
Viajes armarViajes(
    const ListaViajes& lista, const QString& cli, qint64 idPres, bool recalcular, int total, const Progress& progress)
{
    Viajes out;
    std::vector<const ViajeLista*> orden = lista.validos();
    // Sorted by the trips' place on screen. The stable sort keeps trips with an equal fila in the
    // order validos() gave them.
    std::stable_sort(
        orden.begin(), orden.end(), [](const ViajeLista* a, const ViajeLista* b) { return a->fila < b->fila; });
    QSet<qint64> recetas;
    QSet<std::pair<qint64, qint64>> pares;
    for (const ViajeLista* v : orden) {
        // Trips without child rows are left out. Enviar_Prescripcion counts its total by the same
        // test, and the two must agree for the progress to end at the total.
        if (v->hijos.empty())
            continue;
        const QString viaje = id(v->id);
        const QString fecha = Fecha_Nube(v->fecha);
        const QString turno = id(qint64(fmt::Val(v->turno)));
        QString kilos = v->kilos;
        // Both separators are dropped, so "1,234" and "1.234" each become 1234. This relies on the
        // text showing whole kilos, because decimals would be read as further digits. Text that is
        // not a number gives 0.
        kilos.remove(QLatin1Char(',')).remove(QLatin1Char('.'));
        // The values follow viajes.columnas. id_operario goes as 0 here; the operators of a trip
        // travel in their own table.
        out.viajes.filas.push_back({ cli, viaje, fecha, turno, id(v->idReceta), id(0), id(kilos.toLongLong()),
            id(v->fila), id(recalcular ? 1 : 0), Texto_Nube(v->hora), Texto_Nube(v->escenario), id(idPres) });
        // Several trips may share a recipe, but it is sent once, with the name and ms of the first
        // trip that uses it.
        if (!recetas.contains(v->idReceta)) {
            recetas.insert(v->idReceta);
            out.recetas.filas.push_back(
                { cli, id(v->idReceta), Texto_Nube(v->receta), num(Numero_Mostrado(v->msReceta)) });
        }
        Recorrer_Secciones(*v, [&](Seccion s, const FilaHijo& f) {
            switch (s) {
            case Seccion::Alimentos: {
                // If two trips use recipe 7 and both list feed 3, the pair (7, 3) gives one detail
                // row, with the percentage and sequence of the first trip in display order.
                const std::pair<qint64, qint64> par { v->idReceta, f.id.toLongLong() };
                if (!pares.contains(par)) {
                    pares.insert(par);
                    out.detalleRecetas.filas.push_back({ cli, id(par.first), id(par.second), Texto_Nube(f.nombre),
                        numMostrado(f.porcentaje), id(f.secuencia) });
                }
                break;
            }
            case Seccion::Sobrantes:
                out.sobrantes.filas.push_back({ cli, viaje, id(f.id.toLongLong()), numMostrado(f.porcentaje) });
                break;
            case Seccion::Corrales:
                // The pen id is sent as text, unlike the other ids in this switch, which go as
                // numbers. The percentage column gets a fixed 0, and the amount comes from the
                // kilos shown.
                out.descargas.filas.push_back(
                    { cli, viaje, fecha, turno, Texto_Nube(f.id), id(0), numMostrado(f.kilos), id(f.secuencia) });
                break;
            case Seccion::Operarios:
                out.operarios.filas.push_back({ cli, id(f.id.toLongLong()), viaje });
                break;
            case Seccion::Ninguna:
                break;
            }
        });
        ++out.enviados;
        // The counter rises before the call, so three trips report 1, 2 and 3 of 3.
        progress(out.enviados, total, QStringLiteral("Enviando... Viajes"));
    }
    return out;
}

// The master tables, in sending order after the recipes' place.
struct Maestros {
    Tabla rodeos, actividades, operarios, alimentos, concentrados, detalleConcentrado, opciones, escenarios, lecturas;
    QStringList sinPrecio;
};

// Reads the local tables into rows, mostly by column position from "select *", so a change in the
// column order of a local table changes what is sent. The tables built with a final false are
// optional: the run can go on when their insert fails.
Maestros armarMaestros(db::Connection& c, const QString& cli, qint64 idPres, bool odbc, const QDate& hoy)
{
    Maestros m;
    // Column 11, the rfid, is read only if the row has it; a shorter table sends empty text
    // instead.
    m.rodeos
        = { QStringLiteral("rodeos_feed"), QStringLiteral("cliente, id, descripcion, cabezas, kg_cab, actividad, rfid"),
              QStringLiteral("Enviando... Corrales"), QStringLiteral("ERROR Carga Rodeos") };
    // kg_cab carries the pen's category, as the tablets have always received it.
    for (const db::Row& r : c.query(QStringLiteral("select * from rodeos order by val(id), id")).rows())
        m.rodeos.filas.push_back({ cli, Texto_Nube(r[0].toString()), Texto_Nube(r[2].toString()), id(r[6].toInt()),
            id(r[1].toInt()), id(r[8].toInt()), Texto_Nube(r.size() > 11 ? r[11].toString() : QString()) });

    m.actividades = { QStringLiteral("actividades"), QStringLiteral("Cliente, Id, Descripcion"),
        QStringLiteral("Enviando... Actividades"), QStringLiteral("ERROR Carga Actividad") };
    for (const db::Row& r : c.query(QStringLiteral("select * from actividad")).rows())
        m.actividades.filas.push_back({ cli, id(r[0].toInt()), Texto_Nube(r[1].toString()) });

    m.operarios = { odbc ? QStringLiteral("Operarios") : QStringLiteral("operarios"),
        QStringLiteral("Cliente, Id, Nick, Clave, Nom_Ape"), QStringLiteral("Enviando... Operarios"),
        QStringLiteral("ERROR carga operarios"), false };
    // Only users marked as operators are sent. Nom_Ape joins columns 1 and 2 with a comma, so "A"
    // and "B" give "A, B".
    for (const db::Row& r : c.query(QStringLiteral("select * from usuario where operario <> 0")).rows())
        m.operarios.filas.push_back({ cli, id(r[10].toInt()), Texto_Nube(r[7].toString()), Texto_Nube(r[6].toString()),
            Texto_Nube(r[1].toString() + QStringLiteral(", ") + r[2].toString()) });

    m.alimentos = { QStringLiteral("alimentos"), QStringLiteral("Cliente, Id, Descripcion, ms, precio"),
        QStringLiteral("Enviando... Alimentos"), QStringLiteral("ERROR carga alimentos"), false };
    m.concentrados = { QStringLiteral("concentrados"), QStringLiteral("cliente, id, descripcion, mezcla, id_pres"),
        QStringLiteral("Enviando... Concentrados"), QStringLiteral("ERROR carga Concentrados"), false };
    AlimentosPrescripcion alimentos = Alimentos_Prescripcion(c, hoy);
    // The names of feeds sent without a price are passed on for the closing message.
    m.sinPrecio = alimentos.sinPrecio;
    for (const AlimentoPrescripcion& a : alimentos.filas) {
        m.alimentos.filas.push_back({ cli, id(a.id), Texto_Nube(a.nombre), num(a.ms), num(a.precio) });
        // A concentrate is sent twice: as a feed in the row above, like the rest, and here with
        // its mixing flag and the id of this prescription.
        if (a.concentrado)
            m.concentrados.filas.push_back({ cli, id(a.id), Texto_Nube(a.nombre), id(a.mezcla ? 1 : 0), id(idPres) });
    }

    m.detalleConcentrado = { QStringLiteral("detalle_concentrado"),
        QStringLiteral("cliente, id_con, id_alim, alim, porc, orden"),
        QStringLiteral("Enviando... Detalle Concentrado"), QStringLiteral("ERROR carga detalle concentrado"), false };
    // The left join keeps lines whose feed is gone from alimentos. Their a.id is null, so they go
    // out under the name "No Existe" with the id the line holds.
    for (const db::Row& r :
        c.query(QStringLiteral("select d.id_con, d.id_ali, a.id, a.descripcion, d.prop, d.orden "
                               "from detalle_concentrado d left join alimentos a on a.id = d.id_ali"))
            .rows())
        m.detalleConcentrado.filas.push_back({ cli, id(r[0].toInt()), id(r[1].toInt()),
            Texto_Nube(r[2].isNull() ? QStringLiteral("No Existe") : r[3].toString()), num(r[4].toDouble()),
            num(r[5].toDouble()) });

    m.opciones = { QStringLiteral("opciones_ignorar"), QStringLiteral("cliente, id_opcion, descripcion"),
        QStringLiteral("Enviando... Opciones al Ignorar"), QStringLiteral("ERROR Carga Opciones al Ignorar") };
    for (const db::Row& r : c.query(QStringLiteral("select * from opciones_ignorar")).rows())
        m.opciones.filas.push_back({ cli, id(r[0].toInt()), Texto_Nube(r[1].toString()) });

    m.escenarios = { QStringLiteral("escenarios"), QStringLiteral("cliente, id, descripcion"),
        QStringLiteral("Enviando... Escenarios"), QStringLiteral("ERROR enviar escenarios"), false };
    for (const db::Row& r : c.query(QStringLiteral("select * from escenarios")).rows())
        m.escenarios.filas.push_back({ cli, id(r[0].toInt()), Texto_Nube(r[1].toString()) });

    m.lecturas = { QStringLiteral("lectura_comederos"), QStringLiteral("cliente, id_rodeo, escenario, kg_cab, porc"),
        QStringLiteral("Enviando... Lectura de Comederos"), QStringLiteral("ERROR enviar Lectura de Comederos"),
        false };
    for (const db::Row& r : c.query(QStringLiteral("select * from lectura_comederos")).rows())
        m.lecturas.filas.push_back(
            { cli, Texto_Nube(r[0].toString()), id(r[1].toInt()), num(r[2].toDouble()), num(r[3].toDouble()) });
    return m;
}

QString textoError(const cloud::CloudError& e)
{
    return QStringLiteral("Error %1 (%2)").arg(e.number()).arg(e.description());
}

// Composes the closing message once the sending is over. Failed optional tables replace the
// success text and change the icon and title; the feeds sent at price 0 are added to whichever
// text was chosen.
void cierre(EnvioPrescripcion& out)
{
    QString texto = QStringLiteral("Se envió correctamente la informacion al servidor");
    out.icono = MsgIcon::Information;
    out.titulo = QStringLiteral("Informacion... Exitosa");
    if (!out.fallidas.isEmpty()) {
        texto = QStringLiteral("La informacion se envió al servidor, salvo estas tablas:\r\n\r\n")
            + out.fallidas.join(QStringLiteral("\r\n"))
            + QStringLiteral("\r\n\r\nLos mixers pueden no tener esas filas: vuelva a enviar cuando el servidor "
                             "responda.");
        out.icono = MsgIcon::Exclamation;
        out.titulo = QStringLiteral("Informacion");
    }
    if (!out.sinPrecio.isEmpty())
        texto += QStringLiteral("\r\n\r\nSe enviaron con precio 0, porque sus proporciones suman 0: ")
            + out.sinPrecio.join(QStringLiteral(", ")) + QLatin1Char('.');
    out.mensaje = texto;
}

} // namespace

// Gives the tables to clear with the name of their client column. Both modes list the same 15
// tables, and only the place of actividades differs: after rodeos_feed without ODBC, after
// sobrantes with it.
std::vector<std::pair<QString, QString>> Tablas_Borrado(bool odbc)
{
    const auto t = [](const char* tabla, const char* col) {
        return std::pair { QString::fromLatin1(tabla), QString::fromLatin1(col) };
    };
    std::vector<std::pair<QString, QString>> v { t("prg_viajes_feed", "cliente"), t("prg_descarga_feed", "cliente"),
        t("Alimentos", "Cliente"), t("Operarios", "Cliente"), t("operarios_viajes_feed", "cliente"),
        t("rodeos_feed", "cliente") };
    const auto actividades = t("actividades", "Cliente");
    if (!odbc)
        v.push_back(actividades);
    for (const char* x : { "recetas_feed", "detalle_receta_feed", "concentrados", "detalle_concentrado", "sobrantes" })
        v.push_back(t(x, "cliente"));
    if (odbc)
        v.push_back(actividades);
    for (const char* x : { "opciones_ignorar", "escenarios", "lectura_comederos" })
        v.push_back(t(x, "cliente"));
    return v;
}

// `precioLeche` is both input and output, and it changes only when the run gets past the local
// commit. Failures are returned in the outcome: cancellation and standard exceptions are caught at
// the end.
EnvioPrescripcion Enviar_Prescripcion(db::Connection& c, const ListaViajes& lista, const cloud::Ajustes_Nube& ajustes,
    bool recalcularDescargas, double& precioLeche, const QDateTime& ahora, const Progress& progress)
{
    EnvioPrescripcion out;
    int total = 0;
    for (const ViajeLista* v : lista.validos())
        total += v->hijos.empty() ? 0 : 1;
    progress(0, total, QStringLiteral("Iniciando conexion con el servidor"));

    // nube and subida are declared outside the try block so that they are still alive in the
    // handlers, which need to ask whether the cloud copy is incomplete. Locals of the block, such
    // as the transaction, are already destroyed by then.
    cloud::Consulta_Nube nube(ajustes);
    std::optional<cloud::Subida_Nube> subida;
    try {
        // Opened before the local transaction starts, so a refused connection ends the run with no
        // snapshot written.
        if (!nube.Abrir_Intercambio(cloud::Destino_Nube::Principal, false, true)) {
            out.outcome = nube.Rechazo();
            return out;
        }
        const bool odbc = nube.Es_Odbc();
        const QString cli = Numero_Nube(nube.Cliente().toLongLong());

        // The commit is reached only after the insert loop, so each early return below leaves the
        // snapshot uncommitted.
        db::Transaction t(c);
        progress(0, total, QStringLiteral("Guardando Prescripciones"));
        // Guardar_Prescripciones works on a copy; the caller's price is written after the commit,
        // so a failed run leaves it as it was.
        double leche = precioLeche;
        Result<Prescripcion> snap = Guardar_Prescripciones(c, lista, ahora, leche);
        if (!snap) {
            out.outcome = snap.outcome();
            out.procedimiento = QStringLiteral("Guardar_Prescripciones");
            return out;
        }
        const qint64 idPres = snap->id;

        // All rows are built before the first cloud deletion. If a local query throws here, subida
        // is still empty and the client's rows in the cloud have not been touched.
        Viajes viajes = armarViajes(lista, cli, idPres, recalcularDescargas, total, progress);
        Maestros m = armarMaestros(c, cli, idPres, odbc, ahora.date());

        subida.emplace(nube);
        // Every table is cleared before the first insert. One failed deletion ends the run, even
        // for a table whose insert is optional, because new rows would otherwise join the old
        // ones.
        for (const auto& [tabla, columna] : Tablas_Borrado(odbc)) {
            QString causa;
            bool ok = false;
            // Caught here so that the message can name the table along with the cloud's error.
            // Other exceptions, cancellation among them, pass on to the handlers below.
            try {
                ok = subida->Borrar_Filas_Cliente(tabla, columna);
            } catch (const cloud::CloudError& e) {
                causa = QStringLiteral("\r\n") + textoError(e);
            }
            if (!ok) {
                subida->Deshacer();
                out.outcome = Outcome::refused(
                    subida->Mensaje_Fallo(QStringLiteral("ERROR Borrando datos anteriores de ") + tabla + causa),
                    MsgIcon::Critical, QStringLiteral("Error"));
                return out;
            }
        }

        // The pointers refer to the locals viajes and m, which must stay in place until the loop
        // ends. The trips and what hangs from them go first.
        const std::vector<const Tabla*> orden { &viajes.viajes, &viajes.descargas, &viajes.sobrantes, &viajes.operarios,
            &m.rodeos, &m.actividades, &viajes.recetas, &viajes.detalleRecetas, &m.operarios, &m.alimentos,
            &m.concentrados, &m.detalleConcentrado, &m.opciones, &m.escenarios, &m.lecturas };
        for (const Tabla* e : orden) {
            if (!e->texto.isEmpty())
                progress(total, total, e->texto);
            QString causa;
            bool ok = false;
            try {
                // A false result and a CloudError are handled alike below; the exception just adds
                // its text to the message in causa.
                ok = subida->Insertar_Filas(e->nombre, e->columnas, e->filas);
            } catch (const cloud::CloudError& err) {
                causa = QStringLiteral(" (") + textoError(err) + QLatin1Char(')');
            }
            if (ok)
                continue;
            // A failure that closed the exchange (ODBC rolls its transaction back) ends the run.
            if (e->imprescindible || !nube.Abierto()) {
                subida->Deshacer();
                out.outcome = Outcome::refused(
                    subida->Mensaje_Fallo(e->mensaje + causa), MsgIcon::Critical, QStringLiteral("Error"));
                return out;
            }
            // An optional table failed and the exchange is still open: its message is kept for
            // cierre and the loop goes on to the next table.
            out.fallidas << e->mensaje + causa;
        }

        // The snapshot first: a snapshot the cloud never got is harmless, the reverse is not.
        t.commit();
        // Past the commit the snapshot is permanent, so the caller can take the new price even if
        // the confirmation that follows throws.
        precioLeche = leche;
        subida->Confirmar();
        nube.Cerrar_Intercambio();
        out.idPrescripcion = idPres;
        out.viajes = viajes.enviados;
        out.sinPrecio = m.sinPrecio;
        cierre(out);
        return out;
    } catch (const Cancelled&) {
        // Stopped by the panel's "Cancelar" while a request was under way.
        if (subida && subida->Copia_Incompleta())
            out.outcome = Outcome::refused(subida->Mensaje_Fallo(QStringLiteral("Se canceló el envío.")),
                MsgIcon::Exclamation, QStringLiteral("Enviar KX"));
        else
            out.outcome = Outcome::cancelled();
        return out;
    } catch (const std::exception& e) {
        // Set for either branch, so the caller knows which procedure the failure belongs to.
        out.procedimiento = kProcEnviar;
        // With a partly replaced cloud copy the message has to say so, and the error text is
        // wrapped by Mensaje_Fallo. Without one, the exception is reported as an ordinary failure.
        if (subida && subida->Copia_Incompleta()) {
            const errors::ErrorInfo info = errors::infoOf(e);
            out.outcome = Outcome::refused(subida->Mensaje_Fallo(errors::enFormulario(info, kProcEnviar, kVentana)),
                MsgIcon::Critical, errors::titleErrorEn(kProcEnviar));
        } else {
            out.outcome = Outcome::failed(e);
        }
        return out;
    }
}

} // namespace vf::prescriptions
