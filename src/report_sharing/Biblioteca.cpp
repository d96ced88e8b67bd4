/*
 * Builds the SQL text for the cloud copies of report definitions and converts values on their way
 * out and back. The table descriptions drive both directions: the local column list fixes the
 * order of reading, the remote list puts the account in front, and the literals of a row follow
 * that same order so the INSERT lines up. Nothing here runs a statement. Ids received as text go
 * through Exigir_Id or Id_Entero before they reach a statement as numbers.
 */
#include "report_sharing/Biblioteca.h"

#include "core/cloud/CloudError.h"
#include "core/cloud/Literales.h"

namespace vf::report_sharing {

namespace {

constexpr int kErrorId = 9101;

TablaBiblioteca tabla(QString nombre, QStringList locales, QStringList numericas, bool detalle, QString error)
{
    return { std::move(nombre), std::move(locales), std::move(numericas), detalle, std::move(error) };
}

// Gives 45 names: four fixed ones, four for each of the ten filters (Filtro1, Tipo1, reemplazo1,
// SQL1, then Filtro2 and so on) and subSqlDb last. The order matters, because over ODBC the
// download reads these columns by position.
QStringList columnasDetalle()
{
    QStringList c { QStringLiteral("id"), QStringLiteral("opcion"), QStringLiteral("Nombre"), QStringLiteral("SQLdb") };
    for (int n = 1; n <= 10; ++n) {
        const QString s = QString::number(n);
        c << QStringLiteral("Filtro") + s << QStringLiteral("Tipo") + s << QStringLiteral("reemplazo") + s
          << QStringLiteral("SQL") + s;
    }
    c << QStringLiteral("subSqlDb");
    return c;
}

} // namespace

// For example, Nombre = 'Ana' travels as Nombre = !Ana!. The replacement works in place, so it is
// made on a copy.
QString Escapar_Detalle(const QString& texto)
{
    QString s = texto;
    return s.replace(QLatin1Char('\''), QLatin1Char('!'));
}

QString Desescapar_Detalle(const QString& texto)
{
    QString s = texto;
    return s.replace(QLatin1Char('!'), QLatin1Char('\''));
}

// Eighteen digits at most keep the value below the qint64 limit, which has nineteen, so the
// conversion cannot overflow. Leading zeros are accepted: "007" gives 7. Digits of other scripts
// are turned down by the range test.
std::optional<qint64> Id_Entero(const QString& texto)
{
    if (texto.isEmpty() || texto.size() > 18)
        return std::nullopt;
    for (const QChar ch : texto)
        if (ch < QLatin1Char('0') || ch > QLatin1Char('9'))
            return std::nullopt;
    return texto.toLongLong();
}

// The argument que names the value in the error text, such as "id de reporte". The exception
// climbs to the operation in progress, which turns it into a failed outcome.
qint64 Exigir_Id(const QString& texto, const QString& que)
{
    if (const auto id = Id_Entero(texto))
        return *id;
    throw cloud::CloudError(kErrorId, QStringLiteral("El %1 recibido no es un número entero").arg(que));
}

// The comparison is case-sensitive, so "odbc" or an empty mode selects the web.
bool Modo_Web(const QString& modo)
{
    return modo != QLatin1String("ODBC");
}

// With id_cli at position 0, local column k is always remote column k + 1; Copiar_Detalles counts
// on this. The renamed column matters over the web, where values are found by exact name.
QStringList TablaBiblioteca::remotas() const
{
    QStringList r { QStringLiteral("id_cli") };
    for (const QString& c : locales)
        r << (c == QLatin1String("subSqlDb") ? QStringLiteral("subsqldb") : c);
    return r;
}

// The description is built on first use and lives until the program ends, so callers may keep the
// reference. Its detalle flag is false: apostrophes in report names are not swapped for "!".
const TablaBiblioteca& tablaReportes()
{
    static const TablaBiblioteca t = tabla(QStringLiteral("reportes"),
        { QStringLiteral("id"), QStringLiteral("Nombre"), QStringLiteral("Icono"), QStringLiteral("Hijo") },
        { QStringLiteral("Icono"), QStringLiteral("Hijo") }, false, QStringLiteral("ERROR en subir Reportes"));
    return t;
}

// Upload and download both walk the tables in this order.
const std::vector<TablaBiblioteca>& tablasDetalle()
{
    static const std::vector<TablaBiblioteca> t {
        tabla(QStringLiteral("detalle_reporte"), columnasDetalle(), { QStringLiteral("opcion") }, true,
            QStringLiteral("ERROR en subir detalle Reporte")),
        tabla(QStringLiteral("detalle_reporte_agrupa"),
            { QStringLiteral("id"), QStringLiteral("opcion"), QStringLiteral("campo"), QStringLiteral("operacion") },
            { QStringLiteral("opcion") }, true, QStringLiteral("ERROR en subir detalle Reporte agrupa")),
        tabla(QStringLiteral("detalle_reporte_grafico"),
            { QStringLiteral("id"), QStringLiteral("opcion"), QStringLiteral("tipo_grafico"), QStringLiteral("eje"),
                QStringLiteral("campo") },
            { QStringLiteral("opcion") }, true, QStringLiteral("ERROR en subir detalle Reporte Grafico")),
        // The totals keep the grouping's message.
        tabla(QStringLiteral("detalle_reporte_totaliza"),
            { QStringLiteral("id"), QStringLiteral("opcion"), QStringLiteral("id_campo"), QStringLiteral("campo"),
                QStringLiteral("operacion") },
            { QStringLiteral("opcion"), QStringLiteral("id_campo") }, true,
            QStringLiteral("ERROR en subir detalle Reporte agrupa")),
    };
    return t;
}

// A name that matches none of the four falls back to detalle_reporte, so a misspelt name raises no
// error.
const TablaBiblioteca& tablaDetalle(const QString& nombre)
{
    for (const TablaBiblioteca& t : tablasDetalle())
        if (t.nombre == nombre)
            return t;
    return tablasDetalle().front();
}

// Returns one literal more than the table has local columns, in the order of remotas(). Values are
// matched by position, and a missing or null one becomes an empty text. In
// detalle_reporte_totaliza, account 7 with the values 12, 1, 3, a'b and null gives 7 followed by
// the texts 12, 1, 3, a!b and an empty one.
QStringList Literales_Fila(const TablaBiblioteca& t, qint64 cliente, const QVariantList& valores)
{
    QStringList out { cloud::Numero_Nube(cliente) };
    for (qsizetype i = 0; i < t.locales.size(); ++i) {
        const QVariant v = valores.value(i);
        const bool nulo = v.isNull() || !v.isValid();
        // opcion is a number column remotely: a null stays null there.
        if (t.detalle && t.locales[i] == QLatin1String("opcion") && nulo) {
            out << QStringLiteral("NULL");
            continue;
        }
        QString s = nulo ? QString() : v.toString();
        // In the detail tables the first two columns are id and opcion, so the swap starts at the
        // third.
        if (t.detalle && i > 1)
            s = Escapar_Detalle(s);
        out << cloud::Texto_Nube(s);
    }
    return out;
}

// Two rows give "... values (7,'1'),(7,'2')". At least one row is needed to complete the
// statement; subirTabla returns early when there is none.
QString Sentencia_Insertar(const TablaBiblioteca& t, const std::vector<QStringList>& filas)
{
    QString sql = QStringLiteral("insert into ") + t.nombre + QStringLiteral(" (")
        + t.remotas().join(QStringLiteral(", ")) + QStringLiteral(") values ");
    for (size_t i = 0; i < filas.size(); ++i) {
        if (i > 0)
            sql += QLatin1Char(',');
        sql += QLatin1Char('(') + filas[i].join(QLatin1Char(',')) + QLatin1Char(')');
    }
    return sql;
}

// Report ids come from each account's own database and may repeat between accounts, so id alone
// would also match other owners' reports.
QString Sentencia_Borrar(const QString& tabla, qint64 cliente, qint64 id)
{
    return QStringLiteral("delete from ") + tabla + QStringLiteral(" where id_cli = ") + QString::number(cliente)
        + QStringLiteral(" and id = ") + QString::number(id);
}

QString Sentencia_Subreportes_Cuenta(qint64 cliente, qint64 id)
{
    return QStringLiteral("select * from reportes where id_cli = ") + QString::number(cliente)
        + QStringLiteral(" and Hijo = ") + cloud::Texto_Nube(QString::number(id));
}

// A root is a row with an empty Hijo, which is how Literales_Fila sends a null parent. The column
// order is fixed by the reader: over ODBC Leer_Compartidos takes Empresa from position 5. A root
// whose account has no row in clientes is not listed.
QString Sentencia_Lista()
{
    return QStringLiteral("select r.id_cli, r.id, r.Nombre, r.Icono, r.Hijo, c.Empresa  from reportes r, clientes c "
                          "where c.id = r.id_cli and hijo = '' order by id_cli");
}

QString Sentencia_Subreportes_Lista(qint64 id, qint64 cliente)
{
    return QStringLiteral("select * from reportes where hijo = ") + QString::number(id)
        + QStringLiteral(" and id_cli = ") + QString::number(cliente) + QStringLiteral(" order by Nombre");
}

QString Sentencia_Reporte(qint64 cliente, qint64 id)
{
    return QStringLiteral("select *  from reportes where id_cli = ") + QString::number(cliente)
        + QStringLiteral(" and id = ") + QString::number(id) + QLatin1Char(' ');
}

QString Sentencia_Subreportes(qint64 cliente, qint64 id)
{
    return QStringLiteral("select *  from reportes where id_cli = ") + QString::number(cliente)
        + QStringLiteral(" and Hijo = ") + QString::number(id) + QLatin1Char(' ');
}

QString Sentencia_Detalle(const QString& tabla, qint64 cliente, qint64 id)
{
    return QStringLiteral("select *  from ") + tabla + QStringLiteral(" where id_cli = ") + QString::number(cliente)
        + QStringLiteral(" and id = ") + QString::number(id) + QLatin1Char(' ');
}

// Callers give both the position and the name. Nombre of a report, for instance, is position 2
// over ODBC, after id_cli and id.
QVariant Valor_Fila(const cloud::Fila_Nube& f, bool odbc, qsizetype posicion, const QString& nombre)
{
    return odbc ? f.valor(posicion) : f.valor(nombre);
}

QString Texto_Fila(const cloud::Fila_Nube& f, bool odbc, qsizetype posicion, const QString& nombre)
{
    return odbc ? f.texto(posicion) : f.texto(nombre);
}

} // namespace vf::report_sharing
