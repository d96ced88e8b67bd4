/*
 * Turns lenient JSON text into a tree of shared Values by recursive descent, then answers lookups
 * on that tree. Leer_Json and Leer_Objeto_Json each set up a Reader, whose methods all work on one
 * cursor, i: each starts reading there and leaves it after what it consumed. Trouble travels two
 * ways: a Fault is handed back and ends the enclosing object or array, while a line added straight
 * to the error text lets reading go on. That text is kept per thread; Leer_Json empties it first,
 * Leer_Objeto_Json adds to it.
 */
#include "core/json/Json.h"

#include <algorithm>
#include <charconv>
#include <string>

namespace vf::json {

namespace {

// Lookups return references, so a miss needs a Value that outlives the call. Sharing one empty
// Value also lets a chain such as v["a"]["b"] pass through a missing "a" and still end in an empty
// Value.
const Value& emptyValue()
{
    static const Value v;
    return v;
}

const Object& emptyObject()
{
    static const Object o;
    return o;
}

const Array& emptyArray()
{
    static const Array a;
    return a;
}

thread_local QString t_errors;

} // namespace

Value Value::null()
{
    // Assigning nullptr selects the std::nullptr_t alternative, which type() reports as Null; a
    // default Value holds std::monostate and reports Empty.
    Value v;
    v.m_data = nullptr;
    return v;
}

Value::Value(bool b)
    : m_data(b)
{ }
Value::Value(double d)
    : m_data(d)
{ }
Value::Value(QString s)
    : m_data(std::move(s))
{ }
Value::Value(std::shared_ptr<Object> o)
{
    // A null pointer leaves the Value empty, so a Value of type Object holds a real pointer and
    // object() can dereference it without a test. The Array constructor below keeps the same rule.
    if (o)
        m_data = std::move(o);
}
Value::Value(std::shared_ptr<Array> a)
{
    if (a)
        m_data = std::move(a);
}

QString Value::toString() const
{
    switch (type()) {
    case Type::String:
        return std::get<QString>(m_data);
    case Type::Number:
        // Fifteen significant digits hide binary rounding: 0.1 + 0.2 gives "0.3". From 1e15
        // upwards the text takes an exponent, "1e+15".
        return QString::number(std::get<double>(m_data), 'g', 15);
    case Type::Bool:
        return std::get<bool>(m_data) ? QStringLiteral("True") : QStringLiteral("False");
    default:
        return {};
    }
}

double Value::toNumber() const
{
    switch (type()) {
    case Type::Number:
        return std::get<double>(m_data);
    case Type::Bool:
        return std::get<bool>(m_data) ? -1.0 : 0.0;
    case Type::String: {
        bool ok = false;
        const double d = std::get<QString>(m_data).trimmed().toDouble(&ok);
        return ok ? d : 0.0;
    }
    default:
        return 0.0;
    }
}

bool Value::toBool() const
{
    switch (type()) {
    case Type::Bool:
        return std::get<bool>(m_data);
    case Type::Number:
        return std::get<double>(m_data) != 0.0;
    // Strings land here too: even the text "true" gives false.
    default:
        return false;
    }
}

QVariant Value::toVariant() const
{
    switch (type()) {
    case Type::Null:
        // A null of a known type is still a valid QVariant, so callers can tell a JSON null from
        // an absent value, which comes out invalid.
        return QVariant(QMetaType::fromType<QString>());
    case Type::Bool:
        return QVariant(std::get<bool>(m_data));
    case Type::Number:
        return QVariant(std::get<double>(m_data));
    case Type::String:
        return QVariant(std::get<QString>(m_data));
    default:
        return {};
    }
}

const Object& Value::object() const
{
    return isObject() ? *std::get<std::shared_ptr<Object>>(m_data) : emptyObject();
}

const Array& Value::array() const
{
    return isArray() ? *std::get<std::shared_ptr<Array>>(m_data) : emptyArray();
}

const Value& Value::operator[](const QString& key) const
{
    return isObject() ? object().value(key) : emptyValue();
}

const Value& Value::item(qsizetype position) const
{
    return isArray() ? array().item(position) : emptyValue();
}

// Objects of a cloud row have a handful of members: a linear search is the
// fastest there; larger ones get a hash index.
static constexpr qsizetype kIndexFrom = 16;

qsizetype Object::indexOf(const QString& key) const
{
    const qsizetype n = size();
    if (n < kIndexFrom) {
        for (qsizetype i = 0; i < n; ++i)
            if (m_members[size_t(i)].key == key)
                return i;
        return -1;
    }
    // The index catches up lazily. Members are only added and keys are unique, so its size tells
    // how many leading members it covers: the first lookup at 16 members enters all 16, and later
    // ones enter just those added since. Code that removed or renamed members would have to reset
    // m_index. Even a const lookup can write here.
    if (m_index.size() != n) {
        for (qsizetype i = m_index.size(); i < n; ++i)
            m_index.insert(m_members[size_t(i)].key, i);
    }
    return m_index.value(key, -1);
}

const Value& Object::value(const QString& key) const
{
    const qsizetype i = indexOf(key);
    return i < 0 ? emptyValue() : m_members[size_t(i)].value;
}

QStringList Object::keys() const
{
    QStringList out;
    out.reserve(size());
    for (const Member& m : m_members)
        out.append(m.key);
    return out;
}

bool Object::insert(QString key, Value value)
{
    // A repeated key keeps its first value. This search runs before the member is added, so the
    // newest member of a large object stays out of m_index until the next lookup.
    if (indexOf(key) >= 0)
        return false;
    m_members.push_back(Member { std::move(key), std::move(value) });
    return true;
}

const Value& Array::item(qsizetype position) const
{
    if (position < 1 || position > size())
        return emptyValue();
    return m_items[size_t(position - 1)];
}

namespace {

// Faults that end the enclosing object or array; their descriptions are the
// run-time texts the callers have always seen.
enum class Fault { None, TypeMismatch, Overflow, DuplicateKey, TooDeep };

QString faultText(Fault f)
{
    switch (f) {
    case Fault::TypeMismatch:
        return QStringLiteral("Type mismatch");
    case Fault::Overflow:
        return QStringLiteral("Overflow");
    case Fault::DuplicateKey:
        return QStringLiteral("This key is already associated with an element of this collection");
    case Fault::TooDeep:
        return QStringLiteral("Out of stack space");
    case Fault::None:
        break;
    }
    return {};
}

// Deeper documents are refused instead of running out of stack.
constexpr int kMaxDepth = 512;
// Caps the guess made in readArray at 1,048,576 items; a longer list still grows as it is appended
// to.
constexpr qsizetype kMaxReserve = 1 << 20;

// Narrower than skipBlanks: parentheses and comments inside a key are kept as part of it.
inline bool isKeyBlank(QChar c)
{
    const char16_t u = c.unicode();
    return u == u' ' || u == u'\t' || u == u'\r' || u == u'\n';
}

// Gathers a candidate run without judging it: "1-2" is taken whole and then refused by readNumber.
inline bool isNumberChar(QChar c)
{
    const char16_t u = c.unicode();
    return (u >= u'0' && u <= u'9') || u == u'.' || u == u'+' || u == u'-' || u == u'e' || u == u'E';
}

inline int hexDigit(QChar c)
{
    const char16_t u = c.unicode();
    if (u >= u'0' && u <= u'9')
        return u - u'0';
    if (u >= u'a' && u <= u'f')
        return u - u'a' + 10;
    if (u >= u'A' && u <= u'F')
        return u - u'A' + 10;
    return -1;
}

// A decimal number with "." and an optional exponent, whatever the locale.
Fault readNumber(QStringView run, double& out)
{
    // The grammar is checked by hand before converting: an optional sign, digits with at most one
    // ".", then an optional exponent. "5." and ".5" pass; "-", "." and "1e" do not.
    qsizetype k = 0;
    const qsizetype n = run.size();
    if (k < n && (run[k] == u'+' || run[k] == u'-'))
        ++k;
    int digits = 0;
    while (k < n && run[k].isDigit()) {
        ++k;
        ++digits;
    }
    if (k < n && run[k] == u'.') {
        ++k;
        while (k < n && run[k].isDigit()) {
            ++k;
            ++digits;
        }
    }
    if (digits == 0)
        return Fault::TypeMismatch;
    if (k < n && (run[k] == u'e' || run[k] == u'E')) {
        ++k;
        if (k < n && (run[k] == u'+' || run[k] == u'-'))
            ++k;
        int expDigits = 0;
        while (k < n && run[k].isDigit()) {
            ++k;
            ++expDigits;
        }
        if (expDigits == 0)
            return Fault::TypeMismatch;
    }
    // Leftover characters make the run invalid: in "1-2" the scan stops at k = 1 while n is 3.
    if (k != n)
        return Fault::TypeMismatch;

    char small[64];
    std::string big;
    char* buf = small;
    if (n >= qsizetype(sizeof small)) {
        big.resize(size_t(n));
        buf = big.data();
    }
    // The caller passes characters accepted by isNumberChar, all ASCII, so narrowing each to char
    // loses nothing.
    for (qsizetype j = 0; j < n; ++j)
        buf[j] = char(run[j].unicode());
    // from_chars takes a leading "-" but not a "+", so the plus is stepped over. run[0] exists
    // because an empty run was refused above for having no digits.
    const char* first = buf + (run[0] == u'+' ? 1 : 0);
    double d = 0;
    // from_chars ignores the C locale (which Qt sets from the environment).
    const auto res = std::from_chars(first, buf + n, d);
    if (res.ec == std::errc::result_out_of_range) {
        // Too small to hold is zero; too large is an overflow.
        if (!run.contains(u"e-") && !run.contains(u"E-"))
            return Fault::Overflow;
        // Keeps the sign of the vanished number: "-1e-400" gives -0.0, whereas "1e400" has already
        // returned Overflow.
        d = run[0] == u'-' ? -0.0 : 0.0;
    } else if (res.ec != std::errc() || res.ptr != buf + n) {
        return Fault::TypeMismatch;
    }
    out = d;
    return Fault::None;
}

// Keeps a reference to the text and a raw pointer into it, so the text must outlive the Reader and
// stay unchanged while it works.
class Reader {
public:
    explicit Reader(const QString& text)
        : m_text(text)
        , s(text.constData())
        , n(text.size())
    { }

    // Counted from 0, while error messages and Leer_Objeto_Json count from 1. Public so that the
    // entry points can set the start and read where it ended.
    qsizetype i = 0;

    void skipBlanks()
    {
        // Loops because blanks and comments can follow one another in any order. A "/" that opens
        // no comment is left for the caller.
        while (i < n) {
            const char16_t c = s[i].unicode();
            if (c == u' ' || c == u'\t' || c == u'\r' || c == u'\n' || c == u'(' || c == u')') {
                ++i;
                continue;
            }
            if (c == u'/' && i + 1 < n) {
                if (s[i + 1] == u'/') {
                    i += 2;
                    while (i < n && s[i] != u'\n' && s[i] != u'\r')
                        ++i;
                    continue;
                }
                if (s[i + 1] == u'*') {
                    const qsizetype close = m_text.indexOf(QStringLiteral("*/"), i + 2);
                    // An unclosed block comment swallows the rest of the text.
                    i = close < 0 ? n : close + 2;
                    continue;
                }
            }
            break;
        }
    }

    std::shared_ptr<Object> readObject(const Object* sibling = nullptr)
    {
        // The sibling is the object read just before in the same list. Its keys serve as hints by
        // place: member 0 here is tried against member 0 there, and a match shares the key's text
        // instead of allocating it again. A wrong hint costs only that saving.
        auto obj = std::make_shared<Object>();
        // When open fails it has not raised m_depth, so this return must not lower it.
        if (!open(u'{', "Object", -1))
            return obj;
        // Rows of one reply share their columns.
        obj->reserve(sibling ? sibling->size() : 8);
        while (nextItem(u'}')) {
            const QString* hint = nullptr;
            if (sibling && obj->size() < sibling->size())
                hint = &sibling->memberAt(obj->size()).key;
            QString key = readKey(hint);
            Fault fault = Fault::None;
            Value value = readValue(fault);
            // The key is copied, not moved, because the duplicate message below still needs it.
            if (fault == Fault::None && !obj->insert(key, std::move(value)))
                fault = Fault::DuplicateKey;
            if (fault != Fault::None) {
                addError(faultText(fault) + QStringLiteral(": ") + key);
                // Stops without looking for the closing bracket, so the enclosing container goes
                // on from the cursor. In {"a":{"b":1,"b":2},"c":3} the inner object stops before
                // its "}", which then closes the outer one: the result holds "a" with "b" = 1, and
                // "c" is not read.
                break;
            }
        }
        --m_depth;
        return obj;
    }

    std::shared_ptr<Array> readArray()
    {
        auto arr = std::make_shared<Array>();
        if (!open(u'[', "Array", 20))
            return arr;
        const Object* sibling = nullptr;
        // Marks where the first item starts, for the size estimate below. With 10,100 characters
        // and a first row ending at i = 101, (10100 - 101) / 100 + 2 reserves 101 items. Lists
        // inside another container skip this, as m_depth is above 1 there.
        const qsizetype first = i;
        while (nextItem(u']')) {
            Fault fault = Fault::None;
            // Taken after nextItem has passed the comma, so a comma alone does not count as
            // progress.
            const qsizetype before = i;
            Value value = readValue(fault, sibling);
            if (fault != Fault::None) {
                addError(faultText(fault) + QStringLiteral(": ") + m_text.mid(i, 20));
                break;
            }
            // Must come before the move, which leaves value without its Object. The pointer stays
            // good afterwards because the list holds the same shared Object, even if its storage
            // is reallocated.
            sibling = value.isObject() ? &value.object() : nullptr;
            arr->append(std::move(value));
            // A reply's rows are alike: size the list once from the first row.
            if (m_depth == 1 && arr->size() == 1 && i > first)
                arr->reserve(std::min<qsizetype>((n - i) / (i - first) + 2, kMaxReserve));
            // A broken true/false/null reads nothing: reading it again would never end.
            if (i == before)
                break;
        }
        --m_depth;
        return arr;
    }

private:
    void addError(const QString& line)
    {
        t_errors += line;
        t_errors += QStringLiteral("\r\n");
    }

    // Steps past the opening bracket; a wrong character is reported with what
    // follows it (all of it when tail is -1).
    bool open(char16_t bracket, const char* what, qsizetype tail)
    {
        skipBlanks();
        if (i >= n || s[i] != bracket) {
            addError(QStringLiteral("Invalid %1 at position %2 : ").arg(QLatin1String(what)).arg(i + 1)
                + m_text.mid(i, tail));
            return false;
        }
        ++i;
        // Paired with the decrement at the end of readObject and readArray.
        ++m_depth;
        return true;
    }

    // Steps to the next member or item; false when the container ends here.
    bool nextItem(char16_t close)
    {
        skipBlanks();
        if (i < n && s[i] == close) {
            ++i;
            return false;
        }
        // The comma is optional: "[1 2]" reads like "[1,2]". After a comma the container is taken
        // to have another item, so "[1,]" keeps 1 and reports a type mismatch.
        if (i < n && s[i] == u',') {
            ++i;
            skipBlanks();
        } else if (i >= n) {
            addError(QStringLiteral("Missing '") + QChar(close) + QStringLiteral("': ") + m_text.right(20));
            return false;
        }
        return true;
    }

    Value readValue(Fault& fault, const Object* sibling = nullptr)
    {
        skipBlanks();
        // At the end of the text the zero character falls to the default case, where an empty
        // number run yields a type mismatch.
        const char16_t c = i < n ? s[i].unicode() : u'\0';
        switch (c) {
        case u'{':
        case u'[':
            // m_depth counts the containers now open, so the 513th level is refused, with the
            // cursor still on its bracket.
            if (m_depth >= kMaxDepth) {
                fault = Fault::TooDeep;
                return {};
            }
            return c == u'{' ? Value(readObject(sibling)) : Value(readArray());
        case u'"':
        case u'\'':
            return Value(readString());
        case u't':
        case u'f':
            return readBoolean();
        case u'n':
            return readNull();
        default:
            return readNumberValue(fault);
        }
    }

    // Characters up to a ":" outside quotes; blanks are dropped, quotes are
    // not part of the key. A key equal to the hint shares its text.
    QString readKey(const QString* hint)
    {
        skipBlanks();
        if (i < n && (s[i] == u'"' || s[i] == u'\'')) {
            const QChar q = s[i];
            qsizetype j = i + 1;
            // Fast path for a quoted key without blanks, taken in one piece. If a blank or the end
            // of the text comes first, i has not moved and the slower loop below starts again from
            // the quote.
            while (j < n && s[j] != q && !isKeyBlank(s[j]))
                ++j;
            if (j < n && s[j] == q) {
                const QStringView view(s + i + 1, j - i - 1);
                QString key = (hint && *hint == view) ? *hint : view.toString();
                i = j + 1;
                skipBlanks();
                // A missing ":" is reported, yet the key is still returned and its value read from
                // here.
                if (i < n && s[i] == u':')
                    ++i;
                else
                    addError(QStringLiteral("Invalid Key at position ") + QString::number(i + 1) + QStringLiteral(" : ")
                        + key);
                return key;
            }
        }
        // Builds the key character by character, dropping blanks even inside quotes: "first name"
        // becomes firstname. A ":" within quotes belongs to the key, and backslashes are kept as
        // they are.
        QString key;
        QChar quote;
        while (i < n) {
            const QChar c = s[i];
            if (quote.isNull()) {
                if (c == u'"' || c == u'\'') {
                    quote = c;
                    ++i;
                    continue;
                }
                if (c == u':') {
                    ++i;
                    break;
                }
            } else if (c == quote) {
                quote = QChar();
                ++i;
                skipBlanks();
                if (i >= n || s[i] != u':') {
                    addError(QStringLiteral("Invalid Key at position ") + QString::number(i + 1) + QStringLiteral(" : ")
                        + key);
                    break;
                }
                continue;
            }
            if (!isKeyBlank(c))
                key += c;
            ++i;
        }
        if (hint && *hint == key)
            return *hint;
        return key;
    }

    QString readString()
    {
        const QChar q = s[i];
        ++i;
        qsizetype j = i;
        // Most direct case first: with no backslash before the closing quote, the text is copied
        // once and m_scratch is not used.
        while (j < n && s[j] != q && s[j] != u'\\')
            ++j;
        if (j < n && s[j] == q) {
            QString out(s + i, j - i);
            i = j + 1;
            return out;
        }
        // An earlier result may still share this buffer; QString detaches on writing, so emptying
        // it leaves that result intact.
        m_scratch.resize(0);
        m_scratch.append(s + i, j - i);
        i = j;
        while (i < n) {
            const QChar c = s[i];
            if (c == q) {
                ++i;
                return m_scratch;
            }
            if (c != u'\\') {
                qsizetype k = i + 1;
                while (k < n && s[k] != q && s[k] != u'\\')
                    ++k;
                m_scratch.append(s + i, k - i);
                i = k;
                continue;
            }
            ++i;
            if (i >= n)
                break;
            const char16_t e = s[i].unicode();
            ++i;
            switch (e) {
            case u'b':
                m_scratch += QChar(u'\b');
                break;
            case u'f':
                m_scratch += QChar(u'\f');
                break;
            case u'n':
                m_scratch += QChar(u'\n');
                break;
            case u'r':
                m_scratch += QChar(u'\r');
                break;
            case u't':
                m_scratch += QChar(u'\t');
                break;
            case u'u': {
                int code = 0;
                bool hex = i + 4 <= n;
                for (int k = 0; hex && k < 4; ++k) {
                    const int d = hexDigit(s[i + k]);
                    hex = d >= 0;
                    code = code * 16 + d;
                }
                if (hex) {
                    // Each escape adds one UTF-16 unit, so a surrogate pair written as two escapes
                    // joins up by itself.
                    m_scratch += QChar(char16_t(code));
                    i += 4;
                } else {
                    m_scratch += QChar(u'u');
                }
                break;
            }
            default:
                // Any other escaped character stands for itself, which covers quotes, "\\" and
                // "\/".
                m_scratch += QChar(e);
                break;
            }
        }
        // Reached when the text ends before the closing quote. Nothing is reported here; the
        // enclosing container then reports its own missing bracket.
        return m_scratch;
    }

    Value readBoolean()
    {
        // Matches by prefix and exact case: "trueish" reads as true and leaves "ish" for the next
        // step. On a mismatch the cursor stays put, which is what readArray tests to stop.
        const QStringView rest(s + i, n - i);
        if (rest.startsWith(u"true")) {
            i += 4;
            return Value(true);
        }
        if (rest.startsWith(u"false")) {
            i += 5;
            return Value(false);
        }
        addError(QStringLiteral("Invalid Boolean at position ") + QString::number(i + 1) + QStringLiteral(" : ")
            + m_text.mid(i));
        return {};
    }

    Value readNull()
    {
        if (QStringView(s + i, n - i).startsWith(u"null")) {
            i += 4;
            return Value::null();
        }
        addError(QStringLiteral("Invalid null value at position ") + QString::number(i + 1) + QStringLiteral(" : ")
            + m_text.mid(i));
        // A broken null gives an empty Value, not a null one, so it looks like a missing key to
        // the caller.
        return {};
    }

    Value readNumberValue(Fault& fault)
    {
        const qsizetype start = i;
        // The cursor passes the whole run even if it proves invalid. A character that starts no
        // known value gives an empty run and a type mismatch.
        while (i < n && isNumberChar(s[i]))
            ++i;
        double d = 0;
        fault = readNumber(QStringView(s + start, i - start), d);
        return fault == Fault::None ? Value(d) : Value();
    }

    const QString& m_text;
    const QChar* s;
    qsizetype n;
    int m_depth = 0;
    QString m_scratch;
};

} // namespace

Value Leer_Json(const QString& text, qsizetype* end)
{
    t_errors.clear();
    Reader r(text);
    r.skipBlanks();
    Value v;
    if (r.i < text.size() && text[r.i] == u'{')
        v = Value(r.readObject());
    else if (r.i < text.size() && text[r.i] == u'[')
        v = Value(r.readArray());
    else
        t_errors = QStringLiteral("Invalid JSON");
    // Set even for invalid text, where it is the index of the first character that is neither
    // blank nor comment.
    if (end)
        *end = r.i;
    return v;
}

// Also holds lines added by Leer_Objeto_Json calls made on this thread since the last Leer_Json.
QString Errores_Json()
{
    return t_errors;
}

Value Leer_Objeto_Json(const QString& text, int& position)
{
    Reader r(text);
    // Positions of 1 or less start at the beginning. For {"a":1} from position 1, reading ends at
    // i = 7 and position becomes 8. A comma between two objects is not skipped, so a caller
    // reading a series must step over it.
    r.i = position > 1 ? qsizetype(position - 1) : 0;
    Value v(r.readObject());
    position = int(r.i + 1);
    return v;
}

} // namespace vf::json
