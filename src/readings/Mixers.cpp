/*
 * Edits, stores and exchanges mixer records through a grid that serves as the working copy. Local
 * rows carry their database id, so a cell edit or a deletion goes straight to the table;
 * downloaded rows carry id 0 and stay in the grid until they are saved as a replacement of the
 * whole table. Uploads send what the grid holds, without reading the local table. Numbers typed in
 * the add panel and in the grid pass through the same reader, so both follow the same limits and
 * messages. Database and cloud exceptions raised inside the try blocks are turned into outcomes
 * for the caller to show.
 */
#include "readings/Mixers.h"

#include "readings/NumeroNube.h"

#include "core/cloud/ConsultaNube.h"
#include "core/cloud/SubidaNube.h"
#include "core/db/Connection.h"
#include "core/format/TypedNumber.h"
#include "core/format/VbFormat.h"
#include "core/grid/GridModel.h"
#include "core/schema/ColumnValues.h"
#include "core/services/Services.h"

#include <cmath>

namespace vf::readings {

namespace {

constexpr int kIconoEliminar = 9; // the grid buttons' "delete record"
const QString kCampos = QStringLiteral("Todos los campos son requeridos, completelos antes de Guardar");
// The value tuples of Filas_Subida_Mixers must keep this order. The cloud spells the known weight
// pesocon, while the local column is peso_con.
const QString kColumnasNube = QStringLiteral("cliente, dir_caja, nombre, calibracion, pesocon, tara, defecto");

// An empty name means the item has no column that may be edited, as with the id and the delete
// button; Cambiar_Celda_Mixer relies on that to leave such cells alone.
QString columnaLocal(int item)
{
    switch (item) {
    case ItMixNombre:
        return QStringLiteral("nombre");
    case ItMixDireccion:
        return QStringLiteral("dir_caja");
    case ItMixCalibracion:
        return QStringLiteral("calibracion");
    case ItMixPeso:
        return QStringLiteral("peso_con");
    case ItMixTara:
        return QStringLiteral("tara");
    default:
        return {};
    }
}

// A typed number of the column, or the refusal that names what it must be. The Part's "," to
// "." rewrite is the reading of the user's decimal comma.
Result<QVariant> leerNumero(int item, const QString& texto)
{
    // Only the calibration accepts decimals; any other item is read as a whole number, and one
    // that is neither calibration nor weight is named as the tare in the messages.
    const bool decimal = item == ItMixCalibracion;
    const auto n = fmt::readTypedNumber(texto, decimal ? fmt::NumberKind::Decimal : fmt::NumberKind::Whole);
    const QString campo = item == ItMixCalibracion ? QStringLiteral("La calibración")
        : item == ItMixPeso                        ? QStringLiteral("El peso conocido")
                                                   : QStringLiteral("La tara");
    if (!n)
        return Outcome::refused(
            campo + (decimal ? QStringLiteral(" debe ser un número") : QStringLiteral(" debe ser un número entero")),
            MsgIcon::Exclamation, QStringLiteral("Mixers"));
    if (decimal)
        return QVariant(*n);
    // The range is checked on the double before it is rounded to an integer: 2147483647 passes and
    // 2147483648 is refused. The limit applies to the magnitude, so it is the same for negative
    // numbers.
    if (std::abs(*n) > 2147483647.0) // a long column
        return Outcome::refused(
            campo + QStringLiteral(" es demasiado grande"), MsgIcon::Exclamation, QStringLiteral("Mixers"));
    return QVariant(qint64(std::llround(*n)));
}

// vistaLocal must be the value given to Columnas_Mixers, since the button's column exists only in
// the local view. The caller calls populate once after its last row.
void agregarFila(grid::GridModel& g, const Mixer& m, bool vistaLocal)
{
    grid::Record& r = g.addRecord();
    r.set(ItMixId, m.id);
    r.set(ItMixNombre, m.nombre);
    r.set(ItMixDireccion, m.dirCaja);
    r.set(ItMixCalibracion, m.calibracion);
    r.set(ItMixPeso, m.pesoCon);
    r.set(ItMixTara, m.tara);
    if (vistaLocal)
        r.cell(ItMixEliminar).addButton(kIconoEliminar);
}

// The reverse of agregarFila: it reads the cells as they stand now, so edits made in the download
// view are part of what gets saved or uploaded.
Mixer deRegistro(const grid::Record& r)
{
    Mixer m;
    m.id = r.value(ItMixId).toLongLong();
    m.nombre = r.value(ItMixNombre).toString();
    m.dirCaja = r.value(ItMixDireccion).toString();
    m.calibracion = r.value(ItMixCalibracion).toDouble();
    m.pesoCon = r.value(ItMixPeso).toLongLong();
    m.tara = r.value(ItMixTara).toLongLong();
    return m;
}

// The id is left out so that the database assigns one; an id held in m is ignored. The callers
// supply the transaction.
void insertar(db::Connection& c, const Mixer& m)
{
    schema::insert(c, QStringLiteral("mixers"),
        { { QStringLiteral("dir_caja"), m.dirCaja }, { QStringLiteral("nombre"), m.nombre },
            { QStringLiteral("calibracion"), m.calibracion }, { QStringLiteral("peso_con"), m.pesoCon },
            { QStringLiteral("tara"), m.tara } });
}

// A cloud value as a number; 0 for a missing one.
double numeroNube(const cloud::Fila_Nube& f, bool odbc, int posicion, const QString& clave)
{
    // The two connection modes address a value differently, so each call passes both the position
    // and the key and only one of them is used.
    return Numero_De_Nube(odbc ? f.texto(posicion) : f.texto(clave)).value_or(0);
}

} // namespace

// Whatever the grid held is dropped, unsaved downloaded rows included.
void Columnas_Mixers(grid::GridModel& g, bool vistaLocal)
{
    g.removeAllRecords();
    g.removeAllColumns();
    g.setAllowEdit(true);
    // Columns are added in the order of ItemMixer because an item is also its position. The id
    // cannot be edited, as it selects the row that edits and deletions act on.
    g.addColumn(ItMixId, QStringLiteral("ID"), 18).setAlignment(Qt::AlignLeft).setEditable(false);
    g.addColumn(ItMixNombre, QStringLiteral("Descripción"), 100).setEditable(true);
    g.addColumn(ItMixDireccion, QStringLiteral("Direccion Bluetooth"), 100).setEditable(true);
    // The numbers are read by the check below (a text that is none comes with its message).
    g.addColumn(ItMixCalibracion, QStringLiteral("Calibracion"), 50)
        .setAlignment(Qt::AlignRight)
        .setNumberFormat(QStringLiteral("0.00##"), fmt::NumberKind::Decimal)
        .setEditable(true);
    g.addColumn(ItMixPeso, QStringLiteral("Peso Conocido"), 50)
        .setAlignment(Qt::AlignRight)
        .setNumberFormat(QStringLiteral("0"), fmt::NumberKind::Whole)
        .setEditable(true);
    g.addColumn(ItMixTara, QStringLiteral("Tara"), 50)
        .setAlignment(Qt::AlignRight)
        .setNumberFormat(QStringLiteral("0"), fmt::NumberKind::Whole)
        .setEditable(true);
    // The delete column comes last, so leaving it out does not shift the positions of the others.
    if (vistaLocal)
        g.addColumn(ItMixEliminar, QStringLiteral("Eliminar"), 16).setEditable(false).setButtonColumn(true);
    g.populate();
}

Outcome Cargar_Mixers(db::Connection& c, grid::GridModel& g)
{
    Columnas_Mixers(g, true);
    try {
        // The columns are read by position, so the table must keep the order id, dir_caja, nombre,
        // calibracion, peso_con, tara.
        for (const db::Row& row : c.query(QStringLiteral("select * from mixers order by id")).rows()) {
            Mixer m;
            m.id = row[0].toInt();
            m.dirCaja = row[1].toString();
            m.nombre = row[2].toString();
            m.calibracion = row[3].toDouble();
            m.pesoCon = row[4].toInt();
            m.tara = row[5].toInt();
            agregarFila(g, m, true);
        }
    } catch (const std::exception& e) {
        // The grid was already cleared, so it is refreshed on failure too and shows just the rows
        // added before the error.
        g.populate();
        return Outcome::failed(e);
    }
    g.populate();
    return Outcome::ok();
}

Result<Mixer> Comprobar_Mixer(const TextosMixer& t)
{
    // Trimming serves only this test: a name typed with spaces around it is kept with them.
    for (const QString* s : { &t.nombre, &t.direccion, &t.calibracion, &t.peso, &t.tara })
        if (s->trimmed().isEmpty())
            return Outcome::refused(kCampos, MsgIcon::Information, QStringLiteral("Guardar Mixer"));
    Mixer m;
    m.nombre = t.nombre;
    m.dirCaja = t.direccion;
    // The numbers are checked one after another and the first bad one ends the check, so the user
    // gets one message at a time.
    const auto cal = leerNumero(ItMixCalibracion, t.calibracion);
    if (!cal)
        return cal.outcome();
    const auto peso = leerNumero(ItMixPeso, t.peso);
    if (!peso)
        return peso.outcome();
    const auto tara = leerNumero(ItMixTara, t.tara);
    if (!tara)
        return tara.outcome();
    m.calibracion = cal->toDouble();
    m.pesoCon = peso->toLongLong();
    m.tara = tara->toLongLong();
    // The id is still 0 here; Agregar_Mixer returns the real one.
    return m;
}

Result<qint64> Agregar_Mixer(db::Connection& c, const Mixer& m)
{
    try {
        db::Transaction t(c);
        insertar(c, m);
        // Read right after the insert, while the new mixer is still the last row this connection
        // inserted.
        const qint64 id = c.lastInsertId();
        t.commit();
        return id;
    } catch (const std::exception& e) {
        return Outcome::failed(e);
    }
}

// Numbers are checked first and stored afterwards, so the download view gets the same checks
// although it writes nothing. Names and addresses skip the number check and go to the table as
// typed.
Outcome Cambiar_Celda_Mixer(db::Connection& c, grid::ValueChanging& ev)
{
    grid::Record* r = ev.row ? ev.row->record() : nullptr;
    const QString columna = columnaLocal(ev.item);
    if (!r || columna.isEmpty())
        return Outcome::ok();
    QVariant valor = ev.newValue;
    if (ev.item == ItMixCalibracion || ev.item == ItMixPeso || ev.item == ItMixTara) {
        // A numeric column hands over the number it read, or the typed text when it read none.
        const auto n = leerNumero(ev.item, ev.number ? fmt::CStr(*ev.number) : ev.newValue.toString());
        if (!n) {
            ev.cancel = true;
            return n.outcome();
        }
        valor = n.value();
        // The grid gets the same converted number as the table, so a weight typed as 500 is held
        // as a number and not as text. Clearing cancel lets the accepted edit through even if it
        // was set before this call.
        ev.newValue = valor;
        ev.cancel = false;
    }
    const qint64 id = r->value(ItMixId).toLongLong();
    if (id == 0)
        return Outcome::ok(); // the download view: only the grid holds it
    try {
        schema::update(c, QStringLiteral("mixers"), { { columna, valor } }, QStringLiteral("id = ?"), { id });
    } catch (const std::exception& e) {
        ev.cancel = true;
        return Outcome::failed(e);
    }
    return Outcome::ok();
}

Outcome Eliminar_Mixer(db::Connection& c, grid::GridModel& g, grid::Record* r)
{
    if (!r)
        return Outcome::ok();
    // The table goes first: if the deletion fails, the record stays in the grid and still matches
    // a stored row.
    try {
        c.execute(QStringLiteral("delete from mixers where id = ?"), { r->value(ItMixId).toLongLong() });
    } catch (const std::exception& e) {
        return Outcome::failed(e);
    }
    g.removeRecord(r);
    g.populate();
    return Outcome::ok();
}

Outcome Descargar_Mixers(cloud::Consulta_Nube& nube, grid::GridModel& g, const Progress& avance)
{
    // The grid is emptied before the cloud is asked, so a refused, failed or empty download leaves
    // it without rows.
    Columnas_Mixers(g, false);
    try {
        if (!nube.Abrir_Intercambio(cloud::Destino_Nube::Principal, true, true))
            return nube.Rechazo();
        const bool odbc = nube.Es_Odbc();
        const auto filas = nube.Consultar(
            QStringLiteral("select * from mixers where cliente = ? order by nombre"), { nube.Cliente().toLongLong() });
        // The rows are already in memory, so the exchange is closed before the grid is filled.
        nube.Cerrar_Intercambio();
        if (filas.empty())
            return Outcome::refused(
                odbc ? QStringLiteral("No hay registros a descargar") : QStringLiteral("No existen datos a mostrar"),
                MsgIcon::Exclamation);
        const int total = int(filas.size());
        avance(0, total, QStringLiteral("Descargando datos... ESPERE"));
        int n = 0;
        for (const cloud::Fila_Nube& f : filas) {
            Mixer m;
            // In ODBC mode the positions count from cliente at 0, then dir_caja, nombre,
            // calibracion, pesocon and tara, so the cloud table must keep that order. The id is
            // left at 0, which marks the row as held only by the grid.
            m.nombre = odbc ? f.texto(2) : f.texto(QStringLiteral("nombre"));
            m.dirCaja = odbc ? f.texto(1) : f.texto(QStringLiteral("dir_caja"));
            m.calibracion = numeroNube(f, odbc, 3, QStringLiteral("calibracion"));
            // The weight and the tare are whole numbers here, so a cloud value with decimals is
            // rounded to the nearest: 499.6 becomes 500.
            m.pesoCon = qint64(std::llround(numeroNube(f, odbc, 4, QStringLiteral("pesocon"))));
            m.tara = qint64(std::llround(numeroNube(f, odbc, 5, QStringLiteral("tara"))));
            agregarFila(g, m, false);
            avance(++n, total, QStringLiteral("Descargando ") + m.nombre + QStringLiteral(" ... ESPERE"));
        }
    } catch (const std::exception& e) {
        g.populate();
        return Outcome::failed(e);
    }
    g.populate();
    return Outcome::ok();
}

Outcome Guardar_Descarga_Mixers(db::Connection& c, grid::GridModel& g)
{
    try {
        // The deletion and the inserts share one transaction, so a record that cannot be stored
        // does not cost the old rows. An empty grid leaves the table empty.
        db::Transaction t(c);
        c.execute(QStringLiteral("delete from mixers"));
        for (const auto& r : g.records())
            insertar(c, deRegistro(*r));
        t.commit();
    } catch (const std::exception& e) {
        return Outcome::failed(e);
    }
    // The reload gives the grid the new ids that later edits and deletions need. It runs after the
    // commit, so a failure reported from here does not undo the save.
    return Cargar_Mixers(c, g);
}

std::vector<QStringList> Filas_Subida_Mixers(const QString& cliente, const grid::GridModel& g)
{
    std::vector<QStringList> filas;
    const QString cli = cloud::Numero_Nube(cliente.toLongLong());
    // Records A, B and C give the tuples C, B, A.
    for (auto it = g.records().rbegin(); it != g.records().rend(); ++it) {
        const Mixer m = deRegistro(**it);
        // One tuple per record in the order of kColumnasNube; the values are converted to literals
        // here, so Insertar_Filas receives them ready.
        filas.push_back(
            { cli, cloud::Texto_Nube(m.dirCaja), cloud::Texto_Nube(m.nombre), cloud::Numero_Nube(m.calibracion),
                cloud::Numero_Nube(m.pesoCon), cloud::Numero_Nube(m.tara), cloud::Numero_Nube(0) });
    }
    return filas;
}

Outcome Subir_Mixers(cloud::Consulta_Nube& nube, const grid::GridModel& g, const Progress& avance)
{
    const int total = int(g.records().size());
    avance(0, total, QStringLiteral("Iniciando conexion con el servidor"));
    // Empty until the exchange is open, which lets the handler below tell a failure before the
    // upload began from one that has something to undo.
    std::optional<cloud::Subida_Nube> subida;
    const QString kError = QStringLiteral("ERROR en subir Mixers");
    try {
        if (!nube.Abrir_Intercambio(cloud::Destino_Nube::Principal, false, true))
            return nube.Rechazo();
        subida.emplace(nube);
        // The inserts run only if the account's old rows were deleted; otherwise the new rows
        // would be added beside them.
        const bool ok = subida->Borrar_Filas_Cliente(QStringLiteral("mixers"), QStringLiteral("cliente"))
            && subida->Insertar_Filas(QStringLiteral("mixers"), kColumnasNube, Filas_Subida_Mixers(nube.Cliente(), g));
        if (!ok) {
            // The undo comes before the message is asked for, here and in the handler, so the text
            // is built after the attempt to restore the rows.
            subida->Deshacer();
            return Outcome::refused(subida->Mensaje_Fallo(kError), MsgIcon::Critical, QStringLiteral("Error"));
        }
        subida->Confirmar();
        nube.Cerrar_Intercambio();
    } catch (const std::exception& e) {
        if (subida) {
            subida->Deshacer();
            return Outcome::refused(
                subida->Mensaje_Fallo(kError + QStringLiteral(" (") + errors::infoOf(e).description + QLatin1Char(')')),
                MsgIcon::Critical, QStringLiteral("Error"));
        }
        return Outcome::failed(e);
    }
    // Completion is reported only after the upload is confirmed and the exchange closed; the
    // refusals and failures above return without it.
    avance(total, total, {});
    return Outcome::ok();
}

} // namespace vf::readings
