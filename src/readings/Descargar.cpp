/*
 * Fetches the selected trips from the cloud and builds a grid record for each, with its load and
 * discharge lines below it. Descargar drives the run: it empties the grid, opens the exchange,
 * reads the whole trip list and then asks for the lines of one trip at a time. Campos hides
 * whether a row is read by position or by key, small converters turn its texts into typed values,
 * and Descarga fills the records and looks up what the rows lack. Once opened, the exchange is
 * closed on every way out: finished, empty, cancelled or failed.
 */
#include "readings/Descargar.h"

#include "readings/ColumnasSucesos.h"
#include "readings/CompararGuardados.h"

#include "core/cloud/ConsultaNube.h"
#include "core/db/Connection.h"
#include "core/grid/GridModel.h"

#include <QHash>
#include <QLocale>

namespace vf::readings {

namespace {

// A field of a cloud row: by position in ODBC mode, by key in web mode; as the text the
// service wrote ("" for null or a key the row lacks).
class Campos {
public:
    // Keeps a reference to the row, so the row must outlive it; the callers pass elements of a
    // result that lives as long as their loop.
    Campos(const cloud::Fila_Nube& f, bool odbc)
        : m_f(f)
        , m_odbc(odbc)
    { }
    QString operator()(int pos, const char* key) const
    {
        // Only one of the two arguments is used in each mode, so a changed field needs both its
        // position and its key kept right.
        return m_odbc ? m_f.texto(pos) : m_f.texto(QString::fromLatin1(key));
    }
    bool odbc() const { return m_odbc; }

private:
    const cloud::Fila_Nube& m_f;
    bool m_odbc;
};

// A number the service wrote ("." decimal point); "" when empty; the text itself when it is none.
QVariant numero(const QString& texto)
{
    const QString t = texto.trimmed();
    // Empty stays an empty text and does not become 0, which lets the save tell a missing value
    // from a zero.
    if (t.isEmpty())
        return QString();
    bool ok = false;
    // Whole numbers are tried first so that ids stay exact: "12" gives the integer 12, "12.5"
    // fails here and becomes a double below.
    const qint64 n = t.toLongLong(&ok);
    if (ok)
        return n;
    // The C locale reads "." as the decimal point whatever the machine's regional settings are.
    const double d = QLocale::c().toDouble(t, &ok);
    if (ok)
        return d;
    return texto;
}

// A day as the service writes it ("2024-03-15", with or without a time), else the text.
QVariant fecha(const QString& texto)
{
    const QString t = texto.trimmed();
    for (const QString& f : { QStringLiteral("yyyy-MM-dd"), QStringLiteral("yyyyMMdd") }) {
        // Cutting the text to the format's length drops a time that follows: "2024-03-15 07:30:00"
        // is read as "2024-03-15". "20240315" fails the first format and is taken by the second.
        const QDate d = QDate::fromString(t.left(f.size()), f);
        if (d.isValid())
            return d;
    }
    return texto;
}

// A time of day ("07:30:00", or the time part of a date and time), else the text.
QVariant hora(const QString& texto)
{
    // The time part of a date and time, without fractions of a second.
    const QString t = texto.trimmed().section(QLatin1Char(' '), -1).section(QLatin1Char('.'), 0, 0);
    // The second format takes times sent without seconds.
    for (const QString& f : { QStringLiteral("H:mm:ss"), QStringLiteral("H:mm") }) {
        const QTime h = QTime::fromString(t, f);
        if (h.isValid())
            return h;
    }
    return texto;
}

// Every cell of a record, the spare one after the columns included.
void celdas(grid::Record& r)
{
    for (int i = 0; i <= kColumnasSucesos; ++i)
        r.cell(i);
}

// Builds the records of one run and holds what its rows share: the connection for lookups, the
// grid, the result that receives the first heads error, and the operator names found so far. It
// keeps references, so it must not outlive the call to Descargar that made it.
class Descarga {
public:
    Descarga(db::Connection& c, grid::GridModel& g, DescargaSucesos& out)
        : m_c(c)
        , m_g(g)
        , m_out(out)
    { }

    grid::Record& viaje(const Campos& f, qint64 id)
    {
        // The record enters the grid before its lines are fetched; the caller keeps the returned
        // reference to add children to it or to take it out again.
        grid::Record& r = m_g.addRecord();
        celdas(r);
        r.set(CeldaViaje::Id, id);
        r.set(CeldaViaje::Fecha, fecha(f(5, "fecha")));
        r.set(CeldaViaje::Receta, f(4, "des_receta"));
        r.set(CeldaViaje::Cabezas, numero(f(6, "cab_tot")));
        r.set(CeldaViaje::KgSug, numero(f(7, "kg_tot_sug")));
        r.set(CeldaViaje::KgReal, numero(f(8, "kg_tot_real")));
        r.set(CeldaViaje::IdReceta, numero(f(3, "id_receta")));
        r.set(CeldaViaje::Turno, f(2, "turno"));
        r.set(CeldaViaje::IdPrg, numero(f(9, "id_prg")));
        // ODBC mode reads the prescription as a number (empty as 0); web mode keeps it as sent.
        const QVariant pres = numero(f(11, "id_pres"));
        r.set(CeldaViaje::IdPres, f.odbc() && Celda_Vacia(pres) ? QVariant(qint64(0)) : pres);
        r.cell(CeldaViaje::Borrar).addButton(kIconoBorrar);
        r.set(CeldaViaje::Mixer, f(10, "mixer"));
        r.setExpanded(true);
        return r;
    }

    void carga(grid::Record& viaje, const Campos& f)
    {
        grid::Record& r = viaje.addChild();
        celdas(r);
        r.set(CeldaCarga::Tipo, QStringLiteral("Carga"));
        r.set(CeldaCarga::Hora, hora(f(6, "hora")));
        r.set(CeldaCarga::Alimento, f(2, "des_alim"));
        const QString operario = f(7, "operario");
        // Column 3 is right-aligned for the trips' head counts, so a name placed there needs its
        // own alignment.
        r.set(CeldaCarga::Operador, nombre(operario)).setAlignment(Qt::AlignLeft | Qt::AlignVCenter);
        r.set(CeldaCarga::KgSug, numero(f(4, "kg_sug")));
        r.set(CeldaCarga::KgReal, numero(f(5, "kg_real")));
        r.set(CeldaCarga::IdTablet, f(8, "id_tablet"));
        r.set(CeldaCarga::NomTablet, f(9, "nom_tablet"));
        r.set(CeldaCarga::IdAlim, numero(f(1, "id_alim")));
        r.set(CeldaCarga::Operario, numero(operario));
        r.set(CeldaCarga::Suceso, f(10, "suceso")).addButton(kIconoBorrar);
        // On a line this column shows the tablet's name; the mixer itself is only in the trip's
        // cell.
        r.set(CeldaCarga::Mixer, f(9, "nom_tablet"));
        r.setBackground(kFondoCarga);
    }

    void descarga(grid::Record& viaje, const Campos& f)
    {
        grid::Record& r = viaje.addChild();
        celdas(r);
        r.set(CeldaDescarga::Tipo, QStringLiteral("Descarga"));
        r.set(CeldaDescarga::Hora, hora(f(8, "hora")));
        r.set(CeldaDescarga::Rodeo, f(2, "nom_rodeo"));
        const QString operario = f(9, "operario");
        r.set(CeldaDescarga::Operador, nombre(operario)).setAlignment(Qt::AlignLeft | Qt::AlignVCenter);
        r.set(CeldaDescarga::KgSug, numero(f(6, "kg_sug")));
        r.set(CeldaDescarga::KgReal, numero(f(7, "kg_real")));
        r.set(CeldaDescarga::Categoria, numero(f(12, "categoria")));
        r.set(CeldaDescarga::Actividad, numero(f(13, "actividad")));
        // The physical pen comes by key only (web mode).
        r.set(CeldaDescarga::Corral, f.odbc() ? QVariant(qint64(0)) : numero(f(-1, "corral")));
        const QVariant rodeo = numero(f(1, "id_rodeo"));
        // A count that is 0, empty or unreadable ends as 0 here and starts the lookup. The lookup
        // takes the prescription from the parent's cell, so the trip record must be filled before
        // its discharges.
        qint64 cabezas = Entero_Celda(numero(f(3, "cabezas")));
        if (cabezas == 0)
            cabezas = buscarCabezas(Entero_Celda(rodeo), Entero_Celda(viaje.value(CeldaViaje::IdPres)));
        r.set(CeldaDescarga::Cabezas, cabezas);
        r.set(CeldaDescarga::IdTablet, f(10, "id_tablet"));
        r.set(CeldaDescarga::NomTablet, f(11, "nom_tablet"));
        r.set(CeldaDescarga::IdRodeo, rodeo);
        r.set(CeldaDescarga::Operario, numero(operario));
        // A lone "," is a "lat,long" pair with both halves empty, so it gets the same icon as no
        // position at all.
        const QString gps = f(14, "gps");
        r.set(CeldaDescarga::Gps, gps)
            .addButton(gps.isEmpty() || gps == QLatin1String(",") ? kIconoSinGps : kIconoConGps);
        r.set(CeldaDescarga::Suceso, f(15, "suceso")).addButton(kIconoBorrar);
        r.set(CeldaDescarga::Ignora, f(16, "ignora"));
        r.set(CeldaDescarga::Mixer, f(11, "nom_tablet"));
        r.setBackground(kFondoDescarga);
    }

private:
    // Each distinct operator text is looked up once per run, and "ANONIMO" is remembered like a
    // found name. Unlike the heads lookup this traps nothing, so a database error here ends the
    // download.
    QString nombre(const QString& operario)
    {
        auto it = m_nombres.constFind(operario);
        if (it == m_nombres.constEnd())
            it = m_nombres.insert(operario, Nombre_Operario(m_c, operario));
        return *it;
    }

    // A failed lookup gives 0 heads and the download goes on.
    qint64 buscarCabezas(qint64 rodeo, qint64 idPres)
    {
        try {
            return Buscar_cabezas(m_c, rodeo, idPres);
        } catch (const std::exception& e) {
            if (!m_out.errorCabezas)
                m_out.errorCabezas = errors::infoOf(e);
            return 0;
        }
    }

    db::Connection& m_c;
    grid::GridModel& m_g;
    DescargaSucesos& m_out;
    QHash<QString, QString> m_nombres;
};

QString hhmmss(qint64 segundos)
{
    // The times carry no date, so a run across midnight gives a negative difference: from 23:59:50
    // to 00:00:20 is -86370 seconds, and adding 86400 gives the true 30.
    if (segundos < 0)
        segundos += 24 * 3600;
    return QTime(0, 0).addSecs(int(segundos)).toString(QStringLiteral("HH:mm:ss"));
}

} // namespace

QString Consulta_Viajes(const QString& cliente, const PedidoDescarga& pedido, qint64 ultimoGuardado)
{
    // Every value here is the program's own: the client number is digits, the rest formatted here.
    const QString condicion = pedido.seleccion == Seleccion::ViajesNuevos
        ? QStringLiteral(" id_viaje > %1 ").arg(ultimoGuardado)
        : QStringLiteral(" fecha between '%1' and '%2' ")
              .arg(
                  pedido.desde.toString(QStringLiteral("yyyyMMdd")), pedido.hasta.toString(QStringLiteral("yyyyMMdd")));
    // Ascending ids matter for ViajesNuevos: a download that stops halfway keeps the lowest ids,
    // so after saving them the next "id_viaje > newest stored" still reaches the rest. With 1500
    // as the newest id, the condition is "id_viaje > 1500".
    return QStringLiteral("select * from lectura_viajes_feed where cliente = ") + cliente + QStringLiteral(" and ")
        + condicion + QStringLiteral(" order by id_viaje");
}

qint64 Buscar_cabezas(db::Connection& c, qint64 rodeo, qint64 idPres)
{
    // Without a prescription only the current pens are asked. A row found in the prescription is
    // final, even when its heads are 0; the current pens count only when no row matches.
    if (idPres > 0) {
        const db::Recordset r = c.query(
            QStringLiteral("select cabezas from prescripcion_rodeos where id_prescripcion = ? and val(id) = ?"),
            { idPres, rodeo });
        if (!r.isEmpty())
            return r.at(0, 0).toInt();
    }
    const db::Recordset r = c.query(QStringLiteral("select cabezas from rodeos where val(id) = ?"), { rodeo });
    return r.isEmpty() ? 0 : r.at(0, 0).toInt();
}

QString Nombre_Operario(db::Connection& c, const QString& operario)
{
    const db::Recordset r
        = c.query(QStringLiteral("select apellido, nombre from usuario where id = ?"), { operario.trimmed() });
    if (r.isEmpty())
        return QStringLiteral("ANONIMO");
    return r.at(0, 0).toString() + QStringLiteral(", ") + r.at(0, 1).toString();
}

DescargaSucesos Descargar(db::Connection& c, cloud::Consulta_Nube& nube, grid::GridModel& g,
    const PedidoDescarga& pedido, const Progress& avance)
{
    DescargaSucesos out;
    out.inicio = now().time();
    out.estado = QStringLiteral("Inicio la descarga a: ") + out.inicio.toString(QStringLiteral("HH:mm:ss"));
    // Done before the exchange opens, so a refused or empty download leaves no trips of an earlier
    // one in the grid.
    Columnas_Sucesos(g);
    // The trip whose lines are still being read, null between trips; it tells the catch below
    // whether a partial record has to come out.
    grid::Record* enCurso = nullptr;
    try {
        qint64 ultimo = 0;
        // A range of days leaves this at 0, as its query does not use it.
        if (pedido.seleccion == Seleccion::ViajesNuevos)
            ultimo = c.scalar(QStringLiteral("select max(id) from Lectura_viajes ")).toInt();
        if (!nube.Abrir_Intercambio(cloud::Destino_Nube::Principal, true, true)) {
            out.outcome = nube.Rechazo();
            return out;
        }
        const bool odbc = nube.Es_Odbc();
        // The full list is read before the first trip is built, which gives the progress its
        // total.
        const std::vector<cloud::Fila_Nube> viajes = nube.Consultar(Consulta_Viajes(nube.Cliente(), pedido, ultimo));
        if (viajes.empty()) {
            nube.Cerrar_Intercambio();
            out.outcome = Outcome::refused(
                odbc ? QStringLiteral("No hay registros a descargar") : QStringLiteral("No existen datos a mostrar"),
                MsgIcon::Exclamation);
            return out;
        }
        const int total = int(viajes.size());
        Descarga d(c, g, out);
        enCurso = nullptr;
        bool seguir = avance(0, total, QStringLiteral("Descargando datos... ESPERE"));
        for (int i = 0; i < total; ++i) {
            // The answer to stop is given once a trip's own row is in, but acted on only here,
            // after its lines have arrived, so a cancelled download holds whole trips. Given
            // during the last trip it changes nothing: the loop is over and the run counts as
            // finished.
            if (!seguir) {
                nube.Cerrar_Intercambio();
                out.viajes = g.recordCount();
                out.outcome = Outcome::cancelled();
                return out;
            }
            const Campos f(viajes[size_t(i)], odbc);
            const QString texto = f(1, "id_viaje").trimmed();
            bool ok = false;
            const qint64 id = texto.toLongLong(&ok);
            // Thrown before the record is made and while enCurso is null, so the catch removes
            // nothing and the earlier trips stay.
            if (!ok)
                throw AppError(13, QStringLiteral("El viaje \"%1\" de la nube no tiene un número").arg(texto));
            grid::Record& viaje = d.viaje(f, id);
            // From here to the reset below, an exception takes this record out of the grid.
            enCurso = &viaje;
            g.populate();
            seguir = avance(i + 1, total,
                QStringLiteral("Descargando ") + f(5, "fecha") + QStringLiteral(" - ") + f(4, "des_receta")
                    + QStringLiteral(" ... ESPERE"));
            const QString deViaje = QStringLiteral(" where id_viaje = %1 order by hora").arg(id);
            for (const cloud::Fila_Nube& l :
                nube.Consultar(QStringLiteral("select * from lectura_carga_feed") + deViaje))
                d.carga(viaje, Campos(l, odbc));
            // Asked whatever the loads gave: a trip whose tablet sent discharges only keeps them.
            for (const cloud::Fila_Nube& l :
                nube.Consultar(QStringLiteral("select * from lectura_descarga_feed") + deViaje))
                d.descarga(viaje, Campos(l, odbc));
            // After the removal neither the reference nor enCurso may be used, so enCurso is
            // cleared before anything else can throw; otherwise the catch would try to remove the
            // same record again.
            if (viaje.childCount() == 0)
                g.removeRecord(&viaje);
            enCurso = nullptr;
            g.populate();
        }
        nube.Cerrar_Intercambio();
        // Cancelled and failed downloads do not get here and show no marks, but the save asks the
        // database about each unmarked trip itself, so it still skips those already stored.
        out.comparacion = Comparar_Guardados(c, g);
        out.hayViajesNuevos = true;
        out.viajes = g.recordCount();
        out.estado = QStringLiteral("se descargaron %1 viajes en %2")
                         .arg(out.viajes)
                         .arg(hhmmss(out.inicio.secsTo(now().time())));
        out.outcome = Outcome::ok();
    } catch (const std::exception& e) {
        nube.Cerrar_Intercambio();
        // The trip the failure cut short would be stored without the rest of its lines, and
        // then never come again as a new one: only whole trips stay.
        if (enCurso) {
            g.removeRecord(enCurso);
            g.populate();
        }
        // Counted after the removal above, so the trip cut short is not included.
        out.viajes = g.recordCount();
        out.outcome = Outcome::failed(e);
    }
    return out;
}

} // namespace vf::readings
