/*
 * Splits SQL text, in Jet's or SQLite's spelling, into the tokens that the other Jet code works
 * on. The scan goes once from left to right: blanks and comments become a flag on the next token,
 * and the first character of each token selects how it is read. Words are looked up in a keyword
 * table, and #...# literals are parsed on the spot into OLE dates, so an invalid date is reported
 * as a syntax error. The list closes with an End token, which callers rely on to stop. Unclosed
 * quotes, brackets and dates throw a DbError with their position.
 */
#include "core/db/jet/JetTokenizer.h"

#include "core/db/DbError.h"
#include "core/db/OleDate.h"

#include <algorithm>

#include <sqlcipher/sqlite3.h>

#include <QHash>
#include <QStringList>

namespace vf::db::jet {

namespace {

// Built on first use and shared afterwards. The keys are upper case, so the caller must raise the
// word before looking it up.
const QHash<QString, Kw>& keywords()
{
    static const QHash<QString, Kw> map = {
        { QStringLiteral("ADD"), Kw::Add },
        { QStringLiteral("ALL"), Kw::All },
        { QStringLiteral("ALTER"), Kw::Alter },
        { QStringLiteral("AND"), Kw::And },
        { QStringLiteral("AS"), Kw::As },
        { QStringLiteral("ASC"), Kw::Asc },
        { QStringLiteral("AUTOINCREMENT"), Kw::Autoincrement },
        { QStringLiteral("BETWEEN"), Kw::Between },
        { QStringLiteral("BY"), Kw::By },
        { QStringLiteral("CASE"), Kw::Case },
        { QStringLiteral("CAST"), Kw::Cast },
        { QStringLiteral("CHECK"), Kw::Check },
        { QStringLiteral("COLLATE"), Kw::Collate },
        { QStringLiteral("COLUMN"), Kw::Column },
        { QStringLiteral("CONSTRAINT"), Kw::Constraint },
        { QStringLiteral("COUNTER"), Kw::Counter },
        { QStringLiteral("CREATE"), Kw::Create },
        { QStringLiteral("CROSS"), Kw::Cross },
        { QStringLiteral("DEFAULT"), Kw::Default },
        { QStringLiteral("DELETE"), Kw::Delete },
        { QStringLiteral("DESC"), Kw::Desc },
        { QStringLiteral("DISTINCT"), Kw::Distinct },
        { QStringLiteral("DISTINCTROW"), Kw::DistinctRow },
        { QStringLiteral("DROP"), Kw::Drop },
        { QStringLiteral("ELSE"), Kw::Else },
        { QStringLiteral("END"), Kw::End },
        { QStringLiteral("EQV"), Kw::Eqv },
        { QStringLiteral("ESCAPE"), Kw::Escape },
        { QStringLiteral("EXCEPT"), Kw::Except },
        { QStringLiteral("EXISTS"), Kw::Exists },
        { QStringLiteral("FALSE"), Kw::False },
        { QStringLiteral("FOREIGN"), Kw::Foreign },
        { QStringLiteral("FROM"), Kw::From },
        { QStringLiteral("FULL"), Kw::Full },
        { QStringLiteral("GROUP"), Kw::Group },
        { QStringLiteral("HAVING"), Kw::Having },
        { QStringLiteral("IDENTITY"), Kw::Identity },
        { QStringLiteral("IMP"), Kw::Imp },
        { QStringLiteral("IN"), Kw::In },
        { QStringLiteral("INDEX"), Kw::Index },
        { QStringLiteral("INNER"), Kw::Inner },
        { QStringLiteral("INSERT"), Kw::Insert },
        { QStringLiteral("INTERSECT"), Kw::Intersect },
        { QStringLiteral("INTO"), Kw::Into },
        { QStringLiteral("IS"), Kw::Is },
        { QStringLiteral("JOIN"), Kw::Join },
        { QStringLiteral("KEY"), Kw::Key },
        { QStringLiteral("LEFT"), Kw::Left },
        { QStringLiteral("LIKE"), Kw::Like },
        { QStringLiteral("LIMIT"), Kw::Limit },
        { QStringLiteral("MOD"), Kw::Mod },
        { QStringLiteral("NATURAL"), Kw::Natural },
        { QStringLiteral("NOT"), Kw::Not },
        { QStringLiteral("NULL"), Kw::Null },
        { QStringLiteral("OFFSET"), Kw::Offset },
        { QStringLiteral("ON"), Kw::On },
        { QStringLiteral("OR"), Kw::Or },
        { QStringLiteral("ORDER"), Kw::Order },
        { QStringLiteral("OUTER"), Kw::Outer },
        { QStringLiteral("PARAMETERS"), Kw::Parameters },
        { QStringLiteral("PERCENT"), Kw::Percent },
        { QStringLiteral("PIVOT"), Kw::Pivot },
        { QStringLiteral("PRIMARY"), Kw::Primary },
        { QStringLiteral("REFERENCES"), Kw::References },
        { QStringLiteral("RENAME"), Kw::Rename },
        { QStringLiteral("RIGHT"), Kw::Right },
        { QStringLiteral("SELECT"), Kw::Select },
        { QStringLiteral("SET"), Kw::Set },
        { QStringLiteral("TABLE"), Kw::Table },
        { QStringLiteral("THEN"), Kw::Then },
        { QStringLiteral("TO"), Kw::To },
        { QStringLiteral("TOP"), Kw::Top },
        { QStringLiteral("TRANSFORM"), Kw::Transform },
        { QStringLiteral("TRUE"), Kw::True },
        { QStringLiteral("UNION"), Kw::Union },
        { QStringLiteral("UNIQUE"), Kw::Unique },
        { QStringLiteral("UPDATE"), Kw::Update },
        { QStringLiteral("USING"), Kw::Using },
        { QStringLiteral("VALUES"), Kw::Values },
        { QStringLiteral("WHEN"), Kw::When },
        { QStringLiteral("WHERE"), Kw::Where },
        { QStringLiteral("WITH"), Kw::With },
        { QStringLiteral("XOR"), Kw::Xor },
    };
    return map;
}

// isLetter covers all of Unicode, so names with accents or ñ need no quoting.
bool isWordStart(QChar c)
{
    return c.isLetter() || c == QLatin1Char('_');
}

// "$" is accepted after the first character, which makes Left$ a single word and not the keyword
// LEFT. A leading "$" opens a named parameter instead.
bool isWordChar(QChar c)
{
    return c.isLetterOrNumber() || c == QLatin1Char('_') || c == QLatin1Char('$');
}

// The position counts from 0 in the code and from 1 in the message.
[[noreturn]] void syntaxError(const QString& what, const QString& sql, int pos)
{
    throw DbError(SQLITE_ERROR, QStringLiteral("Error de sintaxis: %1 (posición %2).").arg(what).arg(pos + 1),
        ErrorCategory::Other, sql);
}

// Years of one or two digits fall between 1930 and 2029: 29 gives 2029 and 30 gives 1930. The
// digits are counted as written, so 0029 stays year 29.
int twoDigitYear(int y, int digits)
{
    if (digits > 2)
        return y;
    return y < 30 ? 2000 + y : 1900 + y;
}

} // namespace

// Takes the text between the # signs. On failure it returns false and leaves ole untouched. A date
// alone means midnight, and a time alone falls on the epoch day.
bool parseDateLiteral(const QString& bodyIn, double& ole)
{
    // Date part: m/d/y, m d y, m-d-y, y-m-d, y/m/d; then an optional time h:m[:s] [AM|PM].
    const QString body = bodyIn.trimmed();
    if (body.isEmpty())
        return false;
    QString datePart = body;
    QString timePart;
    const int colon = body.indexOf(QLatin1Char(':'));
    if (colon >= 0) {
        // Walks back from the first colon over the digits of the hour: "3/5/2024 14:30" splits
        // into "3/5/2024" and "14:30". An hour without a colon, as in "3 PM", is therefore not
        // seen as a time.
        int start = colon;
        while (start > 0 && body[start - 1].isDigit())
            --start;
        datePart = body.left(start).trimmed();
        timePart = body.mid(start).trimmed();
    }

    QDate date = kOleEpoch;
    if (!datePart.isEmpty()) {
        QList<int> nums;
        QList<int> digits;
        QString cur;
        QString word;
        int monthName = 0; // a month written in English: "15 Mar 2024", "March 15, 2024"
        // Goes one step past the end with a blank as separator, so the last number or word is also
        // stored.
        for (int i = 0; i <= datePart.size(); ++i) {
            const QChar c = i < datePart.size() ? datePart[i] : QLatin1Char(' ');
            // Digits and letters may not touch: "15Mar" and "Mar15" both reach the separator test
            // below and fail.
            if (c.isDigit() && word.isEmpty()) {
                cur += c;
                continue;
            }
            if (c.isLetter() && cur.isEmpty()) {
                word += c.toLower();
                continue;
            }
            // Separators can be mixed or repeated; the empty stretch in "15, 2024" adds no number.
            if (c != QLatin1Char('/') && c != QLatin1Char('-') && c != QLatin1Char(' ') && c != QLatin1Char('.')
                && c != QLatin1Char(','))
                return false;
            if (!cur.isEmpty()) {
                nums << cur.toInt();
                digits << int(cur.size());
                cur.clear();
            }
            if (!word.isEmpty()) {
                static const char* const months[]
                    = { "jan", "feb", "mar", "apr", "may", "jun", "jul", "aug", "sep", "oct", "nov", "dec" };
                // Only the first three letters are compared, so "mar" and "march" both match,
                // while a shorter word fails.
                const auto* const it = std::find_if(std::begin(months), std::end(months),
                    [&](const char* name) { return word.size() >= 3 && QString::fromLatin1(name) == word.left(3); });
                if (monthName || it == std::end(months))
                    return false;
                monthName = int(it - std::begin(months)) + 1;
                word.clear();
            }
        }
        // A month name replaces one of the three numbers.
        if (nums.size() != (monthName ? 2 : 3))
            return false;
        int y, m, d;
        if (monthName) { // the year is the four-digit number, else the last one
            const bool yearFirst = digits[0] == 4;
            // "15 Mar 24" gives day 15 of 2024; "2024 Mar 15" starts with four digits and gives
            // the same date.
            y = yearFirst ? nums[0] : twoDigitYear(nums[1], digits[1]);
            m = monthName;
            d = yearFirst ? nums[1] : nums[0];
        } else if (digits[0] == 4) { // y-m-d
            y = nums[0];
            m = nums[1];
            d = nums[2];
        } else {
            m = nums[0];
            d = nums[1];
            y = twoDigitYear(nums[2], digits[2]);
            // 25/3/2024 becomes 25 March, while 5/3/2024 stays 3 May. With 13/14/2024 neither
            // order works, so nothing is swapped and isValid rejects it.
            if (m > 12 && d <= 12) // as Jet reads it: a month above 12 means the day came first
                std::swap(m, d);
        }
        date = QDate(y, m, d);
        if (!date.isValid())
            return false;
    }

    QTime time(0, 0);
    if (!timePart.isEmpty()) {
        QString t = timePart.toUpper();
        // -1 means no AM or PM was written, and the hour is then read on the 24-hour clock.
        int addHours = -1;
        if (t.endsWith(QLatin1String("AM")) || t.endsWith(QLatin1String("PM"))) {
            addHours = t.endsWith(QLatin1String("PM")) ? 12 : 0;
            t.chop(2);
            t = t.trimmed();
        }
        const QStringList hms = t.split(QLatin1Char(':'));
        if (hms.size() < 2 || hms.size() > 3)
            return false;
        // ok3 starts true because the seconds may be absent.
        bool ok1 = false, ok2 = false, ok3 = true;
        int h = hms[0].trimmed().toInt(&ok1);
        const int mi = hms[1].trimmed().toInt(&ok2);
        const int s = hms.size() == 3 ? hms[2].trimmed().toInt(&ok3) : 0;
        if (!ok1 || !ok2 || !ok3)
            return false;
        if (addHours >= 0) {
            if (h < 1 || h > 12)
                return false;
            // The remainder turns 12 into 0 first, so 12 AM is 0, 12 PM is 12 and 3 PM is 15.
            h = h % 12 + addHours;
        }
        // QTime reports hours above 23 and minutes or seconds above 59 as invalid.
        time = QTime(h, mi, s);
        if (!time.isValid())
            return false;
    }
    ole = toOle(date, time);
    return true;
}

// Doubles inner quotes, the form tokenize undoes: O'Brien becomes 'O''Brien'.
QString quoteString(const QString& value)
{
    QString s = value;
    s.replace(QLatin1Char('\''), QLatin1String("''"));
    return QLatin1Char('\'') + s + QLatin1Char('\'');
}

// sqliteText changes one thing: whether double quotes enclose a name, as in SQLite, or a string,
// as in Jet. Even an empty text yields the End token.
std::vector<Token> tokenize(const QString& sql, bool sqliteText)
{
    std::vector<Token> out;
    out.reserve(sql.size() / 4 + 4);
    const int n = int(sql.size());
    int i = 0;
    // Remembers a gap until the next token takes it as spaceBefore; sqlText uses that to space the
    // text it rebuilds.
    bool space = false;
    const auto& kw = keywords();
    while (i < n) {
        const QChar c = sql[i];
        if (c.isSpace()) {
            space = true;
            ++i;
            continue;
        }
        // Comments: /* ... */ and "-- " to the end of the line ("5--3" stays arithmetic).
        if (c == QLatin1Char('/') && i + 1 < n && sql[i + 1] == QLatin1Char('*')) {
            // A block comment that is never closed runs to the end of the text without an error.
            const int end = sql.indexOf(QLatin1String("*/"), i + 2);
            i = end < 0 ? n : end + 2;
            space = true;
            continue;
        }
        if (c == QLatin1Char('-') && i + 1 < n && sql[i + 1] == QLatin1Char('-')
            && (i + 2 >= n || sql[i + 2].isSpace())) {
            while (i < n && sql[i] != QLatin1Char('\n'))
                ++i;
            space = true;
            continue;
        }
        Token t;
        t.pos = i;
        t.spaceBefore = space;
        space = false;
        if (isWordStart(c)) {
            int j = i + 1;
            while (j < n && isWordChar(sql[j]))
                ++j;
            t.kind = TokKind::Word;
            t.text = sql.mid(i, j - i);
            // The original spelling stays in text; only kw is independent of case.
            t.kw = kw.value(t.text.toUpper(), Kw::None);
            i = j;
        } else if (c.isDigit() || (c == QLatin1Char('.') && i + 1 < n && sql[i + 1].isDigit())) {
            // Reads forms such as 5, 5., .5 and 1.5e-3. A sign in front is not part of the number
            // and becomes an operator of its own.
            int j = i;
            while (j < n && sql[j].isDigit())
                ++j;
            if (j < n && sql[j] == QLatin1Char('.')) {
                ++j;
                while (j < n && sql[j].isDigit())
                    ++j;
            }
            if (j < n && (sql[j] == QLatin1Char('e') || sql[j] == QLatin1Char('E'))) {
                // k looks ahead and j moves only if a digit follows, so "2e" gives the number 2
                // and then the word e.
                int k = j + 1;
                if (k < n && (sql[k] == QLatin1Char('+') || sql[k] == QLatin1Char('-')))
                    ++k;
                if (k < n && sql[k].isDigit()) {
                    while (k < n && sql[k].isDigit())
                        ++k;
                    j = k;
                }
            }
            t.kind = TokKind::Number;
            t.text = sql.mid(i, j - i);
            i = j;
        } else if (c == QLatin1Char('\'') || c == QLatin1Char('"') || c == QLatin1Char('`')) {
            // Quoted: a doubled quote stands for itself.
            QString v;
            int j = i + 1;
            bool closed = false;
            while (j < n) {
                if (sql[j] == c) {
                    // 'it''s' is read as it's: the pair adds one quote and the scan goes on.
                    if (j + 1 < n && sql[j + 1] == c) {
                        v += c;
                        j += 2;
                        continue;
                    }
                    closed = true;
                    ++j;
                    break;
                }
                v += sql[j++];
            }
            // i still points to the opening quote, so the message shows where the text began.
            if (!closed)
                syntaxError(QStringLiteral("falta cerrar %1").arg(c), sql, i);
            const bool isName = c == QLatin1Char('`') || (c == QLatin1Char('"') && sqliteText);
            t.kind = isName ? TokKind::Name : TokKind::String;
            t.doubleQuoted = c == QLatin1Char('"');
            t.text = v;
            i = j;
        } else if (c == QLatin1Char('[')) {
            // The first "]" closes the name, with no escape; bracket() in the schema code switches
            // to backquotes for that reason.
            const int end = sql.indexOf(QLatin1Char(']'), i + 1);
            if (end < 0)
                syntaxError(QStringLiteral("falta cerrar ["), sql, i);
            t.kind = TokKind::Name;
            t.text = sql.mid(i + 1, end - i - 1);
            i = end + 1;
        } else if (c == QLatin1Char('#')) {
            const int end = sql.indexOf(QLatin1Char('#'), i + 1);
            if (end < 0)
                syntaxError(QStringLiteral("falta cerrar #"), sql, i);
            t.kind = TokKind::Date;
            // text keeps the literal with its # signs, while the parsed value goes into t.date.
            t.text = sql.mid(i, end - i + 1);
            if (!parseDateLiteral(sql.mid(i + 1, end - i - 1), t.date))
                syntaxError(QStringLiteral("fecha no válida %1").arg(t.text), sql, i);
            i = end + 1;
        } else if (c == QLatin1Char('?')) {
            int j = i + 1;
            while (j < n && sql[j].isDigit()) // ?NNN
                ++j;
            t.kind = TokKind::Param;
            t.text = sql.mid(i, j - i);
            // Without a letter or "_" after it, the sign falls through to the last branch as an
            // operator.
            i = j;
        } else if ((c == QLatin1Char(':') || c == QLatin1Char('@') || c == QLatin1Char('$')) && i + 1 < n
            && isWordStart(sql[i + 1])) {
            int j = i + 1;
            while (j < n && isWordChar(sql[j]))
                ++j;
            t.kind = TokKind::Param; // SQLite's named parameters
            t.text = sql.mid(i, j - i);
            i = j;
        } else {
            // Pairs are tried first, so "<=" is not split into "<" and "=". Whatever no other
            // branch took, parentheses, commas and dots included, becomes a one-character
            // operator.
            static const char* const twoChar[] = { "<>", "<=", ">=", "!=", "==", "||", "<<", ">>" };
            t.kind = TokKind::Op;
            t.text = QString(c);
            if (i + 1 < n) {
                const QString two = sql.mid(i, 2);
                for (const char* op : twoChar) {
                    if (two == QLatin1String(op)) {
                        t.text = two;
                        break;
                    }
                }
            }
            // Advances by the operator's length, 1 or 2, so the scan moves on even for an
            // unexpected character.
            i += int(t.text.size());
        }
        out.push_back(std::move(t));
    }
    Token end;
    end.kind = TokKind::End;
    // Equals the text's length, so cutting the text at this position gives an empty rest, as
    // typedCopy needs when there is no WHERE.
    end.pos = n;
    end.spaceBefore = space;
    out.push_back(end);
    return out;
}

} // namespace vf::db::jet
