/*
 * Reads, saves and deletes rows of `notas` and builds the texts around the printed list.
 * Cargar_Notas lets a database exception pass to its caller, while the save and the delete catch
 * std::exception and give a failed Outcome instead. Both writes commit as their last step, so a
 * throw on the way leaves without a commit. No state is kept between calls.
 */
#include "admin/Notas.h"

#include "core/db/Connection.h"
#include "core/format/VbFormat.h"
#include "core/schema/ColumnValues.h"
#include "core/services/ErrorText.h"

namespace vf::admin {

namespace {

// The phrase as a LIKE pattern that matches it literally anywhere, with '\' as the escape.
QString patronLiteral(const QString& frase)
{
    // The phrase 50%_a becomes %50\%\_a%: only the two outer signs act as wildcards. The reserve
    // covers those two; escapes may make the string grow.
    QString p;
    p.reserve(frase.size() + 2);
    p += QLatin1Char('%');
    for (const QChar ch : frase) {
        // The backslash needs escaping too, or one typed in the phrase would act as the escape for
        // the character after it.
        if (ch == QLatin1Char('%') || ch == QLatin1Char('_') || ch == QLatin1Char('\\'))
            p += QLatin1Char('\\');
        p += ch;
    }
    p += QLatin1Char('%');
    return p;
}

} // namespace

RangoNotas rangoInicialNotas(QDate hoy)
{
    return { hoy.addMonths(-3), hoy }; // addMonths keeps to the month's last day
}

std::vector<Nota> Cargar_Notas(db::Connection& c, QDate desde, QDate hasta, const QString& frase)
{
    QString sql = QStringLiteral("select id, fecha, nota from notas where fecha between ? and ?");
    QVariantList params { desde, hasta };
    // The condition and its parameter are added together, which keeps the placeholders and the
    // bound values in step.
    if (!frase.isEmpty()) {
        sql += QStringLiteral(" and nota like ? escape '\\'");
        params << patronLiteral(frase);
    }
    // The id settles the order of notes with the same date: the higher id comes first.
    sql += QStringLiteral(" order by fecha desc, id desc");
    std::vector<Nota> out;
    const db::Recordset rs = c.query(sql, params);
    out.reserve(rs.rows().size());
    for (const db::Row& r : rs.rows())
        out.push_back({ r[0].toInt(), r[1].toDate(), r[2].toString() });
    return out;
}

Result<qint64> Grabar_Nota(db::Connection& c, const Nota& nota)
{
    try {
        db::Transaction t(c);
        const schema::ColumnValues values { { QStringLiteral("fecha"), nota.fecha },
            { QStringLiteral("nota"), nota.nota } };
        qint64 id = nota.id;
        // An update that touches no row means the id is gone; the throw skips the commit and
        // becomes the failed Outcome in the catch below.
        if (id == 0)
            id = schema::insert(c, QStringLiteral("notas"), values);
        else if (schema::update(c, QStringLiteral("notas"), values, QStringLiteral("id = ?"), { id }) == 0)
            throw AppError(3021, QStringLiteral("La nota ya no existe; otro usuario pudo haberla eliminado."));
        t.commit();
        return id;
    } catch (const std::exception& e) {
        return Outcome::failed(e);
    }
}

Outcome Eliminar_Nota(db::Connection& c, qint64 id)
{
    try {
        db::Transaction t(c);
        c.execute(QStringLiteral("delete from notas where id = ?"), { id });
        t.commit();
    } catch (const std::exception& e) {
        return Outcome::failed(e);
    }
    return Outcome::ok();
}

QString encabezadoNotas()
{
    return QString(21, QLatin1Char(' ')) + QStringLiteral("Notas Registradas");
}

QString piePaginaNotas(QDate hoy, const QString& usuario)
{
    // The words "de" stay outside the patterns, where their "d" would be read as a day code.
    return QString(22, QLatin1Char(' ')) + QStringLiteral("Impreso el dia ") + fmt::Format(hoy, QStringLiteral("dddd"))
        + QLatin1Char(' ') + fmt::Format(hoy, QStringLiteral("dd")) + QStringLiteral(" de ")
        + fmt::Format(hoy, QStringLiteral("mmmm")) + QStringLiteral(" de ") + fmt::Format(hoy, QStringLiteral("yyyy"))
        + QStringLiteral(" por el usuario: ") + usuario;
}

} // namespace vf::admin
