/*
 * Turns a pen's bunk readings into grid text, applies edits to single cells and writes the grid
 * back. Numbers live in the rows as text: fmt2 writes them and numero reads them again, so a later
 * calculation starts from the two decimals shown. The final value is kgCab * lectura / 100; it is
 * worked out on load and on edit but not stored. editarEscenario changes only the rows in memory,
 * and Guardar_Escenarios then replaces what the table holds for the pen.
 */
#include "feeding_plan/Escenarios.h"

#include "core/db/Connection.h"
#include "core/format/TypedNumber.h"
#include "core/format/VbFormat.h"

namespace vf::feeding_plan {

QString fmt2(double v)
{
    return fmt::Format(v, QStringLiteral("#,##0.00"));
}

// Text that is no number gives 0, the same as a real zero; a caller that must tell them apart
// passes `ok`, which may be null.
double numero(const QString& text, bool* ok)
{
    bool good = false;
    const double v = fmt::CDbl(text.trimmed(), &good);
    if (ok)
        *ok = good;
    return good ? v : 0.0;
}

namespace {

// A number typed into the grid; 0 when the text is none.
double tipeado(const QString& typed)
{
    return fmt::readTypedNumber(typed, fmt::NumberKind::Amount).value_or(0.0);
}

} // namespace

QString Buscar_Escenarios(db::Connection& c, qint64 escenario)
{
    const db::Value v = c.scalar(QStringLiteral("select descripcion from escenarios where id = ?"), { escenario });
    return v.isNull() ? QString::fromLatin1(kInexistente) : v.toString();
}

std::vector<std::pair<qint64, QString>> listaEscenarios(db::Connection& c)
{
    std::vector<std::pair<qint64, QString>> out;
    const db::Recordset rs = c.query(QStringLiteral("select id, descripcion from escenarios order by descripcion"));
    for (const db::Row& r : rs.rows())
        out.emplace_back(r[0].toInt(), r[1].toString());
    return out;
}

QStringList listaTurnos(db::Connection& c)
{
    QStringList out;
    const db::Recordset rs = c.query(QStringLiteral("select descripcion from Turnos order by descripcion"));
    for (const db::Row& r : rs.rows())
        out << r[0].toString();
    return out;
}

std::vector<ScenarioRow> Cargar_Escenarios(db::Connection& c, const QString& rodeo)
{
    std::vector<ScenarioRow> rows;
    // The left join keeps a reading whose scenario was deleted: it shows kInexistente but carries
    // its stored scenario key in `id`.
    const db::Recordset rs = c.query(
        QStringLiteral("select l.id_cor, l.escenario, l.kgcab, l.porc, e.descripcion from lectura_comederos l "
                       "left join escenarios e on e.id = l.escenario where l.id_cor = ?"),
        { rodeo });
    for (const db::Row& r : rs.rows()) {
        ScenarioRow s;
        s.cor = r[0].toString();
        s.escenario = r[4].isNull() ? QString::fromLatin1(kInexistente) : r[4].toString();
        s.kgCab = fmt2(r[2].toDouble());
        s.lectura = fmt2(r[3].toDouble());
        // Worked from the stored numbers, not from the texts above: 8 kg at a reading of 95 gives
        // 8 * 95 / 100 = 7.60.
        s.final_ = fmt2(r[2].toDouble() * r[3].toDouble() / 100.0);
        s.id = r[1].toString();
        rows.push_back(s);
    }
    // The result is never empty: the default row has 0.00 kg and a reading of 100.00. Its pen "0"
    // does no harm, since the save writes its own `rodeo` and not `cor`.
    if (rows.empty())
        rows.push_back(
            { QStringLiteral("0"), Buscar_Escenarios(c, 1), fmt2(0), fmt2(100), fmt2(0), QStringLiteral("1") });
    return rows;
}

ScenarioEdit editarEscenario(
    db::Connection& c, std::vector<ScenarioRow>& rows, int row, int column, QString value, const QString& rodeo)
{
    if (row < 0 || row >= int(rows.size()))
        return ScenarioEdit::Unchanged;
    // With a decimal comma, a typed "7.5" is read as "7,5" and not as a number with a thousands
    // dot.
    if (fmt::separators().decimal == QLatin1Char(',') && value.contains(QLatin1Char('.')))
        value.replace(QLatin1Char('.'), QLatin1Char(','));
    ScenarioRow& s = rows[size_t(row)];
    switch (column) {
    case 1: {
        const db::Recordset rs
            = c.query(QStringLiteral("select id, descripcion from escenarios where descripcion = ?"), { value });
        if (rs.isEmpty()) {
            s.escenario = value;
            return ScenarioEdit::Applied;
        }
        const QString name = rs.at(0, 1).toString();
        // Compares with the name as the table spells it, ignoring case, and runs before any field
        // of the row is written.
        for (int i = 0; i < int(rows.size()); ++i)
            if (i != row && rows[size_t(i)].escenario.compare(name, Qt::CaseInsensitive) == 0)
                return ScenarioEdit::Duplicate;
        s.cor = rodeo;
        s.escenario = name;
        s.id = rs.at(0, 0).toString();
        return ScenarioEdit::Applied;
    }
    // A blank reading counts as 100, so the final value equals the kilos; 10 kg with a reading of
    // 90 gives 9.00.
    case 2: {
        const double kg = tipeado(value);
        s.kgCab = fmt2(kg);
        if (s.lectura.trimmed().isEmpty())
            s.lectura = fmt2(100);
        s.final_ = fmt2(kg * numero(s.lectura) / 100.0);
        return ScenarioEdit::Applied;
    }
    case 3: {
        const double lectura = tipeado(value);
        s.lectura = fmt2(lectura);
        if (s.kgCab.trimmed().isEmpty())
            s.kgCab = fmt2(0);
        s.final_ = fmt2(numero(s.kgCab) * lectura / 100.0);
        return ScenarioEdit::Applied;
    }
    // Works backwards from the final value: 9 typed against 10 kg gives a reading of 9 / 10 * 100
    // = 90.00. Blank kilos take the final value first, which makes the reading 100.00. With 0
    // kilos there is nothing to divide by, so the reading stays, or becomes 100 when blank.
    case 4: {
        const double fin = tipeado(value);
        s.final_ = fmt2(fin);
        if (s.kgCab.trimmed().isEmpty())
            s.kgCab = fmt2(fin);
        const double kg = numero(s.kgCab);
        if (kg != 0)
            s.lectura = fmt2(fin / kg * 100.0);
        else if (s.lectura.trimmed().isEmpty())
            s.lectura = fmt2(100);
        return ScenarioEdit::Applied;
    }
    default:
        return ScenarioEdit::Unchanged;
    }
}

// Deletes first and opens no transaction itself, so it needs the caller's: guardarPlan gives it
// one.
void Guardar_Escenarios(db::Connection& c, const QString& rodeo, const std::vector<ScenarioRow>& rows)
{
    c.execute(QStringLiteral("delete from lectura_comederos where id_cor = ?"), { rodeo });
    for (const ScenarioRow& s : rows) {
        // An incomplete row is dropped without a message, and the delete above has already removed
        // what was stored for it.
        if (s.escenario.trimmed().isEmpty() || s.id.trimmed().isEmpty() || s.kgCab.trimmed().isEmpty()
            || s.lectura.trimmed().isEmpty())
            continue;
        c.insertRow(
            QStringLiteral("lectura_comederos"), { rodeo, fmt::CLng(s.id), numero(s.kgCab), numero(s.lectura) });
    }
}

} // namespace vf::feeding_plan
