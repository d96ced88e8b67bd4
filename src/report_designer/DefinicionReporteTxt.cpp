/*
 * Turns report definitions into a keyed Windows-1252 text and reads such a text back into the
 * store. On export, definicionesTxt gathers the definitions and encodes what textoDefiniciones
 * lays out, and exportarDefiniciones saves the bytes. On import, leerDefinicionesTxt feeds a
 * Lector one line at a time; it remembers the open report, option, filter and running text, so the
 * order of the lines carries meaning. importarDefiniciones then settles name clashes and stores
 * the definitions one by one.
 */
#include "report_designer/DefinicionReporteTxt.h"

#include "core/db/Connection.h"
#include "core/services/ErrorText.h"
#include "core/text/Windows1252.h"

#include <QDir>
#include <QFile>
#include <QSaveFile>
#include <QStringList>

namespace vf::report_designer {

namespace {

const QString kFinLinea = QStringLiteral("\r\n");

// VB's numbers: 13 type mismatch, 9 subscript out of range, 5 invalid call, 53 file not found.
constexpr int kTipos = 13;
constexpr int kFueraDeRango = 9;
constexpr int kFueraDeLugar = 5;
constexpr int kSinArchivo = 53;

void linea(QString& out, const QString& clave, const QString& valor)
{
    // The break goes before the key, so the text opens with an empty line and has no break after
    // its last value.
    out += kFinLinea;
    out += clave;
    out += valor;
}

enum class Continua { Nada, Consulta, SqlFiltro, Reemplazo };

// State carried from line to line. opcion, filtro and continua point into pendiente, or into
// sobrante for surplus filters, so they must be cleared whenever the open report is moved out or
// replaced.
struct Lector {
    LecturaTxt lectura;
    std::optional<ReportDefinition> pendiente;
    ReportOption* opcion = nullptr;
    FilterSlot* filtro = nullptr;
    FilterSlot sobrante; // an eleventh filter and later: read, not stored
    int filtros = 0;
    QString* continua = nullptr;
    int numero = 0; // the line being read, from 1
    QString texto;

    // Hands the open report to the result, or drops it if its name is empty. It runs at each
    // "Reporte" key and once more after the last line, without which the final report would be
    // lost.
    void cerrar()
    {
        if (pendiente && !pendiente->nombre.isEmpty())
            lectura.definiciones.push_back(std::move(*pendiente));
        pendiente.reset();
        opcion = nullptr;
        filtro = nullptr;
        continua = nullptr;
    }

    // The open report is named in the message but not added to definiciones; those closed before
    // it stay there.
    Outcome error(int numeroError, const QString& que)
    {
        QString d = que + QStringLiteral(" en la línea %1 (\"%2\")").arg(numero).arg(texto.left(60));
        if (pendiente)
            d += QStringLiteral("; el reporte \"%1\" no se importó").arg(pendiente->nombre);
        return Outcome::failed(errors::ErrorInfo { numeroError, d });
    }

    std::optional<int> numeroDe(const QString& valor)
    {
        bool ok = false;
        // The value must fit 16 bits: "32767" is accepted, while "32768" and "abc" both give
        // nothing, which the callers report as a type mismatch.
        const int n = valor.trimmed().toShort(&ok);
        return ok ? std::optional<int>(n) : std::nullopt;
    }

    // A key at the start of the line, written "Key: value" (or "Key:" alone); its value.
    static std::optional<QString> clave(const QString& l, QLatin1String k)
    {
        if (!l.startsWith(k))
            return std::nullopt;
        // For the key "Sql", "Sql: SELECT 1" gives "SELECT 1" and "Sql:" gives an empty value, but
        // "Sql:x" and "SqlX: 1" are no key and may continue the text above.
        if (l.size() == k.size() + 1 && l.endsWith(QLatin1Char(':')))
            return QString();
        if (l.size() >= k.size() + 2 && l.at(k.size()) == QLatin1Char(':') && l.at(k.size() + 1) == QLatin1Char(' '))
            return l.mid(k.size() + 2);
        return std::nullopt;
    }

    // Returns false on an error (lectura.outcome set).
    bool leer(const QString& l)
    {
        texto = l;
        if (auto v = clave(l, QLatin1String("Reporte"))) {
            cerrar();
            pendiente.emplace();
            pendiente->nombre = *v;
            // Every option exists from the start, so a report with fewer "Opcion" lines still has
            // the full set. The list is not resized afterwards, which keeps opcion valid.
            for (int o = 0; o < kOptions; ++o)
                pendiente->opciones.push_back(ReportOption { o });
            return true;
        }
        if (auto v = clave(l, QLatin1String("Icono"))) {
            if (!pendiente)
                return falla(kFueraDeLugar, QStringLiteral("\"Icono:\" antes de \"Reporte:\""));
            const auto n = numeroDe(*v);
            if (!n)
                return falla(kTipos, QStringLiteral("El icono no es un número"));
            pendiente->icono = *n;
            continua = nullptr;
            return true;
        }
        if (auto v = clave(l, QLatin1String("Opcion"))) {
            if (!pendiente)
                return falla(kFueraDeLugar, QStringLiteral("\"Opcion:\" antes de \"Reporte:\""));
            const auto n = numeroDe(*v);
            if (!n)
                return falla(kTipos, QStringLiteral("La opción no es un número"));
            if (*n < 0 || *n >= kOptions)
                return falla(
                    kFueraDeRango, QStringLiteral("La opción %1 no existe: las opciones son 0, 1 y 2").arg(*n));
            // Naming an option a second time starts it afresh: its earlier name, query and filters
            // are replaced, and the next filter goes to slot 0 again.
            opcion = &pendiente->opciones[size_t(*n)];
            *opcion = ReportOption { *n };
            filtro = nullptr;
            filtros = 0;
            continua = nullptr;
            return true;
        }
        if (auto v = clave(l, QLatin1String("Nombre"))) {
            if (!opcion)
                return falla(kFueraDeLugar, QStringLiteral("\"Nombre:\" antes de \"Opcion:\""));
            opcion->nombre = *v;
            continua = nullptr;
            return true;
        }
        if (auto v = clave(l, QLatin1String("Sql"))) {
            if (!opcion)
                return falla(kFueraDeLugar, QStringLiteral("\"Sql:\" antes de \"Opcion:\""));
            opcion->sql = *v;
            // Points at the stored query itself, so later lines are appended in place: "Sql:
            // SELECT a" followed by "FROM b" becomes the two lines of one query.
            continua = &opcion->sql;
            return true;
        }
        // The digit is checked but its value is not used: the slot comes from the count of "Nom"
        // lines, so F0 and F3 land in slots 0 and 1. A line with this shape but no filter key
        // falls through to the continuation below.
        if (l.size() > 2 && l.at(0) == QLatin1Char('F') && l.at(1).isDigit() && l.at(2) == QLatin1Char(' '))
            if (std::optional<bool> r = leerFiltro(l.mid(3)))
                return *r;
        // Any other line goes on with a query, a load query or a replacement text.
        if (continua) {
            *continua += kFinLinea;
            *continua += l;
        }
        // With no text to continue, an unknown line is skipped without an error, as happens with
        // the empty first line of an exported text.
        return true;
    }

    // A filter line without its "F" and digit; nothing when it is no filter key.
    std::optional<bool> leerFiltro(const QString& l)
    {
        if (auto v = clave(l, QLatin1String("Nom"))) {
            if (!opcion)
                return falla(kFueraDeLugar, QStringLiteral("Un filtro antes de \"Opcion:\""));
            // Surplus filters get a place of their own, so the "Tipo", "Remp" and "Sql" lines that
            // follow them do not overwrite the last stored slot.
            filtro = filtros < kFilterSlots ? &opcion->filtros[size_t(filtros)] : &sobrante;
            ++filtros;
            *filtro = FilterSlot { *v };
            continua = nullptr;
            return true;
        }
        struct Campo {
            const char* clave;
            QString FilterSlot::*campo;
            bool sigue;
        };
        // sigue marks the fields whose text may run over several lines. "Tipo" does not, so it
        // ends any continuation.
        for (const Campo& c : { Campo { "Tipo", &FilterSlot::tipo, false },
                 Campo { "Remp", &FilterSlot::reemplazo, true }, Campo { "Sql", &FilterSlot::sql, true } }) {
            if (auto v = clave(l, QLatin1String(c.clave))) {
                if (!filtro)
                    return falla(kFueraDeLugar,
                        QStringLiteral("\"%1:\" de un filtro antes de su \"Nom:\"").arg(QLatin1String(c.clave)));
                QString& campo = (*filtro).*(c.campo);
                campo = *v;
                continua = c.sigue ? &campo : nullptr;
                return true;
            }
        }
        return std::nullopt;
    }

    // The false travels back through leer. From leerFiltro it arrives as an optional holding
    // false, which differs from the empty optional that means "no filter key".
    bool falla(int numeroError, const QString& que)
    {
        lectura.outcome = error(numeroError, que);
        return false;
    }
};

// The lines of the file: split at CR LF; a file without any at LF.
QStringList lineasDe(const QString& texto)
{
    // One CR LF decides for the whole file. A lone LF then stays inside its line, so a query with
    // LF breaks keeps them on the way back.
    if (texto.contains(kFinLinea))
        return texto.split(kFinLinea);
    return texto.split(QLatin1Char('\n'));
}

} // namespace

QString textoDefiniciones(const std::vector<ReportDefinition>& definiciones)
{
    QString out;
    for (const ReportDefinition& d : definiciones) {
        linea(out, QStringLiteral("Reporte: "), d.nombre);
        linea(out, QStringLiteral("Icono: "), QString::number(d.icono));
        for (const ReportOption& o : d.opciones) {
            linea(out, QStringLiteral("Opcion: "), QString::number(o.opcion));
            linea(out, QStringLiteral("Nombre: "), o.nombre);
            linea(out, QStringLiteral("Sql: "), o.sql);
            for (int f = 0; f < kFilterSlots; ++f) {
                const FilterSlot& s = o.filtros[size_t(f)];
                // An empty name marks an unused slot, which is not written.
                if (s.nombre.isEmpty())
                    continue;
                // Lector accepts exactly one digit after the "F", so slot numbers must stay within
                // 0 to 9.
                const QString n = QStringLiteral("F") + QString::number(f);
                linea(out, n + QStringLiteral(" Nom: "), s.nombre);
                linea(out, n + QStringLiteral(" Tipo: "), s.tipo);
                linea(out, n + QStringLiteral(" Remp: "), s.reemplazo);
                linea(out, n + QStringLiteral(" Sql: "), s.sql);
            }
        }
    }
    return out;
}

Result<QByteArray> definicionesTxt(db::Connection& c, const std::vector<qint64>& ids)
{
    try {
        std::vector<ReportDefinition> defs;
        defs.reserve(ids.size());
        // An id for which readReport finds nothing is left out, so the text can hold fewer reports
        // than ids were given.
        for (const qint64 id : ids)
            if (std::optional<ReportDefinition> d = readReport(c, id))
                defs.push_back(std::move(*d));
        return text::toWindows1252(textoDefiniciones(defs));
    } catch (const std::exception& e) {
        return Outcome::failed(e);
    }
}

Outcome exportarDefiniciones(db::Connection& c, const std::vector<qint64>& ids, const QString& ruta)
{
    const Result<QByteArray> bytes = definicionesTxt(c, ids);
    if (!bytes)
        return bytes.outcome();
    // QSaveFile replaces the target only on commit, so an existing file survives a failed write. A
    // short write counts as a failure too.
    QSaveFile f(ruta);
    if (!f.open(QIODevice::WriteOnly) || f.write(bytes.value()) != bytes->size() || !f.commit())
        return Outcome::failed(errors::ErrorInfo {
            75, QStringLiteral("No se pudo escribir el archivo %1: %2").arg(ruta, f.errorString()) });
    return Outcome::ok();
}

LecturaTxt leerDefinicionesTxt(const QByteArray& bytes)
{
    Lector l;
    for (const QString& s : lineasDe(text::fromWindows1252(bytes))) {
        ++l.numero;
        // Stops at the first error but still returns the reports closed before it, along with the
        // failed outcome.
        if (!l.leer(s))
            return std::move(l.lectura);
    }
    l.cerrar();
    return std::move(l.lectura);
}

namespace {

// The first stored definition of that name, without regard to case.
std::optional<qint64> idDeNombre(db::Connection& c, const QString& nombre)
{
    const db::Recordset rs = c.query(QStringLiteral("SELECT id, Nombre FROM reportes ORDER BY id"));
    for (const db::Row& r : rs.rows())
        if (r[1].toString().compare(nombre, Qt::CaseInsensitive) == 0)
            return r[0].toInt();
    return std::nullopt;
}

} // namespace

QString nombreLibre(db::Connection& c, const QString& nombre)
{
    // Numbering starts at 2: for "Ventas", with "Ventas (2)" already stored, the result is "Ventas
    // (3)".
    for (int n = 2;; ++n) {
        const QString otro = QStringLiteral("%1 (%2)").arg(nombre).arg(n);
        if (!idDeNombre(c, otro))
            return otro;
    }
}

Importacion importarDefiniciones(
    db::Connection& c, const QString& ruta, const DecidirRepetido& repetido, const Progress& progress)
{
    Importacion r;
    QFile f(ruta);
    if (!f.open(QIODevice::ReadOnly)) {
        r.outcome = Outcome::failed(errors::ErrorInfo {
            kSinArchivo, QStringLiteral("No se pudo abrir el archivo %1: %2").arg(ruta, f.errorString()) });
        return r;
    }
    // Read up to the limit only: a device or a huge file is never read whole.
    const QByteArray bytes = f.read(kMaxBytesDefiniciones + 1);
    // The extra byte requested above tells a file of exactly the limit, which passes, from a
    // longer one.
    if (bytes.size() > kMaxBytesDefiniciones) {
        r.outcome
            = Outcome::refused(QStringLiteral("El archivo %1 ocupa más de %2 MB: no es un archivo de definiciones "
                                              "de reportes. No se importó ningún reporte.")
                                   .arg(QDir::toNativeSeparators(ruta))
                                   .arg(kMaxBytesDefiniciones / (1024 * 1024)),
                MsgIcon::Exclamation);
        return r;
    }
    LecturaTxt lectura = leerDefinicionesTxt(bytes);
    // Only an error-free text is refused here. If parsing failed before any report was complete,
    // the loop below has nothing to do and the parse error is returned at the end.
    if (lectura.definiciones.empty() && lectura.outcome.isOk()) {
        r.outcome = Outcome::refused(QStringLiteral("El archivo %1 no contiene definiciones de reportes (ninguna línea "
                                                    "\"Reporte: \" con un nombre). No se importó ningún reporte.")
                                         .arg(QDir::toNativeSeparators(ruta)),
            MsgIcon::Exclamation);
        return r;
    }
    const int total = int(lectura.definiciones.size());
    for (int i = 0; i < total; ++i) {
        // Stopping midway undoes nothing here: r keeps the ids and counts of the definitions
        // already handled.
        if (!progress(i, total)) {
            r.outcome = Outcome::cancelled();
            return r;
        }
        ReportDefinition& d = lectura.definiciones[size_t(i)];
        try {
            std::optional<qint64> existente = idDeNombre(c, d.nombre);
            bool omitir = false;
            // A new name can clash as well, so the question is repeated until the name is free or
            // the answer is to replace or skip. Without a callback the first free name is taken.
            while (existente && !omitir) {
                const Repetido q = repetido ? repetido(d.nombre, nombreLibre(c, d.nombre))
                                            : Repetido { Repetido::Accion::Renombrar, nombreLibre(c, d.nombre) };
                if (q.accion == Repetido::Accion::Reemplazar)
                    break;
                // A blank new name counts as skipping the report.
                if (q.accion == Repetido::Accion::Omitir || q.nombre.trimmed().isEmpty())
                    omitir = true;
                else {
                    d.nombre = q.nombre.trimmed();
                    existente = idDeNombre(c, d.nombre);
                }
            }
            if (omitir) {
                ++r.omitidos;
                continue;
            }
            // existente is still set only when the answer was to replace: a rename ends the loop
            // with it empty, and skipped reports have already gone on to the next.
            if (existente) {
                // The stored one keeps its id and its place in the tree.
                const std::optional<ReportDefinition> viejo = readReport(c, *existente);
                d.id = *existente;
                d.hijo = viejo ? viejo->hijo : std::nullopt;
                if (const Outcome o = replaceReport(c, d); !o) {
                    r.outcome = o;
                    return r;
                }
                ++r.reemplazados;
                r.ids.push_back(d.id);
                continue;
            }
        } catch (const std::exception& e) {
            r.outcome = Outcome::failed(e);
            return r;
        }
        const Result<qint64> id = writeReport(c, d);
        if (!id) {
            r.outcome = id.outcome();
            return r;
        }
        r.ids.push_back(id.value());
    }
    progress(total, total);
    // A parse error surfaces only now, after the reports read before it have been stored, so a
    // failed outcome can come with a filled list of ids.
    r.outcome = std::move(lectura.outcome);
    return r;
}

} // namespace vf::report_designer
