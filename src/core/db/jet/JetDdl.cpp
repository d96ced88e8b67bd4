// The DDL half of the translator: Jet column types, keys, indexes and ALTER TABLE.
#include "core/db/jet/JetDdl.h"
#include "core/db/jet/JetParser.h"

#include <sqlcipher/sqlite3.h>

#include <QHash>

namespace vf::db::jet {

NeedsRebuild::NeedsRebuild(AlterRequest request, const QString& sql)
    : DbError(SQLITE_ERROR,
        QStringLiteral("La sentencia no puede correr en un solo paso: hay que reconstruir la tabla %1.")
            .arg(request.table),
        ErrorCategory::Other, sql)
    , m_request(std::move(request))
{ }

namespace detail {

namespace {

// Keeps apart just the types for which columnDef adds or drops clauses; the rest are Other.
enum class ColKind { Other, Text, YesNo, Counter };

// The SQLite type text that follows the column name, with the kind that steers the constraint
// handling.
struct ColType {
    QString sql;
    ColKind kind = ColKind::Other;
};

// Turns a Jet type name, in any letter case, into the SQLite declaration. size is empty or already
// in parentheses. It is kept for Text and for unknown types: TEXT with (50) gives VARCHAR(50),
// TEXT alone gives VARCHAR(255), and LONG with a size is plain INTEGER.
ColType mapType(const QString& written, const QString& size)
{
    enum Group { Text, Memo, YesNo, Currency, Long, Short, Double, Date, Counter, Blob };
    static const QHash<QString, Group> types = {
        { QStringLiteral("TEXT"), Text },
        { QStringLiteral("VARCHAR"), Text },
        { QStringLiteral("CHAR"), Text },
        { QStringLiteral("NVARCHAR"), Text },
        { QStringLiteral("NCHAR"), Text },
        { QStringLiteral("CHARACTER"), Text },
        { QStringLiteral("STRING"), Text },
        { QStringLiteral("ALPHANUMERIC"), Text },
        { QStringLiteral("MEMO"), Memo },
        { QStringLiteral("LONGTEXT"), Memo },
        { QStringLiteral("LONGCHAR"), Memo },
        { QStringLiteral("NOTE"), Memo },
        { QStringLiteral("NTEXT"), Memo },
        { QStringLiteral("CLOB"), Memo },
        { QStringLiteral("YESNO"), YesNo },
        { QStringLiteral("BIT"), YesNo },
        { QStringLiteral("LOGICAL"), YesNo },
        { QStringLiteral("LOGICAL1"), YesNo },
        { QStringLiteral("BOOLEAN"), YesNo },
        { QStringLiteral("CURRENCY"), Currency },
        { QStringLiteral("MONEY"), Currency },
        { QStringLiteral("LONG"), Long },
        { QStringLiteral("INTEGER"), Long },
        { QStringLiteral("INTEGER4"), Long },
        { QStringLiteral("INT4"), Long },
        { QStringLiteral("BIGINT"), Long },
        { QStringLiteral("INT"), Short },
        { QStringLiteral("SHORT"), Short },
        { QStringLiteral("SMALLINT"), Short },
        { QStringLiteral("INTEGER2"), Short },
        { QStringLiteral("INT2"), Short },
        { QStringLiteral("BYTE"), Short },
        { QStringLiteral("TINYINT"), Short },
        { QStringLiteral("INTEGER1"), Short },
        { QStringLiteral("DOUBLE"), Double },
        { QStringLiteral("FLOAT"), Double },
        { QStringLiteral("FLOAT8"), Double },
        { QStringLiteral("NUMBER"), Double },
        { QStringLiteral("IEEEDOUBLE"), Double },
        { QStringLiteral("SINGLE"), Double },
        { QStringLiteral("REAL"), Double },
        { QStringLiteral("FLOAT4"), Double },
        { QStringLiteral("IEEESINGLE"), Double },
        { QStringLiteral("DATETIME"), Date },
        { QStringLiteral("DATE"), Date },
        { QStringLiteral("TIME"), Date },
        { QStringLiteral("TIMESTAMP"), Date },
        { QStringLiteral("COUNTER"), Counter },
        { QStringLiteral("AUTOINCREMENT"), Counter },
        { QStringLiteral("IDENTITY"), Counter },
        { QStringLiteral("AUTONUMBER"), Counter },
        { QStringLiteral("BINARY"), Blob },
        { QStringLiteral("VARBINARY"), Blob },
        { QStringLiteral("LONGBINARY"), Blob },
        { QStringLiteral("IMAGE"), Blob },
        { QStringLiteral("OLEOBJECT"), Blob },
        { QStringLiteral("GENERAL"), Blob },
        { QStringLiteral("BLOB"), Blob },
    };
    const auto it = types.constFind(written.toUpper());
    // An unknown type goes through as written, which SQLite accepts.
    if (it == types.constEnd())
        return { written + size, ColKind::Other };
    switch (*it) {
    case Text:
        return { size.isEmpty() ? QStringLiteral("VARCHAR(255)") : QStringLiteral("VARCHAR") + size, ColKind::Text };
    case Memo:
        return { QStringLiteral("LONGTEXT"), ColKind::Text };
    case YesNo:
        return { QStringLiteral("YESNO"), ColKind::YesNo };
    case Currency:
        return { QStringLiteral("CURRENCY") };
    case Long:
        return { QStringLiteral("INTEGER") };
    case Short:
        return { QStringLiteral("SMALLINT") };
    case Double:
        return { QStringLiteral("DOUBLE") };
    case Date:
        return { QStringLiteral("DATETIME") };
    case Counter:
        // SQLite allows AUTOINCREMENT only on an INTEGER PRIMARY KEY, so the key is part of the
        // type here. columnDef and createTable must then leave out any second key clause for the
        // column.
        return { QStringLiteral("INTEGER PRIMARY KEY AUTOINCREMENT"), ColKind::Counter };
    case Blob:
        return { QStringLiteral("BLOB") };
    }
    return { written + size };
}

} // namespace

// Lets columnDef see that a column has no type, as in "id PRIMARY KEY". The token must be a plain
// word: one of another kind is not taken for a constraint even if its kw matches.
bool Parser::startsConstraint(const Token& t) const
{
    switch (t.kw) {
    case Kw::Not:
    case Kw::Null:
    case Kw::Default:
    case Kw::Primary:
    case Kw::Unique:
    case Kw::Constraint:
    case Kw::References:
    case Kw::Check:
    case Kw::Collate:
    case Kw::With:
        return t.kind == TokKind::Word;
    default:
        return false;
    }
}

// Copies a parenthesised column list to SQLite text and, when names is given, appends the bare
// names to it. Without an opening parenthesis it consumes nothing and returns an empty string, so
// callers can use it for optional lists.
QString Parser::nameList(QStringList* names)
{
    if (!peek().isOp('('))
        return QString();
    QString out = raw(next());
    while (!peek().isOp(')') && !atEnd()) {
        const Token& t = next();
        // ASC and DESC are words too, but they are sort orders and are copied as they stand. A
        // string token counts as a column name.
        const bool isName = (t.kind == TokKind::Word && t.kw != Kw::Asc && t.kw != Kw::Desc) || t.kind == TokKind::Name
            || t.kind == TokKind::String;
        if (isName && names)
            *names << t.text;
        put(out, isName ? lead(t) + nameText(t) : raw(t));
    }
    if (atEnd())
        fail(QStringLiteral("falta cerrar la lista de columnas"));
    put(out, raw(next()));
    return out;
}

// Takes the table and its optional column list. Actions such as ON DELETE CASCADE stay unread
// here; the caller's loop copies them.
QString Parser::references()
{
    QString out = raw(next()); // REFERENCES
    const Token& t = next();
    put(out, lead(t) + nameText(t));
    put(out, nameList());
    return out;
}

// Reads one table constraint, with or without a leading CONSTRAINT name, and stops before the
// comma, closing parenthesis or semicolon that ends it. primaryKey is filled for PRIMARY KEY only,
// and name receives the unquoted name; either may be null.
QString Parser::tableConstraint(QStringList* primaryKey, QString* name)
{
    QString out;
    if (peek().is(Kw::Constraint)) {
        put(out, raw(next()));
        const Token& n = next();
        if (name)
            *name = n.text;
        put(out, lead(n) + nameText(n));
    }
    const Token& t = peek();
    if (t.is(Kw::Primary) || t.is(Kw::Foreign)) {
        put(out, raw(next()));
        if (peek().is(Kw::Key))
            put(out, raw(next()));
        // A foreign key's own columns are not reported, or createTable would mistake them for the
        // primary key.
        put(out, nameList(t.kw == Kw::Primary ? primaryKey : nullptr));
        if (t.kw == Kw::Foreign && peek().is(Kw::References))
            put(out, references());
    } else if (t.is(Kw::Unique)) {
        put(out, raw(next()));
        put(out, nameList());
    } else if (t.is(Kw::Check)) {
        put(out, raw(next()));
        // The whole parenthesised condition is taken by expr, so commas and parentheses inside it
        // cannot end the constraint early.
        if (peek().isOp('('))
            put(out, expr(15).text);
    }
    // ON DELETE CASCADE and the like.
    while (!peek().isOp(',') && !peek().isOp(')') && !peek().isOp(';') && !atEnd())
        put(out, peek().isOp('(') ? expr(15).text : raw(next()));
    return out;
}

// Translates one column definition and leaves the parser on the token that ends it. Constraints
// are gathered in cons while flags record what was seen, because the defaults for YESNO and text
// columns depend on the complete list. addable is always set; counterName is written only for a
// counter column.
QString Parser::columnDef(bool& addable, QString* counterName)
{
    const Token& nameTok = next();
    QString out = lead(nameTok) + nameText(nameTok);
    ColType type;
    if (peek().kind == TokKind::Word && !startsConstraint(peek())) {
        const Token& ty = next();
        QString written = ty.text;
        // DOUBLE PRECISION is two words for one type: the second is skipped and mapType sees just
        // "double".
        if (written.compare(QLatin1String("double"), Qt::CaseInsensitive) == 0
            && peek().text.compare(QLatin1String("precision"), Qt::CaseInsensitive) == 0)
            next();
        QString size;
        if (peek().isOp('(')) {
            next();
            size = QStringLiteral("(");
            // Blanks around the tokens are stripped, so "( 10 , 2 )" becomes "(10,2)".
            while (!peek().isOp(')') && !atEnd())
                size += strip(raw(next()));
            if (atEnd())
                fail(QStringLiteral("falta cerrar el tamaño de %1").arg(nameTok.text));
            next();
            size += QLatin1Char(')');
        }
        type = mapType(written, size);
        if (type.kind == ColKind::Counter)
            size.clear(); // counter(seed, step): SQLite numbers from 1
        out += QLatin1Char(' ') + type.sql;
    }
    const bool counter = type.kind == ColKind::Counter;
    if (counter && counterName)
        *counterName = nameTok.text;
    bool notNull = false, nullable = false, hasDefault = false, hasCollate = false, key = false;
    QString cons;
    // Stops at a comma, closing parenthesis or semicolon, which serves both the column list of
    // CREATE TABLE and the end of an ALTER TABLE.
    while (!peek().isOp(',') && !peek().isOp(')') && !peek().isOp(';') && !atEnd()) {
        const Token& t = peek();
        if (t.is(Kw::Not) && peek(1).is(Kw::Null)) {
            QString s = raw(next());
            s += raw(next());
            // A counter's NOT NULL is read but not written; its type text already makes it the
            // key.
            if (!counter)
                put(cons, s);
            notNull = true;
        } else if (t.is(Kw::Null)) {
            put(cons, raw(next()));
            // An explicit NULL keeps a YESNO column from getting NOT NULL below.
            nullable = true;
        } else if (t.is(Kw::Default)) {
            put(cons, raw(next()));
            Frag v = expr(15);
            // SQLite takes a bare literal after DEFAULT but wants any other expression in
            // parentheses, so they are added unless already there.
            if (!v.literal && !strip(v.text).startsWith(QLatin1Char('(')))
                v.text = QStringLiteral(" (") + strip(v.text) + QLatin1Char(')');
            put(cons, v.text);
            hasDefault = true;
        } else if (t.is(Kw::Primary)) {
            QString s = raw(next());
            if (peek().is(Kw::Key))
                put(s, raw(next()));
            if (peek().is(Kw::Asc) || peek().is(Kw::Desc))
                put(s, raw(next()));
            // The counter's type text already says PRIMARY KEY, and SQLite rejects a second one.
            if (!counter)
                put(cons, s);
            key = true;
        } else if (t.is(Kw::Autoincrement)) {
            const QString s = raw(next());
            if (!counter)
                put(cons, s);
        } else if (t.is(Kw::Unique)) {
            put(cons, raw(next()));
            key = true;
        } else if (t.is(Kw::Constraint)) {
            const QString c = raw(next());
            const Token& n = next();
            // When a counter's PRIMARY KEY is about to be dropped, the constraint name before it
            // must go as well, or it would be left naming nothing.
            if (!(counter && peek().is(Kw::Primary))) {
                put(cons, c);
                put(cons, lead(n) + nameText(n));
            }
        } else if (t.is(Kw::References)) {
            put(cons, references());
        } else if (t.is(Kw::Check)) {
            put(cons, raw(next()));
            if (peek().isOp('('))
                put(cons, expr(15).text);
        } else if (t.is(Kw::Collate)) {
            put(cons, raw(next()));
            put(cons, raw(next()));
            hasCollate = true;
        } else if (t.is(Kw::With)) {
            next(); // Jet's WITH COMPRESSION: nothing to do here
            // One word after WITH is dropped along with it.
            if (peek().kind == TokKind::Word)
                next();
        } else if (t.isOp('(')) {
            // Taken as a unit, so that its inner commas and closing parenthesis do not end the
            // loop.
            put(cons, expr(15).text);
        } else {
            put(cons, raw(next()));
        }
    }
    put(out, cons);
    // A YESNO column with no clauses becomes YESNO NOT NULL DEFAULT 0, so a row inserted without
    // it holds False. The default also matters to ALTER TABLE, as SQLite refuses to add a NOT NULL
    // column without a non-null default.
    if (type.kind == ColKind::YesNo) {
        if (!notNull && !nullable)
            put(out, QStringLiteral(" NOT NULL"));
        if (!hasDefault)
            put(out, QStringLiteral(" DEFAULT 0"));
    }
    // Makes =, ORDER BY and indexes on text ignore the case of ASCII letters, unless the
    // definition names its own collation.
    if (type.kind == ColKind::Text && !hasCollate)
        put(out, QStringLiteral(" COLLATE NOCASE"));
    // SQLite's ADD COLUMN takes neither PRIMARY KEY nor UNIQUE. alterTable relies on this flag to
    // choose between a plain statement and NeedsRebuild.
    addable = !counter && !key;
    return out;
}

// Rewrites CREATE TABLE, collecting columns and constraints as separate items so that a repeated
// key can still be taken out before they are joined. For example (id COUNTER, CONSTRAINT pk
// PRIMARY KEY (id)) ends as (id INTEGER PRIMARY KEY AUTOINCREMENT).
QString Parser::createTable()
{
    QString out = raw(next()); // CREATE
    if (!peek().is(Kw::Table))
        put(out, raw(next())); // TEMP
    put(out, raw(next())); // TABLE
    // IF NOT EXISTS is copied as three tokens; seeing NOT after it tells the clause from a table
    // called "if".
    if (peek().text.compare(QLatin1String("if"), Qt::CaseInsensitive) == 0 && peek(1).is(Kw::Not))
        for (int k = 0; k < 3; ++k)
            put(out, raw(next()));
    const Token& n = next();
    put(out, lead(n) + nameText(n));
    if (!peek().isOp('('))
        return out; // CREATE TABLE ... AS SELECT: the rest is walked by the caller
    put(out, QStringLiteral(" ("));
    next();
    QStringList items;
    QString counter;
    int keyItem = -1;
    QStringList keyColumns;
    while (!peek().isOp(')') && !atEnd()) {
        const Token& t = peek();
        const bool constraint = t.kind == TokKind::Word
            && (t.kw == Kw::Constraint || t.kw == Kw::Primary || t.kw == Kw::Foreign || t.kw == Kw::Unique
                || t.kw == Kw::Check);
        if (constraint) {
            QStringList pk;
            items << strip(tableConstraint(&pk));
            if (!pk.isEmpty()) {
                // Remembers where the key constraint sits in items, for removal once all columns
                // are known; the counter may come after it.
                keyItem = int(items.size()) - 1;
                keyColumns = pk;
            }
        } else {
            bool addable = false;
            QString c;
            items << strip(columnDef(addable, &c));
            if (!c.isEmpty())
                counter = c;
        }
        // No comma means the list is over; anything but a closing parenthesis then fails below.
        if (!peek().isOp(','))
            break;
        next();
    }
    if (!peek().isOp(')'))
        fail(QStringLiteral("falta cerrar CREATE TABLE"));
    next();
    // The counter already is the key; a constraint that names it again goes.
    if (keyItem >= 0 && !counter.isEmpty() && keyColumns.size() == 1
        && keyColumns[0].compare(counter, Qt::CaseInsensitive) == 0)
        items.removeAt(keyItem);
    out += items.join(QStringLiteral(", "));
    out += QLatin1Char(')');
    return out;
}

// Rewrites CREATE INDEX. The pieces are held apart and joined at the end, because a trailing WITH
// PRIMARY can still add UNIQUE near the front: CREATE INDEX pk ON t (id) WITH PRIMARY becomes
// CREATE UNIQUE INDEX pk ON t (id).
QString Parser::createIndex()
{
    const QString create = raw(next());
    bool unique = false;
    if (peek().is(Kw::Unique)) {
        next();
        unique = true;
    }
    const QString index = raw(next()); // INDEX
    QString rest;
    if (peek().text.compare(QLatin1String("if"), Qt::CaseInsensitive) == 0 && peek(1).is(Kw::Not))
        for (int k = 0; k < 3; ++k)
            put(rest, raw(next()));
    const Token& n = next();
    put(rest, lead(n) + nameText(n));
    if (peek().is(Kw::On)) {
        put(rest, raw(next()));
        const Token& t = next();
        put(rest, lead(t) + nameText(t));
        put(rest, nameList());
    }
    // Jet's index options: WITH PRIMARY makes it the key (unique here), the NULL ones do nothing.
    while (peek().is(Kw::With)) {
        next();
        // DISALLOW, IGNORE, NULL and PRIMARY are consumed in any order and left out of the SQLite
        // text, which has no such options.
        while (peek().is(Kw::Primary) || peek().is(Kw::Null)
            || peek().text.compare(QLatin1String("disallow"), Qt::CaseInsensitive) == 0
            || peek().text.compare(QLatin1String("ignore"), Qt::CaseInsensitive) == 0) {
            if (next().is(Kw::Primary))
                unique = true;
        }
    }
    QString out = create;
    if (unique)
        put(out, QStringLiteral(" UNIQUE"));
    put(out, index);
    put(out, rest);
    return out;
}

// Rewrites DROP INDEX and DROP TABLE. DROP INDEX i ON t becomes DROP INDEX i. For other objects
// just the DROP keyword is consumed and returned.
QString Parser::dropStatement()
{
    QString out = raw(next()); // DROP
    if (peek().is(Kw::Index)) {
        put(out, raw(next()));
        const Token& n = next();
        put(out, lead(n) + nameText(n));
        if (peek().is(Kw::On)) { // Jet names the table; SQLite does not
            next();
            next();
        }
        return out;
    }
    if (peek().is(Kw::Table)) {
        put(out, raw(next()));
        if (peek().text.compare(QLatin1String("if"), Qt::CaseInsensitive) == 0)
            for (int k = 0; k < 2; ++k)
                put(out, raw(next()));
        const Token& n = next();
        put(out, lead(n) + nameText(n));
    }
    return out;
}

// Returns SQLite text when one statement is enough: a single addable column, or an action other
// than ADD, ALTER and DROP. Otherwise it throws NeedsRebuild with the parsed request, whose column
// and constraint texts are already in SQLite form.
QString Parser::alterTable()
{
    next(); // ALTER
    next(); // TABLE
    const Token& n = next();
    const QString head = QStringLiteral("ALTER TABLE ") + nameText(n);
    AlterRequest req;
    req.table = n.text;
    const Token& act = peek();
    if (act.is(Kw::Add)) {
        next();
        if (peek().is(Kw::Column))
            next();
        const Token& t = peek();
        // A constraint keyword straight after ADD means a table constraint, not a column.
        if (t.kind == TokKind::Word
            && (t.kw == Kw::Constraint || t.kw == Kw::Primary || t.kw == Kw::Foreign || t.kw == Kw::Unique
                || t.kw == Kw::Check)) {
            req.kind = AlterRequest::AddConstraint;
            req.constraint = strip(tableConstraint(nullptr, &req.name));
            throw NeedsRebuild(req, m_sql);
        }
        bool all = true;
        // Accepts both "ADD a LONG, b LONG" and "ADD COLUMN a LONG, ADD COLUMN b LONG": ADD and
        // COLUMN may be repeated after each comma.
        for (;;) {
            bool addable = false;
            req.columns << strip(columnDef(addable));
            all = all && addable;
            if (!peek().isOp(','))
                break;
            next();
            if (peek().is(Kw::Add))
                next();
            if (peek().is(Kw::Column))
                next();
        }
        if (req.columns.size() == 1 && all)
            return head + QStringLiteral(" ADD COLUMN ") + req.columns[0];
        req.kind = AlterRequest::AddColumns;
        // Tells the handler whether the columns can be added one at a time; a single key or
        // counter column is enough to make it false.
        req.addableInPlace = all;
        throw NeedsRebuild(req, m_sql);
    }
    if (act.is(Kw::Alter)) {
        next();
        if (peek().is(Kw::Column))
            next();
        req.kind = AlterRequest::AlterColumn;
        // The name is peeked, not taken, since columnDef must read the same token as the start of
        // the definition.
        req.column = peek().text;
        bool addable = false;
        req.columns << strip(columnDef(addable));
        throw NeedsRebuild(req, m_sql);
    }
    if (act.is(Kw::Drop)) {
        next();
        if (peek().is(Kw::Constraint)) {
            next();
            req.kind = AlterRequest::DropConstraint;
            req.name = next().text;
        } else {
            if (peek().is(Kw::Column))
                next();
            req.kind = AlterRequest::DropColumn;
            req.column = next().text;
        }
        throw NeedsRebuild(req, m_sql);
    }
    // The action word was only peeked at, so walk still sees it and translates everything up to
    // the semicolon.
    QString out = head;
    put(out, walk(StopSemicolon));
    return out;
}

} // namespace detail
} // namespace vf::db::jet
