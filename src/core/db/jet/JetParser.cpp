/*
 * Turns Jet SQL into SQL that SQLite can run, in a single pass over a token list. statement()
 * picks a routine by the first word; the statement routines copy clauses through walk(), which
 * hands expressions to expr(), a binding-power parser. Expressions come back as Frag values:
 * SQLite text plus its precedence and flags for text, condition, column or literal, which decide
 * brackets, casts and helper functions further up. put() and join() glue the pieces so that
 * neighbouring tokens never merge. The routines share the cursor m_i, the select-list aliases in
 * m_aliases and the UPDATE alias in m_rename, so the order in which they consume tokens matters.
 */
#include "core/db/jet/JetParser.h"

#include "core/db/DbError.h"
#include "core/db/QuoteIdentifier.h"
#include "core/db/jet/JetTranslator.h"

#include <sqlcipher/sqlite3.h>

#include <QSet>

#include <cmath>

namespace vf::db::jet {

// Uses a new Parser for each call, because the cursor and the alias tables belong to one
// statement. Syntax that the parser refuses leaves here as a DbError thrown by fail().
QString translate(const QString& jetSql)
{
    detail::Parser p(jetSql);
    return p.statement();
}

namespace detail {

namespace {

// Characters that could run into a neighbour and change the tokens. Quotes count because 'a'
// directly followed by 'b' would read as one string with an escaped quote; brackets, commas and
// dots need no space.
bool wordish(QChar c)
{
    return c.isLetterOrNumber() || c == QLatin1Char('_') || c == QLatin1Char('$') || c == QLatin1Char('\'')
        || c == QLatin1Char('"') || c == QLatin1Char('?');
}

// Spacing before a fragment is carried as a leading space in its text. When a fragment gets
// wrapped, this saves that space so it can go outside the new bracket or function name.
QString leadStr(const QString& s)
{
    return s.startsWith(QLatin1Char(' ')) ? QStringLiteral(" ") : QString();
}

QString leadOf(const Frag& f)
{
    return leadStr(f.text);
}

// Keeps the leading space outside the bracket: " a + b" becomes " (a + b)".
QString paren(const Frag& f)
{
    return leadOf(f) + QLatin1Char('(') + strip(f.text) + QLatin1Char(')');
}

// A condition used as a value reads -1 for true, as in Jet.
Frag valueOf(const Frag& f)
{
    // SQLite yields 1 for a true comparison, so the minus gives Jet's -1; 0 stays 0 and Null stays
    // Null. For example a = b used as a value becomes -(a = b). The result is no longer marked as
    // a condition, so a second call does not negate it again.
    if (!f.boolean)
        return f;
    Frag v;
    v.text = leadOf(f) + QStringLiteral("-(") + strip(f.text) + QLatin1Char(')');
    v.prec = pUnary;
    return v;
}

// Jet compares texts without case; a column keeps its own collation (credentials stay exact).
Frag withoutCase(const Frag& left, const Frag* right)
{
    // Nothing is added when either side is a column, or when neither side is known to be text. An
    // explicit COLLATE would override the collation declared for the column.
    if (left.column || (right && right->column) || !(left.isText || (right && right->isText)))
        return left;
    // COLLATE on one operand is enough for SQLite to apply it to the whole comparison. It binds
    // tighter than the other operators, so a looser left side is bracketed first or only its last
    // operand would be collated.
    Frag f = left;
    f.text = leadOf(left) + (left.prec < pCollate ? strip(paren(left)) : strip(left.text))
        + QStringLiteral(" COLLATE NOCASE");
    f.prec = pCollate;
    return f;
}

// put() for use inside an expression: the first argument is taken by value, so the caller's
// fragment is left unchanged.
QString join(QString a, const QString& b)
{
    put(a, b);
    return a;
}

// Functions whose result is text (for + between texts and for aliases read as numbers).
bool textFunction(const QString& lower)
{
    // Names must be given in lower case. The list feeds Frag::isText, which decides between || and
    // jetplus, whether NOCASE is added, and whether an alias is read back through jetnum.
    static const QSet<QString> names = {
        QStringLiteral("format"),
        QStringLiteral("cstr"),
        QStringLiteral("left"),
        QStringLiteral("right"),
        QStringLiteral("mid"),
        QStringLiteral("ucase"),
        QStringLiteral("lcase"),
        QStringLiteral("trim"),
        QStringLiteral("ltrim"),
        QStringLiteral("rtrim"),
        QStringLiteral("upper"),
        QStringLiteral("lower"),
        QStringLiteral("substr"),
        QStringLiteral("replace"),
        QStringLiteral("nz"),
        QStringLiteral("chr"),
        QStringLiteral("space"),
        QStringLiteral("str"),
    };
    return names.contains(lower);
}

} // namespace

// Appends a piece and adds a space only where the join would change the meaning: between two
// word-like characters, between two minus signs (-- starts a comment) and between / and * (which
// opens one). So "a -" plus "-1" gives "a - -1".
void put(QString& out, const QString& piece)
{
    if (piece.isEmpty())
        return;
    if (!out.isEmpty()) {
        const QChar a = out.back();
        const QChar b = piece.front();
        if (!a.isSpace() && !b.isSpace()
            && ((wordish(a) && wordish(b)) || (a == QLatin1Char('-') && b == QLatin1Char('-'))
                || (a == QLatin1Char('/') && b == QLatin1Char('*'))))
            out += QLatin1Char(' ');
    }
    out += piece;
}

// Removes one leading space, the one a fragment carries as its lead. Text that will sit just
// inside a bracket or after a comma goes through here.
QString strip(const QString& s)
{
    return s.startsWith(QLatin1Char(' ')) ? s.mid(1) : s;
}

QString oleText(double v)
{
    // A whole number, such as a date without a time, is written as an integer: 45000.0 gives
    // 45000. The 1e15 limit keeps the cast to qint64 in range.
    if (v == std::floor(v) && std::fabs(v) < 1e15)
        return QString::number(qint64(v));
    // 17 significant digits are enough for a double to be read back as exactly the same value.
    return QString::number(v, 'g', 17);
}

// Tokenizes the whole input at once. Afterwards m_t is not changed, so references and pointers to
// tokens stay valid while the cursor moves on; many methods keep one across calls to next().
Parser::Parser(const QString& sql, bool sqliteText)
    : m_sql(sql)
    , m_t(tokenize(sql, sqliteText))
{ }

const Token& Parser::peek(int k) const
{
    // Looking past the end gives the last token, so callers can look two or three tokens ahead
    // without checking bounds.
    const size_t at = m_i + size_t(k);
    return at < m_t.size() ? m_t[at] : m_t.back();
}

const Token& Parser::next()
{
    const Token& t = peek();
    // The cursor stays on the last token, and further calls return it again. A loop that calls
    // next() until it finds some symbol must therefore also test atEnd(), or it would never finish
    // on unclosed input.
    if (m_i + 1 < m_t.size())
        ++m_i;
    return t;
}

// Throws and does not return, so callers can go on as if the check had passed. The error carries
// the whole original SQL, not the translated part.
void Parser::fail(const QString& what) const
{
    throw DbError(SQLITE_ERROR, QStringLiteral("Error de sintaxis: %1.").arg(what), ErrorCategory::Other, m_sql);
}

// Writes one token back in SQLite form with the spacing it had. Names and strings are quoted again
// by SQLite's rules, and a date literal becomes its OLE number. The end token gives nothing, not
// even its spacing.
QString Parser::raw(const Token& t) const
{
    QString s = lead(t);
    switch (t.kind) {
    case TokKind::Name:
        return s + quoteIdentifier(t.text);
    case TokKind::String:
        return s + quoteString(t.text);
    case TokKind::Date:
        return s + oleText(t.date);
    case TokKind::End:
        return QString();
    default:
        return s + t.text;
    }
}

QString Parser::nameText(const Token& t) const
{
    // Where a name is expected, a quoted string is taken as an identifier too. The leading space
    // is dropped, so callers put lead() in front themselves.
    if (t.kind == TokKind::Name || t.kind == TokKind::String)
        return quoteIdentifier(t.text);
    return strip(raw(t));
}

bool Parser::startsExpr(const Token& t) const
{
    switch (t.kind) {
    case TokKind::Number:
    case TokKind::String:
    case TokKind::Date:
    case TokKind::Param:
    case TokKind::Name:
        return true;
    case TokKind::Op:
        // The star counts as an expression so that SELECT * and count(*) go through expr() like
        // other items.
        return t.isOp('(') || t.isOp('-') || t.isOp('+') || t.isOp('*');
    case TokKind::Word:
        switch (t.kw) {
        case Kw::None:
        case Kw::Null:
        case Kw::True:
        case Kw::False:
        case Kw::Exists:
        case Kw::Case:
        case Kw::Cast:
        case Kw::Not:
        // These words are also accepted as ordinary column names, so a column called Key or
        // Counter can begin an expression.
        case Kw::Counter:
        case Kw::Identity:
        case Kw::Autoincrement:
        case Kw::Key:
            return true;
        case Kw::Left:
        case Kw::Right:
        case Kw::Asc: {
            // LEFT, RIGHT and ASC are functions only when a bracket follows; otherwise they belong
            // to a join or a sort order. The index is found by pointer arithmetic, so the argument
            // must be a reference into m_t, not a copy of a token.
            const size_t at = size_t(&t - m_t.data());
            return at + 1 < m_t.size() && m_t[at + 1].isOp('(');
        }
        default:
            return false;
        }
    default:
        return false;
    }
}

// A closing bracket and the end of input stop a walk whatever the flags are, so a nested walk
// cannot run out of its own brackets. The caller has to consume the stopping token.
bool Parser::stopsAt(const Token& t, unsigned stops) const
{
    if (t.kind == TokKind::End || t.isOp(')'))
        return true;
    if ((stops & StopComma) && t.isOp(','))
        return true;
    if ((stops & StopSemicolon) && t.isOp(';'))
        return true;
    if ((stops & StopCompound) && (t.is(Kw::Union) || t.is(Kw::Except) || t.is(Kw::Intersect)))
        return true;
    if ((stops & StopWhere) && t.is(Kw::Where))
        return true;
    if ((stops & StopOrder) && t.is(Kw::Order))
        return true;
    if ((stops & StopSet) && t.is(Kw::Set))
        return true;
    return false;
}

// Copies tokens up to a stop, translating the selects and expressions it meets. Conditions keep
// their plain form here, because WHERE, ON and HAVING test truth and need no -1.
QString Parser::walk(unsigned stops)
{
    QString out;
    while (!stopsAt(peek(), stops)) {
        const Token& t = peek();
        if (t.is(Kw::Select)) {
            put(out, select());
        } else if ((t.is(Kw::Group) || t.is(Kw::Order)) && peek(1).is(Kw::By)) {
            // Texts group and sort without case, as Jet's.
            put(out, raw(next()));
            put(out, raw(next()));
            while (startsExpr(peek())) {
                const Frag f = expr(0);
                // Only fragments known to be text get NOCASE. A column keeps its own collation,
                // and a number such as the 1 in ORDER BY 1 is left bare, so it still means a
                // column position.
                put(out, withoutCase(f, nullptr).text);
                if (peek().is(Kw::Asc) || peek().is(Kw::Desc))
                    put(out, raw(next()));
                if (!peek().isOp(','))
                    break;
                put(out, raw(next()));
            }
        } else if (startsExpr(t)) {
            const size_t before = m_i;
            Frag f = expr(0);
            // When expr() consumed nothing, the token is copied as it stands, so the loop moves on
            // in every round.
            if (m_i == before)
                put(out, raw(next()));
            else
                put(out, f.text);
        } else {
            put(out, raw(next()));
        }
    }
    return out;
}

// Jet's binding powers: Imp < Eqv < Xor < Or < And < Not < comparisons < & < + - < Mod < \ < * / < ^.
int Parser::infixBp(int k) const
{
    const Token& t = peek(k);
    if (t.kind == TokKind::Op) {
        const QString& s = t.text;
        if (s == QLatin1String("=") || s == QLatin1String("<>") || s == QLatin1String("!=") || s == QLatin1String("==")
            || s == QLatin1String("<") || s == QLatin1String(">") || s == QLatin1String("<=")
            || s == QLatin1String(">="))
            return 7;
        if (s == QLatin1String("&") || s == QLatin1String("||"))
            return 8;
        if (s == QLatin1String("+") || s == QLatin1String("-"))
            return 9;
        if (s == QLatin1String("\\"))
            return 11;
        if (s == QLatin1String("*") || s == QLatin1String("/") || s == QLatin1String("%"))
            return 12;
        if (s == QLatin1String("^"))
            return 14;
        return 0;
    }
    if (t.kind != TokKind::Word)
        return 0;
    switch (t.kw) {
    case Kw::Imp:
        return 1;
    case Kw::Eqv:
        return 2;
    case Kw::Xor:
        return 3;
    case Kw::Or:
        return 4;
    case Kw::And:
        return 5;
    case Kw::Like:
    case Kw::Is:
    case Kw::In:
    case Kw::Between:
        return 7;
    // After an operand, NOT is an operator only as the first half of NOT LIKE, NOT IN or NOT
    // BETWEEN, so one more token is examined.
    case Kw::Not: {
        const Token& n = peek(k + 1);
        return n.is(Kw::Like) || n.is(Kw::In) || n.is(Kw::Between) ? 7 : 0;
    }
    case Kw::Mod:
        return 10;
    case Kw::Collate:
        return 15;
    default:
        return 0;
    }
}

// Reads an operand, then takes operators as long as they bind tighter than rbp. In 1 + 2 * 3 the
// plus (9) reads its right side with expr(9), which takes the star (12) as well. Equal powers stop
// the inner call, so a - b - c groups as (a - b) - c. An empty fragment means that no expression
// started here.
Frag Parser::expr(int rbp)
{
    Frag left = prefix();
    if (left.empty())
        return left;
    for (;;) {
        const int bp = infixBp();
        if (bp <= rbp)
            break;
        left = infix(std::move(left), bp);
    }
    return left;
}

Frag Parser::prefix()
{
    const Token& t = peek();
    if (t.is(Kw::Not)) {
        next();
        // Level 6 lets the operand take in comparisons (7) but not AND (5): NOT a = b And c
        // negates only a = b.
        const Frag o = expr(6);
        Frag f;
        f.text = join(lead(t) + QStringLiteral("NOT"), o.prec < pNot ? paren(o) : o.text);
        f.prec = pNot;
        f.boolean = true;
        return f;
    }
    if (t.isOp('-') || t.isOp('+')) {
        next();
        // Level 13 lies below ^ (14) and above * (12), so -2 ^ 2 is the negative of 2 ^ 2. A
        // bracketed condition is turned into -1 or 0 before the sign is applied.
        const Frag o = valueOf(expr(13));
        QString ot = strip(o.prec < pUnary ? paren(o) : o.text);
        // Without the space, a minus before a negative operand would become -- and comment out the
        // rest of the line.
        if (ot.startsWith(QLatin1Char('-')) || ot.startsWith(QLatin1Char('+')))
            ot.prepend(QLatin1Char(' '));
        Frag f;
        f.text = lead(t) + t.text + ot;
        f.prec = pUnary;
        // A signed number still counts as a literal, so a + -5 stays plain arithmetic in infix().
        // A signed string does not.
        f.literal = o.literal && !o.isText;
        f.realLiteral = o.realLiteral;
        return f;
    }
    return primary();
}

// Reads one operand. If the token cannot start one, it returns an empty fragment and consumes
// nothing, which expr() and walk() rely on.
Frag Parser::primary()
{
    const Token& t = peek();
    Frag f;
    switch (t.kind) {
    case TokKind::Number:
        next();
        f.text = raw(t);
        f.literal = true;
        // Only a number written with a point or an exponent is known to be real. The / case in
        // infix() uses this: 7 / 2.0 needs no cast, while 7 / 2 does.
        f.realLiteral = t.text.contains(QLatin1Char('.')) || t.text.contains(QLatin1Char('e'), Qt::CaseInsensitive);
        return f;
    case TokKind::String:
        next();
        f.text = raw(t);
        f.literal = true;
        f.isText = true;
        return f;
    case TokKind::Date:
        next();
        f.text = raw(t);
        f.literal = true;
        // oleText() writes a date without a time as an integer, so it must not count as real or a
        // division would lose its cast.
        f.realLiteral = t.date != std::floor(t.date);
        return f;
    case TokKind::Param:
        next();
        f.text = raw(t);
        return f;
    case TokKind::Name:
        return path();
    case TokKind::Op:
        if (t.isOp('('))
            return group();
        if (t.isOp('*')) {
            next();
            f.text = raw(t);
        }
        return f;
    case TokKind::Word:
        break;
    default:
        return f;
    }
    switch (t.kw) {
    case Kw::Null:
        next();
        f.text = raw(t);
        f.literal = true;
        return f;
    case Kw::True:
    case Kw::False:
        // Followed by a bracket or a dot, the word is a function or table name and not the
        // constant.
        if (peek(1).isOp('(') || peek(1).isOp('.'))
            return path();
        next();
        f.text = lead(t) + (t.kw == Kw::True ? QStringLiteral("-1") : QStringLiteral("0"));
        f.literal = true;
        return f;
    case Kw::Exists:
        next();
        f.text = join(raw(t), group().text);
        f.boolean = true;
        return f;
    case Kw::Case:
        return caseExpr();
    case Kw::Cast:
        return castExpr();
    case Kw::Select:
        f.text = select();
        return f;
    default:
        if (startsExpr(t))
            return path();
        return f;
    }
}

// Reads a bracketed subquery, list or expression; the cursor must be on the opening bracket. The
// result is already enclosed, so operators around it add no further brackets.
Frag Parser::group()
{
    const Token& open = next();
    Frag f;
    QString inner;
    Frag only;
    bool single = false;
    if (peek().is(Kw::Select)) {
        inner = select();
        inner += walk(StopNone); // a compound inside brackets
    } else {
        if (startsExpr(peek())) {
            only = expr(0);
            inner = only.text;
            // Only a bracket holding exactly one expression passes its flags on. Thus (a = b) used
            // as a value still becomes -1 or 0, and ('x') + 'y' still joins texts, while a list
            // such as (1, 2) has no flags.
            single = !only.empty() && peek().isOp(')');
        }
        put(inner, walk(StopNone));
    }
    if (!peek().isOp(')'))
        fail(QStringLiteral("falta cerrar un paréntesis"));
    const Token& close = next();
    f.text = lead(open) + QLatin1Char('(') + inner + lead(close) + QLatin1Char(')');
    if (single) {
        f.isText = only.isText;
        f.realLiteral = only.realLiteral;
        f.boolean = only.boolean;
    }
    return f;
}

// Reads a name with its dotted parts, and turns to call() when a lone word is followed by a
// bracket. A bracketed or quoted name is never taken as a function.
Frag Parser::path()
{
    const Token& first = next();
    QString firstText = nameText(first);
    // Inside an UPDATE the alias has been dropped from the output, so a qualifier x in x.price is
    // replaced by the table's name. The stored text is already quoted. Without a following dot the
    // word is a column and stays.
    if (!m_rename.isEmpty() && peek().isOp('.')) {
        const auto it = m_rename.constFind(first.text.toLower());
        if (it != m_rename.constEnd())
            firstText = *it;
    }
    Frag f;
    f.text = lead(first) + firstText;
    int parts = 1;
    // After a dot any word is accepted, so a column may have the name of a keyword.
    while (peek().isOp('.') && (peek(1).isName() || peek(1).isOp('*') || peek(1).kind == TokKind::Word)) {
        next();
        const Token& p = next();
        f.text += QLatin1Char('.') + (p.isOp('*') ? QStringLiteral("*") : nameText(p));
        ++parts;
    }
    if (parts == 1 && first.kind == TokKind::Word && peek().isOp('('))
        return call(first);
    f.column = true;
    // Only an unqualified name can mean an alias. The earlier item's translated text is put in its
    // place: in SELECT a * 2 AS b, b + 1 the second item becomes (a * 2) + 1. Anything looser than
    // an atom needs the brackets.
    if (parts == 1 && m_aliases) {
        const auto it = m_aliases->constFind(first.text.toLower());
        if (it != m_aliases->constEnd()) {
            // A later column reading an earlier one by its alias, as Jet allows. A text that
            // holds a formatted number is read back as that number.
            Frag s;
            if (it->isText)
                s.text = lead(first) + QStringLiteral("jetnum(") + strip(it->text) + QLatin1Char(')');
            else if (it->prec == pAtom)
                s.text = lead(first) + strip(it->text);
            else
                s.text = lead(first) + QLatin1Char('(') + strip(it->text) + QLatin1Char(')');
            return s;
        }
    }
    return f;
}

Frag Parser::callText(const QString& leadText, const QString& fn, const QStringList& args, bool isText) const
{
    Frag f;
    QStringList a;
    a.reserve(args.size());
    for (const QString& s : args)
        a << strip(s);
    f.text = leadText + fn + QLatin1Char('(') + a.join(QStringLiteral(", ")) + QLatin1Char(')');
    f.isText = isText;
    return f;
}

// Reads the arguments and rewrites the functions that SQLite lacks or cannot parse; others keep
// their name and spacing. The cursor must be on the opening bracket. A known name with an
// unexpected number of arguments also takes the plain path.
Frag Parser::call(const Token& name)
{
    next(); // (
    std::vector<Frag> args;
    if (!peek().isOp(')')) {
        for (;;) {
            QString prefixWord;
            if (peek().is(Kw::Distinct) || peek().is(Kw::All))
                prefixWord = raw(next());
            Frag a = expr(0);
            // Whatever expr() could not take of an argument is copied up to the next comma or
            // closing bracket, so nothing is lost.
            if (!stopsAt(peek(), StopComma))
                put(a.text, walk(StopComma));
            if (!prefixWord.isEmpty())
                a.text = join(prefixWord, a.text);
            args.push_back(std::move(a));
            if (!peek().isOp(','))
                break;
            next();
        }
    }
    if (!peek().isOp(')'))
        fail(QStringLiteral("falta cerrar la llamada a %1").arg(name.text));
    next();

    const QString fn = name.text.toLower();
    const QString ld = lead(name);
    QStringList texts;
    // Arguments are values, so a condition passed to a function arrives as -1 or 0. IIF's first
    // argument is kept as a condition, since it goes straight into WHEN.
    for (size_t i = 0; i < args.size(); ++i)
        texts << (fn == QLatin1String("iif") && i == 0 ? args[i].text : valueOf(args[i]).text);
    // IIf(a > 0, 'x', 'y') becomes CASE WHEN a > 0 THEN 'x' ELSE 'y' END. One text branch is
    // enough to mark the result as text.
    if (fn == QLatin1String("iif") && args.size() == 3) {
        Frag f;
        f.text = ld + QStringLiteral("CASE WHEN ") + strip(texts[0]) + QStringLiteral(" THEN ") + strip(texts[1])
            + QStringLiteral(" ELSE ") + strip(texts[2]) + QStringLiteral(" END");
        f.isText = args[1].isText || args[2].isText;
        return f;
    }
    if (fn == QLatin1String("switch") && !args.empty() && args.size() % 2 == 0) {
        // Switch(c1, v1, c2, v2, ...): the value of the first true condition, else Null.
        Frag f;
        f.text = ld + QStringLiteral("CASE");
        for (size_t i = 0; i < args.size(); i += 2) {
            // The condition comes from args and keeps its plain form, while the result comes from
            // texts and has been turned into a value.
            f.text
                += QStringLiteral(" WHEN ") + strip(args[i].text) + QStringLiteral(" THEN ") + strip(texts[int(i) + 1]);
            f.isText = f.isText || args[i + 1].isText;
        }
        f.text += QStringLiteral(" END");
        return f;
    }
    if (fn == QLatin1String("choose") && args.size() >= 2) {
        // Choose(i, v1, v2, ...): the i-th value (i rounded as Jet does), else Null.
        Frag f;
        // Choose(2, 'a', 'b') becomes CASE jetidiv(2, 1) WHEN 1 THEN 'a' WHEN 2 THEN 'b' END. With
        // no ELSE, an index outside the list gives Null.
        f.text = ld + QStringLiteral("CASE jetidiv(") + strip(texts[0]) + QStringLiteral(", 1)");
        for (size_t i = 1; i < args.size(); ++i) {
            f.text += QStringLiteral(" WHEN %1 THEN ").arg(i) + strip(texts[int(i)]);
            f.isText = f.isText || args[i].isText;
        }
        f.text += QStringLiteral(" END");
        return f;
    }
    // With one argument Null turns into an empty text, so the result counts as text. With two, the
    // replacement value decides: Nz(a, 0) is not marked as text.
    if (fn == QLatin1String("nz") && (args.size() == 1 || args.size() == 2)) {
        if (args.size() == 1)
            texts << QStringLiteral("''");
        return callText(ld, QStringLiteral("coalesce"), texts, args.size() == 1 || args[1].isText);
    }
    // Names SQLite reads as keywords.
    if (fn == QLatin1String("left") || fn == QLatin1String("right") || fn == QLatin1String("isnull"))
        return callText(ld, QStringLiteral("jet_") + fn, texts, fn != QLatin1String("isnull"));

    Frag f;
    f.text = ld + name.text + QLatin1Char('(');
    for (int i = 0; i < texts.size(); ++i) {
        if (i > 0)
            f.text += QLatin1Char(',');
        f.text += texts[i];
    }
    f.text += QLatin1Char(')');
    f.isText = textFunction(fn);
    return f;
}

// Handles both forms, CASE WHEN and CASE x WHEN. Conditions stay as they are, because WHEN tests
// truth by itself.
Frag Parser::caseExpr()
{
    Frag f;
    f.text = raw(next());
    if (!peek().is(Kw::When))
        put(f.text, expr(0).text);
    while (peek().is(Kw::When)) {
        put(f.text, raw(next()));
        put(f.text, expr(0).text);
        if (peek().is(Kw::Then)) {
            put(f.text, raw(next()));
            const Frag v = expr(0);
            f.isText = f.isText || v.isText;
            put(f.text, v.text);
        }
    }
    if (peek().is(Kw::Else)) {
        put(f.text, raw(next()));
        put(f.text, expr(0).text);
    }
    // Kw::End is the word END, not the end of the input. Input that runs out early ends up in this
    // error.
    if (!peek().is(Kw::End))
        fail(QStringLiteral("CASE sin END"));
    put(f.text, raw(next()));
    return f;
}

Frag Parser::castExpr()
{
    Frag f;
    f.text = raw(next());
    if (!peek().isOp('('))
        fail(QStringLiteral("CAST sin paréntesis"));
    put(f.text, raw(next()));
    put(f.text, expr(0).text);
    // The AS and the type name are copied token by token. The atEnd() test is needed because
    // next() stays on the last token.
    while (!peek().isOp(')') && !atEnd())
        put(f.text, raw(next()));
    if (atEnd())
        fail(QStringLiteral("falta cerrar CAST"));
    put(f.text, raw(next()));
    return f;
}

// Jet and SQLite rank operators differently, so the grouping already found is fixed with brackets
// where SQLite would regroup. SQLite binds || tighter than +, so a + 1 || b is written (a + 1) ||
// b. The right side is bracketed at equal precedence too, since SQLite groups such operators from
// the left.
Frag Parser::binary(const Frag& l, const QString& op, const Frag& r, int prec, const Token& opTok) const
{
    Frag f;
    f.text = join(join(l.prec < prec ? paren(l) : l.text, lead(opTok) + op), r.prec <= prec ? paren(r) : r.text);
    f.prec = prec;
    return f;
}

// Consumes the operator and its right side and combines them with the left operand. Passing bp to
// expr() makes operators of equal power group from the left. Operators that become function calls
// need no brackets around their arguments.
Frag Parser::infix(Frag left, int bp)
{
    const Token& op = next();
    if (op.kind == TokKind::Op) {
        const QString& s = op.text;
        if (s == QLatin1String("&")) {
            const Frag r = valueOf(expr(bp));
            Frag f;
            // A chain is kept flat: a & b & c adds to the list in cat and gives jetcat(a, b, c)
            // instead of nested calls. A bracketed group does not hand on its list, so a & (b & c)
            // stays nested.
            f.cat = left.cat.isEmpty() ? QStringList { strip(valueOf(left).text) } : left.cat;
            f.cat << strip(r.text);
            f.text = leadOf(left) + QStringLiteral("jetcat(") + f.cat.join(QStringLiteral(", ")) + QLatin1Char(')');
            f.isText = true;
            return f;
        }
        const Frag r = valueOf(expr(bp));
        // Both sides are made values before use. In (a = 1) = True the left side must be -1,
        // because True is written as -1.
        left = valueOf(left);
        if (bp == 7) {
            left = withoutCase(left, &r);
            // SQLite ranks < and > above = and <>, while Jet has them on one level, so the two
            // kinds get different precedences for the bracketing.
            Frag f = binary(left, s, r,
                (s == QLatin1String("<") || s == QLatin1String(">") || s == QLatin1String("<=")
                    || s == QLatin1String(">="))
                    ? pCmp
                    : pEq,
                op);
            f.boolean = true;
            return f;
        }
        // When both sides are known to be text, the choice is made here. Like Jet's +, || gives
        // Null if either side is Null.
        if (s == QLatin1String("||") || (s == QLatin1String("+") && left.isText && r.isText)) {
            Frag f = binary(left, QStringLiteral("||"), r, pCat, op);
            f.isText = true;
            return f;
        }
        // A number literal on either side settles it as addition, so a + 1 stays as it is. With
        // two unknown operands, a + b becomes jetplus(a, b) and is decided for each row.
        if (s == QLatin1String("+") && !(left.literal && !left.isText) && !(r.literal && !r.isText)) {
            // Which of Jet's two + it is depends on the values: texts are joined.
            Frag f = callText(leadOf(left), QStringLiteral("jetplus"), { left.text, r.text });
            f.isText = left.isText || r.isText;
            return f;
        }
        if (s == QLatin1String("+") || s == QLatin1String("-"))
            return binary(left, s, r, pAdd, op);
        if (s == QLatin1String("*") || s == QLatin1String("%"))
            return binary(left, s, r, pMul, op);
        if (s == QLatin1String("/")) {
            // Jet's / always divides as real numbers.
            if (left.realLiteral || r.realLiteral)
                return binary(left, s, r, pMul, op);
            // SQLite divides two integers as integers: 7 / 2 would give 3. Casting the left side
            // is enough to get 3.5.
            Frag l;
            l.text = leadOf(left) + QStringLiteral("CAST(") + strip(left.text) + QStringLiteral(" AS REAL)");
            return binary(l, s, r, pMul, op);
        }
        if (s == QLatin1String("\\"))
            return callText(leadOf(left), QStringLiteral("jetidiv"), { left.text, r.text });
        if (s == QLatin1String("^"))
            return callText(leadOf(left), QStringLiteral("jetpow"), { left.text, r.text });
        fail(QStringLiteral("operador %1").arg(s));
    }

    bool negate = false;
    const Token* kwTok = &op;
    // For the two-word operators op stays on NOT and kwTok moves to the word after it. infixBp()
    // lets NOT through only before LIKE, IN or BETWEEN, so in the other cases op and kwTok are the
    // same token.
    if (op.is(Kw::Not)) {
        negate = true;
        kwTok = &next();
    }
    const QString notText = negate ? QStringLiteral(" NOT") : QString();
    switch (kwTok->kw) {
    case Kw::Or:
    case Kw::And: {
        // The operands stay conditions and are not turned into values, since SQLite's AND and OR
        // test truth themselves.
        const Frag r = expr(bp);
        Frag f = binary(left, op.text, r, op.kw == Kw::Or ? pOr : pAnd, op);
        f.boolean = true;
        return f;
    }
    case Kw::Xor:
    case Kw::Eqv:
    case Kw::Imp: {
        const Frag r = expr(bp);
        // Each side is reduced to a 0 or 1 truth value before the two are compared. Otherwise
        // True, written as -1, and a true comparison, which SQLite gives as 1, would count as
        // different.
        const QString a = QLatin1Char('(') + strip(left.text) + QStringLiteral(") <> 0");
        const QString b = QLatin1Char('(') + strip(r.text) + QStringLiteral(") <> 0");
        Frag f;
        if (op.kw == Kw::Xor)
            f.text = leadOf(left) + QStringLiteral("((") + a + QStringLiteral(") <> (") + b + QStringLiteral("))");
        else if (op.kw == Kw::Eqv)
            f.text = leadOf(left) + QStringLiteral("((") + a + QStringLiteral(") = (") + b + QStringLiteral("))");
        else
            f.text = leadOf(left) + QStringLiteral("(NOT (") + a + QStringLiteral(") OR (") + b + QStringLiteral("))");
        f.boolean = true;
        return f;
    }
    case Kw::Mod: {
        const Frag r = expr(bp);
        return callText(leadOf(left), QStringLiteral("jetmod"), { left.text, r.text });
    }
    case Kw::Collate: {
        Frag f;
        f.text = join(join(left.prec < pCollate ? paren(left) : left.text, raw(op)), raw(next()));
        f.prec = pCollate;
        return f;
    }
    // Without ESCAPE the match is made by jetlike, which takes the pattern first: a Like 'x*'
    // becomes jetlike('x*', a). With ESCAPE the operator stays SQLite's own LIKE, with SQLite's
    // wildcards.
    case Kw::Like: {
        const Frag p = expr(bp);
        if (peek().is(Kw::Escape)) {
            const Token& e = next();
            const Frag ef = expr(bp);
            Frag f;
            f.text
                = join(join(join(join(left.prec < pEq ? paren(left) : left.text, notText + lead(*kwTok) + kwTok->text),
                                p.prec <= pEq ? paren(p) : p.text),
                           raw(e)),
                    ef.text);
            f.prec = pEq;
            f.boolean = true;
            return f;
        }
        Frag f = callText(leadOf(left), QStringLiteral("jetlike"), { p.text, left.text });
        if (negate) {
            f.text = leadOf(left) + QStringLiteral("NOT ") + strip(f.text);
            f.prec = pNot;
        }
        f.boolean = true;
        return f;
    }
    case Kw::Is: {
        QString isText = raw(op);
        // NOT has to be taken here. Left to expr(), it would be read as the prefix operator on the
        // right side.
        if (peek().is(Kw::Not))
            isText += raw(next());
        const Frag r = expr(bp);
        Frag f;
        f.text = join(join(left.prec < pEq ? paren(left) : left.text, isText), r.prec <= pEq ? paren(r) : r.text);
        f.prec = pEq;
        f.boolean = true;
        return f;
    }
    case Kw::In: {
        Frag f;
        // SQLite uses the collation of the left side for the whole IN, so only that side is looked
        // at.
        left = withoutCase(left, nullptr);
        const QString l = join(left.prec < pEq ? paren(left) : left.text, notText + lead(*kwTok) + kwTok->text);
        // Without a bracket, the right side is a single operand such as a table name.
        if (peek().isOp('('))
            f.text = join(l, group().text);
        else
            f.text = join(l, primary().text);
        f.prec = pEq;
        f.boolean = true;
        return f;
    }
    case Kw::Between: {
        // Level 7 makes the lower bound stop before AND (5), so the first AND belongs to BETWEEN.
        // The upper bound stops the same way: in a Between 1 And 5 And b the second AND joins a
        // new condition.
        const Frag lo = expr(bp);
        QString andText = QStringLiteral(" AND");
        if (peek().is(Kw::And))
            andText = raw(next());
        const Frag hi = expr(bp);
        left = withoutCase(left, nullptr);
        Frag f;
        QString s = join(left.prec < pEq ? paren(left) : left.text, notText + lead(*kwTok) + kwTok->text);
        s = join(s, lo.prec <= pEq ? paren(lo) : lo.text);
        s = join(s, andText);
        f.text = join(s, hi.prec <= pEq ? paren(hi) : hi.text);
        f.prec = pEq;
        f.boolean = true;
        return f;
    }
    default:
        fail(QStringLiteral("operador %1").arg(op.text));
    }
}

// ---------------------------------------------------------------- statements

QString Parser::statement()
{
    QString out;
    const Token& t = peek();
    switch (t.kw) {
    case Kw::Select:
        out = select();
        break;
    case Kw::Insert:
        out = insertStatement();
        break;
    case Kw::Update:
        out = updateStatement();
        break;
    case Kw::Delete:
        out = deleteStatement();
        break;
    case Kw::Create:
        // The prefix test covers both TEMP and TEMPORARY.
        if (peek(1).is(Kw::Table)
            || (peek(2).is(Kw::Table) && peek(1).text.startsWith(QLatin1String("TEMP"), Qt::CaseInsensitive)))
            out = createTable();
        else if (peek(1).is(Kw::Index) || (peek(1).is(Kw::Unique) && peek(2).is(Kw::Index)))
            out = createIndex();
        break;
    case Kw::Alter:
        if (peek(1).is(Kw::Table))
            out = alterTable();
        break;
    case Kw::Drop:
        out = dropStatement();
        break;
    case Kw::Transform:
    case Kw::Parameters:
        fail(QStringLiteral("%1 no está soportado").arg(t.text.toUpper()));
    default:
        break;
    }
    // The rest (or a statement the translator leaves as written).
    while (!atEnd()) {
        // walk() stops at an unmatched closing bracket, which is then copied so that the loop
        // moves on. Text after a semicolon is also handled here: its selects and expressions are
        // translated, but the routines for INSERT, UPDATE and the rest are not called for it.
        put(out, walk(StopNone));
        if (!atEnd())
            put(out, raw(next()));
    }
    return strip(out);
}

// Translates a select together with the UNION, EXCEPT or INTERSECT members that follow it. TOP
// moves to the end as LIMIT, and INTO becomes CREATE TABLE ... AS around the whole result.
QString Parser::select()
{
    struct Member {
        QString text;
        QString into;
        bool top = false;
    };
    // Reads one member of the compound. The text is built in three parts (select list, body, ORDER
    // BY), because TOP ... PERCENT needs the first two without the order.
    auto member = [this]() {
        Member m;
        QString out = raw(next()); // SELECT
        if (peek().is(Kw::Distinct) || peek().is(Kw::All))
            put(out, raw(next()));
        else if (peek().is(Kw::DistinctRow))
            put(out, lead(next()) + QStringLiteral("DISTINCT"));
        QString top;
        bool percent = false;
        if (peek().is(Kw::Top)) {
            next();
            if (peek().kind != TokKind::Number && peek().kind != TokKind::Param)
                fail(QStringLiteral("TOP sin número"));
            top = strip(raw(next()));
            if (peek().is(Kw::Percent)) {
                next();
                percent = true;
            }
        }
        QHash<QString, Frag> scope;
        // Selects nest, so the outer select's alias table is remembered and put back at the end. A
        // subquery sees only the aliases of its own list.
        auto* const saved = m_aliases;
        while (startsExpr(peek())) {
            m_aliases = &scope;
            Frag f = valueOf(expr(0));
            m_aliases = nullptr;
            QString item = f.text;
            const Token* alias = nullptr;
            if (peek().is(Kw::As)) {
                put(item, raw(next()));
                // The pointer stays valid after next(), as it points into the token list. An alias
                // written without AS is accepted below, but only if it is not a keyword; otherwise
                // FROM would be taken as one.
                alias = &next();
            } else if ((peek().kind == TokKind::Word && peek().kw == Kw::None) || peek().kind == TokKind::Name
                || peek().kind == TokKind::String) {
                alias = &next();
            }
            if (alias) {
                put(item, alias->kind == TokKind::String ? raw(*alias) : lead(*alias) + nameText(*alias));
                // Added only after the item has been translated, so in SELECT x + 1 AS x the inner
                // x still means the column. Later items then get the expression.
                scope.insert(alias->text.toLower(), f);
            }
            put(out, item);
            if (!peek().isOp(','))
                break;
            put(out, raw(next()));
        }
        m_aliases = nullptr; // FROM, WHERE, ... of this select read no select-list alias
        if (peek().is(Kw::Into)) {
            next();
            m.into = nameText(next());
            if (peek().is(Kw::In))
                fail(QStringLiteral("SELECT ... INTO ... IN no está soportado"));
        }
        const QString body = walk(StopCompound | StopOrder | StopSemicolon);
        QString order;
        if (peek().is(Kw::Order))
            order = walk(StopCompound | StopSemicolon);
        m_aliases = saved;
        m.text = out;
        put(m.text, body);
        put(m.text, order);
        if (!top.isEmpty()) {
            m.top = true;
            if (!percent) {
                // LIMIT has to come after ORDER BY, so that the rows kept are the first ones in
                // that order.
                put(m.text, QStringLiteral(" LIMIT ") + top);
            } else {
                // Jet rounds a percentage of rows up.
                QString all = out;
                put(all, body);
                // Counts the rows of the same select without its order and adds one when a
                // fraction is left. With TOP 10 PERCENT of 25 rows, n is 2.5, so the limit is 2 +
                // 1 = 3; with 20 rows n is 2.0 and the limit is 2. Both texts go into one arg()
                // call, so a %1 inside the SQL is not replaced by mistake.
                put(m.text,
                    QStringLiteral(" LIMIT (SELECT CAST(n AS INTEGER) + (n > CAST(n AS INTEGER)) FROM "
                                   "(SELECT count(*) * %1 / 100.0 AS n FROM (%2)))")
                        .arg(top, strip(all)));
            }
        }
        return m;
    };

    Member first = member();
    QString out = first.text;
    bool wrapped = false;
    while (peek().is(Kw::Union) || peek().is(Kw::Except) || peek().is(Kw::Intersect)) {
        // SQLite does not allow LIMIT before UNION and the like, so a first member with TOP is put
        // in a subselect. This is done once, before the first operator is appended.
        if (first.top && !wrapped) {
            out = leadStr(out) + QStringLiteral("SELECT * FROM (") + strip(out) + QLatin1Char(')');
            wrapped = true;
        }
        put(out, raw(next()));
        if (peek().is(Kw::All))
            put(out, raw(next()));
        if (peek().is(Kw::Select)) {
            Member m = member();
            const bool more = peek().is(Kw::Union) || peek().is(Kw::Except) || peek().is(Kw::Intersect);
            // A later member is wrapped for the same reason, but only when another operator
            // follows it.
            put(out, m.top && more ? QStringLiteral(" SELECT * FROM (") + strip(m.text) + QLatin1Char(')') : m.text);
        } else if (peek().isOp('(')) {
            put(out, group().text);
        } else {
            break;
        }
    }
    // Done last, so the new table receives the rows of the whole compound and not just those of
    // the first member.
    if (!first.into.isEmpty())
        out = leadStr(out) + QStringLiteral("CREATE TABLE ") + first.into + QStringLiteral(" AS ") + strip(out);
    return out;
}

QString Parser::insertStatement()
{
    QString out = raw(next());
    if (peek().is(Kw::Into))
        put(out, raw(next()));
    if (peek().isName() || peek().kind == TokKind::String) {
        const Token& t = next();
        put(out, lead(t) + nameText(t));
    }
    // A bracket that does not open a select holds the column list. Its entries are names, so a
    // quoted string there becomes an identifier.
    if (peek().isOp('(') && !peek(1).is(Kw::Select)) {
        put(out, raw(next()));
        while (!peek().isOp(')') && !atEnd()) {
            const Token& c = next();
            put(out, c.isName() || c.kind == TokKind::String ? lead(c) + nameText(c) : raw(c));
        }
        if (peek().isOp(')'))
            put(out, raw(next()));
    }
    if (peek().is(Kw::Values)) {
        // Each value as Jet stores it: a condition is -1 or 0.
        put(out, raw(next()));
        // One round for each bracketed row. Anything that does not fit the pattern ends the loop
        // and is left for the walk below, which also handles INSERT ... SELECT.
        while (peek().isOp('(')) {
            put(out, raw(next()));
            while (startsExpr(peek())) {
                put(out, valueOf(expr(0)).text);
                if (!peek().isOp(','))
                    break;
                put(out, raw(next()));
            }
            if (!peek().isOp(')'))
                break;
            put(out, raw(next()));
            if (!peek().isOp(',') || !peek(1).isOp('('))
                break;
            put(out, raw(next()));
        }
    }
    put(out, walk(StopSemicolon));
    return out;
}

// Writes the statement without its table alias and without qualifiers on the assigned columns.
// While it runs, m_rename lets path() turn the alias into the table's name.
QString Parser::updateStatement()
{
    QString out = raw(next());
    if (!peek().isName() && peek().kind != TokKind::String)
        fail(QStringLiteral("UPDATE sin tabla"));
    const Token& table = next();
    const QString tableText = nameText(table);
    put(out, lead(table) + tableText);
    if (peek().is(Kw::Inner) || peek().is(Kw::Left) || peek().is(Kw::Right) || peek().is(Kw::Join) || peek().isOp(','))
        fail(QStringLiteral("UPDATE con JOIN no está soportado"));
    if (peek().is(Kw::As))
        next();
    // A keyword is not taken as an alias, or SET itself would be swallowed. The key is in lower
    // case because path() looks it up that way.
    if ((peek().kind == TokKind::Word && peek().kw == Kw::None) || peek().kind == TokKind::Name)
        m_rename.insert(next().text.toLower(), tableText);
    if (peek().is(Kw::Set)) {
        put(out, raw(next()));
        for (;;) {
            // SQLite takes the bare column name in SET.
            if (!peek().isName())
                break;
            // The column is read by hand: expr() would take price = 1 as a comparison. Qualifiers
            // are skipped, so in t.price = 1 only price is written.
            const Token* col = &next();
            while (peek().isOp('.') && peek(1).isName()) {
                next();
                col = &next();
            }
            put(out, lead(*col) + nameText(*col));
            if (peek().isOp('='))
                put(out, raw(next()));
            // The = has been consumed, so only the right side is parsed. A condition is stored as
            // -1 or 0.
            put(out, valueOf(expr(0)).text);
            if (!peek().isOp(','))
                break;
            put(out, raw(next()));
        }
    }
    put(out, walk(StopSemicolon));
    // Cleared only after WHERE has been walked, since the alias may be used there too.
    m_rename.clear();
    return out;
}

// Accepts DELETE FROM t, DELETE * FROM t, DELETE t.* FROM and DELETE t FROM. The FROM clause is
// translated by walk() and then scanned again as tokens, between the two saved cursor positions,
// to find out which table loses rows.
QString Parser::deleteStatement()
{
    const Token& del = next();
    QString target;
    if (peek().isOp('*')) {
        next();
    } else if (peek().isName() && peek(1).isOp('.') && peek(2).isOp('*')) {
        target = next().text;
        next();
        next();
    } else if (peek().isName() && !peek().is(Kw::From)) {
        target = next().text;
    }
    if (!peek().is(Kw::From))
        fail(QStringLiteral("DELETE sin FROM"));
    next();
    const size_t fromStart = m_i;
    const QString from = walk(StopWhere | StopSemicolon);
    const size_t fromEnd = m_i;
    QString where;
    if (peek().is(Kw::Where))
        where = walk(StopSemicolon);

    // The tables of the FROM with their aliases.
    struct Source {
        QString table; // as emitted
        QString name; // as written
        QString alias;
    };
    std::vector<Source> sources;
    for (size_t k = fromStart; k < fromEnd; ++k) {
        const Token& t = m_t[k];
        // A table name is expected at the start of the clause and after a comma, JOIN or an
        // opening bracket.
        const bool starts = k == fromStart || m_t[k - 1].isOp(',') || m_t[k - 1].is(Kw::Join) || m_t[k - 1].isOp('(');
        if (!starts || !t.isName() || t.kw != Kw::None)
            continue;
        Source s { nameText(t), t.text, QString() };
        size_t a = k + 1;
        if (a < fromEnd && m_t[a].is(Kw::As))
            ++a;
        if (a < fromEnd && (m_t[a].kind == TokKind::Name || (m_t[a].kind == TokKind::Word && m_t[a].kw == Kw::None)))
            s.alias = m_t[a].text;
        sources.push_back(s);
    }
    if (sources.empty())
        fail(QStringLiteral("DELETE sin tabla"));
    // A FROM of a single token is one table without an alias, so a plain DELETE will do, provided
    // the target is absent or names that table.
    if (fromEnd - fromStart == 1 && (target.isEmpty() || target.compare(sources[0].name, Qt::CaseInsensitive) == 0))
        return lead(del) + QStringLiteral("DELETE FROM") + from + where;

    // An alias or a join: delete the target's rows that the query finds.
    const Source* s = &sources[0];
    for (const Source& c : sources) {
        // A table that has an alias is matched by the alias only; its own name counts just when
        // there is none.
        if (!target.isEmpty()
            && (c.alias.compare(target, Qt::CaseInsensitive) == 0
                || (c.alias.isEmpty() && c.name.compare(target, Qt::CaseInsensitive) == 0))) {
            s = &c;
            break;
        }
    }
    // Inside the subquery an aliased table can be addressed only by its alias, while DELETE FROM
    // needs the real table name. For example DELETE o.* FROM orders AS o deletes from orders where
    // rowid is in SELECT o.rowid. A join may find the same row several times without harm, but the
    // target must be a table with a rowid.
    const QString ref = s->alias.isEmpty() ? s->table : quoteIdentifier(s->alias);
    return lead(del) + QStringLiteral("DELETE FROM ") + s->table + QStringLiteral(" WHERE rowid IN (SELECT ") + ref
        + QStringLiteral(".rowid FROM") + from + where + QLatin1Char(')');
}

} // namespace detail
} // namespace vf::db::jet
