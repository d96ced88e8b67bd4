// Schema changes that SQLite cannot make in place: the table is rebuilt from its stored
// definition with the change applied (Connection::rebuildTable copies the rows).
#include "core/db/Connection.h"
#include "core/db/QuoteIdentifier.h"
#include "core/db/jet/JetDdl.h"
#include "core/db/jet/JetParser.h"
#include "core/db/jet/JetTranslator.h"

#include <sqlcipher/sqlite3.h>

namespace vf::db::jet {

namespace {

using detail::put;

// One column or table constraint of a stored CREATE TABLE.
struct Item {
    // The item's own tokens without the comma that ended it; sqlText turns them back into text.
    std::vector<Token> toks;
    QString column; // empty for a table constraint
    QString constraint; // CONSTRAINT name of a table constraint
};

// Only a bare word counts: a column stored as "check" arrives as a Name token, so it stays a
// column.
bool startsTableConstraint(const Token& t)
{
    return t.kind == TokKind::Word
        && (t.kw == Kw::Constraint || t.kw == Kw::Primary || t.kw == Kw::Unique || t.kw == Kw::Check
            || t.kw == Kw::Foreign);
}

// The tokenizer ends a bracketed name at the first "]" and knows no escape for it, so a name
// holding one goes in backquotes instead, with inner backquotes doubled: a]b becomes `a]b`.
QString bracket(const QString& name)
{
    if (!name.contains(QLatin1Char(']')))
        return QLatin1Char('[') + name + QLatin1Char(']');
    QString s = name;
    s.replace(QLatin1Char('`'), QLatin1String("``"));
    return QLatin1Char('`') + s + QLatin1Char('`');
}

// Tokens back to SQLite text.
QString sqlText(const std::vector<Token>& toks, size_t from = 0, size_t to = size_t(-1))
{
    QString out;
    // The default end is the largest size_t, which this clamp turns into the end of the list.
    to = std::min(to, toks.size());
    for (size_t k = from; k < to; ++k) {
        const Token& t = toks[k];
        QString s;
        switch (t.kind) {
        // Name and String tokens hold their text without the quotes, so both must be quoted again
        // here.
        case TokKind::Name:
            s = quoteIdentifier(t.text);
            break;
        case TokKind::String:
            s = quoteString(t.text);
            break;
        case TokKind::End:
            continue;
        default:
            s = t.text;
            break;
        }
        // A run of blanks or comments shrinks to one space, and the first token gets none.
        put(out, (t.spaceBefore && !out.isEmpty() ? QStringLiteral(" ") : QString()) + s);
    }
    return out;
}

// Cuts the range [from, to) at the commas outside parentheses, so DECIMAL(10,2) stays within one
// item. An empty stretch between commas yields no item.
std::vector<Item> splitItems(const std::vector<Token>& toks, size_t from, size_t to)
{
    std::vector<Item> items;
    Item cur;
    int depth = 0;
    auto flush = [&]() {
        if (cur.toks.empty())
            return;
        const Token& first = cur.toks.front();
        // An unnamed constraint such as PRIMARY KEY (a) leaves both column and constraint empty.
        if (startsTableConstraint(first)) {
            if (first.kw == Kw::Constraint && cur.toks.size() > 1)
                cur.constraint = cur.toks[1].text;
        } else {
            cur.column = first.text;
        }
        items.push_back(std::move(cur));
        cur = Item();
    };
    for (size_t k = from; k < to; ++k) {
        const Token& t = toks[k];
        if (t.isOp('('))
            ++depth;
        else if (t.isOp(')'))
            --depth;
        if (depth == 0 && t.isOp(',')) {
            flush();
            continue;
        }
        cur.toks.push_back(t);
    }
    flush();
    return items;
}

// Takes what lies between the first "(" and the last ")". For CREATE TABLE t (a INT, b TEXT(10))
// the tokens 4 to 11 are split into "a INT" and "b TEXT(10)"; searching from the back keeps the
// ")" of the size from ending the list.
std::vector<Item> itemsOf(const QString& sql, bool sqliteText)
{
    const std::vector<Token> toks = tokenize(sql, sqliteText);
    size_t open = 0;
    while (open < toks.size() && !toks[open].isOp('('))
        ++open;
    if (open >= toks.size())
        throw DbError(SQLITE_ERROR, QStringLiteral("Definición de tabla no reconocida."), ErrorCategory::Other, sql);
    size_t close = toks.size() - 1;
    while (close > open && !toks[close].isOp(')'))
        --close;
    return splitItems(toks, open + 1, close);
}

// Finds the table whatever its ASCII case. Only rows of type 'table' are read, so the name of a
// view ends in the MissingObject error.
QString storedSql(Connection& c, const QString& table)
{
    Statement st = c.prepareNative(
        QStringLiteral("SELECT name, sql FROM sqlite_master WHERE type='table' AND name=? COLLATE NOCASE"));
    st.bind(1, table);
    if (!st.step())
        throw DbError(SQLITE_ERROR, QStringLiteral("no such table: %1").arg(table), ErrorCategory::MissingObject);
    return st.columnText(1);
}

// Returns the item's index, or -1. Table constraints have an empty column, so a real column name
// does not match them.
int findColumn(const std::vector<Item>& items, const QString& column)
{
    for (size_t k = 0; k < items.size(); ++k)
        if (items[k].column.compare(column, Qt::CaseInsensitive) == 0)
            return int(k);
    return -1;
}

// Accepts exactly one column or constraint: an empty text gives no item, "a INT, b INT" gives two,
// and both throw.
Item itemFromDefinition(const QString& sqliteDefinition)
{
    std::vector<Token> toks = tokenize(sqliteDefinition, true);
    toks.pop_back(); // End
    std::vector<Item> items = splitItems(toks, 0, toks.size());
    if (items.size() != 1)
        throw DbError(SQLITE_ERROR, QStringLiteral("Definición no reconocida: %1").arg(sqliteDefinition));
    return items.front();
}

// Token 0 is the column name and token 1 the type word; a size is made of separate tokens, so
// VARCHAR(50) is still seen as VARCHAR.
bool isTextDefinition(const Item& it)
{
    if (it.toks.size() < 2)
        return false;
    const QString type = it.toks[1].text.toUpper();
    return type == QLatin1String("VARCHAR") || type == QLatin1String("LONGTEXT");
}

} // namespace

// Runs the translator just to see whether it throws NeedsRebuild, and discards its result. Other
// exceptions pass through to the caller.
std::optional<AlterRequest> untranslatableAlter(const QString& jetSql)
{
    try {
        translate(jetSql);
    } catch (const NeedsRebuild& e) {
        return e.request();
    }
    return std::nullopt;
}

// Reads the stored definition and returns the new one without changing the database; executeDdl
// hands the plan to rebuildTable.
RebuildPlan planRebuild(Connection& c, const AlterRequest& req)
{
    const QString stored = storedSql(c, req.table);
    std::vector<Item> items = itemsOf(stored, true);
    RebuildPlan plan;
    plan.table = req.table;

    auto missingColumn = [&](const QString& col) {
        return DbError(
            SQLITE_ERROR, QStringLiteral("no such column: %1.%2").arg(req.table, col), ErrorCategory::MissingObject);
    };
    // texts runs parallel to items, so an index found in items is valid in texts until the first
    // insertion or removal.
    QStringList texts;
    for (const Item& it : items)
        texts << sqlText(it.toks);

    switch (req.kind) {
    case AlterRequest::AddColumns: {
        // Columns go after the last column, before the table constraints.
        int at = 0;
        // With a, b and PRIMARY KEY (a) this ends with at = 2, so new columns take positions 2, 3
        // and so on, and the key moves back. SQLite does not accept a column after a table
        // constraint.
        for (size_t k = 0; k < items.size(); ++k)
            if (!items[k].column.isEmpty())
                at = int(k) + 1;
        for (const QString& def : req.columns) {
            texts.insert(at++, sqlText(itemFromDefinition(def).toks));
        }
        break;
    }
    case AlterRequest::AlterColumn: {
        const int k = findColumn(items, req.column);
        if (k < 0)
            throw missingColumn(req.column);
        // value(0) yields an empty string for an empty list, which itemFromDefinition rejects with
        // a DbError.
        const Item def = itemFromDefinition(req.columns.value(0));
        texts[k] = sqlText(def.toks);
        if (isTextDefinition(def)) {
            // Numbers become their text as Jet writes them: 5, not 5.0.
            const QString q = quoteIdentifier(items[size_t(k)].column);
            // The key is the new column name in lower case, while the expression reads the old
            // column. A real 5.0 equals its integer cast and becomes '5'; 5.5 does not and passes
            // through ELSE, as do NULL and values that are not real.
            plan.columnExpressions.insert(def.column.toLower(),
                QStringLiteral("CASE WHEN typeof(%1) = 'real' AND %1 = CAST(%1 AS INTEGER) "
                               "THEN CAST(CAST(%1 AS INTEGER) AS TEXT) ELSE %1 END")
                    .arg(q));
        }
        break;
    }
    case AlterRequest::DropColumn: {
        const int k = findColumn(items, req.column);
        if (k < 0)
            throw missingColumn(req.column);
        texts.removeAt(k);
        break;
    }
    case AlterRequest::AddConstraint:
        texts << sqlText(itemFromDefinition(req.constraint).toks);
        break;
    case AlterRequest::DropConstraint: {
        bool found = false;
        for (size_t k = 0; k < items.size(); ++k) {
            // Only constraints that form an item of their own carry a name here; one written
            // inside a column definition is not found.
            if (items[k].constraint.compare(req.name, Qt::CaseInsensitive) == 0) {
                texts.removeAt(int(k));
                found = true;
                break;
            }
        }
        if (!found)
            throw DbError(
                SQLITE_ERROR, QStringLiteral("no such constraint: %1").arg(req.name), ErrorCategory::MissingObject);
        break;
    }
    }
    plan.createSql = QStringLiteral("CREATE TABLE ") + quoteIdentifier(req.table) + QStringLiteral(" (")
        + texts.join(QStringLiteral(", ")) + QLatin1Char(')');
    return plan;
}

namespace {

// "SELECT * INTO new FROM old [WHERE ...]": the new table gets old's column types (without
// keys, relations or defaults), then the rows.
bool typedCopy(Connection& c, const QString& jetSql)
{
    const std::vector<Token> t = tokenize(jetSql);
    // The shortest match, SELECT * INTO a FROM b, has six tokens plus End. On false, executeDdl
    // sends the statement down the normal path.
    if (t.size() < 7 || !t[0].is(Kw::Select) || !t[1].isOp('*') || !t[2].is(Kw::Into) || !t[3].isName()
        || !t[4].is(Kw::From) || !t[5].isName())
        return false;
    // A join, a column list or ORDER BY after the source is left to the normal path.
    if (!(t[6].kind == TokKind::End || t[6].is(Kw::Where) || t[6].isOp(';')))
        return false;
    if (!c.tableExists(t[5].text))
        return false;
    std::vector<Item> items = itemsOf(storedSql(c, t[5].text), true);
    QStringList cols;
    for (const Item& it : items) {
        if (it.column.isEmpty())
            continue;
        QString col = quoteIdentifier(it.column);
        // Token 0 is the name. A keyword right after it, as in a PRIMARY KEY, means the column has
        // no type, and it is created without one.
        size_t k = 1;
        // The type with its size.
        if (k < it.toks.size() && it.toks[k].kind == TokKind::Word && it.toks[k].kw == Kw::None) {
            QString type = it.toks[k].text;
            ++k;
            if (k < it.toks.size() && it.toks[k].isOp('(')) {
                const size_t open = k;
                while (k < it.toks.size() && !it.toks[k].isOp(')'))
                    ++k;
                type += sqlText(it.toks, open, k + 1);
                ++k;
            }
            col += QLatin1Char(' ') + type;
            // The loop below picks up nothing but COLLATE, so the 0 default of a YESNO column has
            // to be written out again.
            if (type.compare(QLatin1String("YESNO"), Qt::CaseInsensitive) == 0)
                col += QStringLiteral(" NOT NULL DEFAULT 0");
        }
        for (size_t j = k; j + 1 < it.toks.size(); ++j)
            if (it.toks[j].is(Kw::Collate))
                col += QStringLiteral(" COLLATE ") + it.toks[j + 1].text;
        cols << col;
    }
    // Keeps the WHERE clause in its Jet spelling. The End token's position is the text's length,
    // so without a clause this is empty.
    const QString rest = jetSql.mid(t[6].pos);
    // The commit comes only after both the creation and the copy have succeeded.
    Transaction tx(c);
    c.executeNative(QStringLiteral("CREATE TABLE ") + quoteIdentifier(t[3].text) + QStringLiteral(" (")
        + cols.join(QStringLiteral(", ")) + QLatin1Char(')'));
    // This goes through execute, not executeNative, because the WHERE text is still Jet's; hence
    // bracket rather than quoteIdentifier. SELECT * fits because cols follows the stored column
    // order.
    c.execute(QStringLiteral("INSERT INTO ") + bracket(t[3].text) + QStringLiteral(" SELECT * FROM ")
        + bracket(t[5].text) + QLatin1Char(' ') + rest);
    tx.commit();
    return true;
}

} // namespace

// Tries the typed copy first, then plain execution. A NeedsRebuild thrown by execute carries the
// request that decides between ALTER TABLE and a full rebuild.
void executeDdl(Connection& c, const QString& jetSql)
{
    if (typedCopy(c, jetSql))
        return;
    // Copied out of the handler, since the exception is gone once the handler ends.
    AlterRequest req;
    try {
        c.execute(jetSql);
        return;
    } catch (const NeedsRebuild& e) {
        req = e.request();
    }
    // SQLite adds one column per ALTER TABLE, so several share a transaction.
    if (req.kind == AlterRequest::AddColumns && req.addableInPlace) {
        Transaction tx(c);
        for (const QString& def : req.columns)
            c.executeNative(
                QStringLiteral("ALTER TABLE ") + quoteIdentifier(req.table) + QStringLiteral(" ADD COLUMN ") + def);
        tx.commit();
        return;
    }
    const RebuildPlan plan = planRebuild(c, req);
    c.rebuildTable(plan.table, plan.createSql, plan.columnExpressions, false);
}

} // namespace vf::db::jet
