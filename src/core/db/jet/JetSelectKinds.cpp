/*
 * Works out the kinds of a SELECT's items from its text alone, asking the database only for
 * declared column types. The text is tokenized, the select list is cut at its top-level commas,
 * and the FROM clause is turned into a map from alias to table. An item that starts with a date
 * function is a date, and Min, Max, First or Last of a single column takes the kind of that
 * column. The result follows the written items in order, so a "*" counts as one; it is empty when
 * the text cannot be tokenized or does not begin with SELECT.
 */
#include "core/db/jet/JetSelectKinds.h"

#include "core/db/Connection.h"
#include "core/db/jet/JetTokenizer.h"

#include <QHash>

namespace vf::db::jet {

namespace {

// Expects a lower-case name, as isExtreme does; selectItemKinds lowers it once for both.
bool isDateFunction(const QString& f)
{
    static const QStringList names { QStringLiteral("cdate"), QStringLiteral("dateserial"), QStringLiteral("dateadd"),
        QStringLiteral("datevalue"), QStringLiteral("date"), QStringLiteral("now") };
    return names.contains(f);
}

bool isExtreme(const QString& f)
{
    return f == QLatin1String("min") || f == QLatin1String("max") || f == QLatin1String("first")
        || f == QLatin1String("last");
}

struct FromTables {
    QHash<QString, QString> byAlias; // lower-case alias or table -> table
    QStringList tables;
};

// Starts at the index of FROM and reads names outside parentheses. "Ventas AS v, Clientes c" maps
// ventas and v to Ventas, clientes and c to Clientes. The content of a sub-query is skipped, so
// its alias is entered as if it were a table.
FromTables fromTables(const std::vector<Token>& t, size_t i)
{
    FromTables f;
    int depth = 0;
    bool expectTable = true;
    for (++i; t[i].kind != TokKind::End; ++i) {
        const Token& k = t[i];
        if (k.isOp('('))
            ++depth;
        else if (k.isOp(')'))
            --depth;
        if (depth != 0)
            continue;
        if (k.is(Kw::Where) || k.is(Kw::Group) || k.is(Kw::Order) || k.is(Kw::Having) || k.is(Kw::Union))
            break;
        if (k.is(Kw::Join) || k.isOp(',')) {
            expectTable = true;
            continue;
        }
        // The keyword test keeps INNER or LEFT from being taken for a table.
        if (expectTable && k.isName() && k.kw == Kw::None) {
            const QString table = k.text;
            f.tables << table;
            f.byAlias.insert(table.toLower(), table);
            size_t a = i + 1;
            if (t[a].is(Kw::As))
                ++a;
            if (t[a].isName() && t[a].kw == Kw::None) {
                f.byAlias.insert(t[a].text.toLower(), table);
                i = a;
            }
            // Names in an ON condition are now ignored until the next JOIN or comma.
            expectTable = false;
        }
    }
    return f;
}

// Without an alias the tables are searched in FROM order and the first one with that column
// decides.
FieldKind columnKind(Connection& c, const FromTables& f, const QString& alias, const QString& column)
{
    QStringList tables = f.tables;
    if (!alias.isEmpty()) {
        const auto it = f.byAlias.constFind(alias.toLower());
        if (it == f.byAlias.constEnd())
            return FieldKind::Unknown;
        tables = { *it };
    }
    for (const QString& table : tables) {
        // The try sits inside the loop, so a table that fails does not stop the search in the next
        // ones.
        try {
            for (const ColumnInfo& ci : c.tableInfo(table))
                if (ci.name.compare(column, Qt::CaseInsensitive) == 0)
                    return kindFromDeclaredType(ci.declaredType.toUtf8().constData());
        } catch (const std::exception&) {
            // not a table of the file (a sub-query or a view): nothing to tell
        }
    }
    return FieldKind::Unknown;
}

} // namespace

std::vector<FieldKind> selectItemKinds(Connection& c, const QString& sql)
{
    std::vector<Token> t;
    try {
        t = tokenize(sql);
    } catch (const std::exception&) {
        return {};
    }
    t.resize(t.size() + 6); // End tokens, so a look ahead never leaves the list
    size_t i = 0;
    if (!t[i].is(Kw::Select))
        return {};
    ++i;
    // The last test skips the count after TOP: in SELECT TOP 10 PERCENT a, the list starts at a.
    while (t[i].is(Kw::Distinct) || t[i].is(Kw::DistinctRow) || t[i].is(Kw::All) || t[i].is(Kw::Top)
        || t[i].is(Kw::Percent) || (i > 0 && t[i - 1].is(Kw::Top)))
        ++i;
    std::vector<std::pair<size_t, size_t>> items;
    size_t start = i;
    int depth = 0;
    // Depth keeps the commas of DateSerial(2024, 1, 1) and the FROM of a sub-query from cutting
    // the list.
    for (; t[i].kind != TokKind::End; ++i) {
        if (t[i].isOp('('))
            ++depth;
        else if (t[i].isOp(')'))
            --depth;
        else if (depth == 0 && t[i].isOp(',')) {
            items.push_back({ start, i });
            start = i + 1;
        } else if (depth == 0 && t[i].is(Kw::From))
            break;
    }
    items.push_back({ start, i });
    const FromTables from = t[i].is(Kw::From) ? fromTables(t, i) : FromTables {};

    std::vector<FieldKind> kinds;
    for (const auto& [s, e] : items) {
        FieldKind k = FieldKind::Unknown;
        if (e > s + 1 && t[s].kind == TokKind::Word && t[s + 1].isOp('(')) {
            const QString f = t[s].text.toLower();
            if (isDateFunction(f)) {
                k = FieldKind::Date;
            } else if (isExtreme(f)) {
                // Fn(col) or Fn(alias.col)
                if (t[s + 2].isName() && t[s + 3].isOp(')')) {
                    // "v.Fecha" may come as one word
                    const QString& w = t[s + 2].text;
                    // Only a bare word is split at a dot; a bracketed name may contain one of its
                    // own.
                    const qsizetype dot = t[s + 2].kind == TokKind::Word ? w.indexOf(QLatin1Char('.')) : -1;
                    k = dot < 0 ? columnKind(c, from, {}, w) : columnKind(c, from, w.left(dot), w.mid(dot + 1));
                } else if (t[s + 2].isName() && t[s + 3].isOp('.') && t[s + 4].isName() && t[s + 5].isOp(')'))
                    k = columnKind(c, from, t[s + 2].text, t[s + 4].text);
            }
        }
        kinds.push_back(k);
    }
    return kinds;
}

} // namespace vf::db::jet
