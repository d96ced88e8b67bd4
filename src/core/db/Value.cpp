/*
 * Holds one database field in 16 bytes and converts it on request to numbers, text, booleans and
 * dates. A type tag says what the payload is, while the kind, taken from the column's declared
 * type, decides how a stored number is shown, such as 45000 as a date. Numbers and short texts sit
 * inside the object; longer texts, bytes and other variants are heap objects that the Value owns.
 * The conversions handle the plain payloads first and pass the rest through variant().
 */
#include "core/db/Value.h"

#include "core/db/OleDate.h"
#include "core/format/VbFormat.h"

#include <charconv>
#include <cmath>
#include <cstring>

namespace vf::db {

// 13 bytes of data plus one each for short size, type and kind make 16. With 8-byte alignment, one
// more byte would take the size to 24.
static_assert(sizeof(Value) == 16, "a field is 16 bytes: a recordset holds many");

namespace {
struct NullTag { };

bool ieq(const char* a, const char* b)
{
    // Compares just the length of b, so b matches as a prefix: "DECIMAL(10,2)" matches "DECIMAL".
    // The order of the tests in kindFromDeclaredType depends on this.
    return strncasecmp(a, b, std::strlen(b)) == 0;
}

// Reads the leading number of a text the way VB's Val does ("12abc" is 12).
double leadingNumber(const QString& s)
{
    QByteArray b;
    int i = 0;
    const int n = s.size();
    while (i < n && (s[i] == ' ' || s[i] == '\t'))
        ++i;
    if (i < n && (s[i] == '-' || s[i] == '+'))
        b.append(char(s[i++].unicode()));
    bool dot = false;
    bool digits = false;
    // Blanks inside the number are skipped and a second point ends it: "1 234.5x" gives 1234.5 and
    // "1.2.3" gives 1.2.
    for (; i < n; ++i) {
        QChar c = s[i];
        if (c.isDigit()) {
            b.append(char(c.unicode()));
            digits = true;
        } else if (c == '.' && !dot) {
            b.append('.');
            dot = true;
        } else if (c == ' ') {
            continue;
        } else {
            break;
        }
    }
    if (!digits)
        return 0.0;
    // Not strtod: it reads the decimal point of the process's LC_NUMERIC ("12.5" is 12 under es_AR).
    const char* first = b.constData();
    // from_chars accepts a leading minus but not a plus; with the plus left in, "+5" would read as
    // 0.
    if (*first == '+')
        ++first;
    // Starts at 0 because from_chars leaves the variable untouched when it fails.
    double v = 0;
    std::from_chars(first, b.constData() + b.size(), v);
    return v;
}
} // namespace

FieldKind kindFromDeclaredType(const char* t)
{
    if (!t || !*t)
        return FieldKind::Unknown;
    // Memo and long binary columns before the "LONG" of long integers.
    if (ieq(t, "LONGTEXT") || ieq(t, "LONGCHAR") || ieq(t, "LONG VARCHAR"))
        return FieldKind::Text;
    if (ieq(t, "LONGBINARY"))
        return FieldKind::Blob;
    if (ieq(t, "YESNO") || ieq(t, "BIT") || ieq(t, "BOOLEAN") || ieq(t, "LOGICAL"))
        return FieldKind::YesNo;
    if (ieq(t, "DATETIME") || ieq(t, "DATE") || ieq(t, "TIME"))
        return FieldKind::Date;
    if (ieq(t, "CURRENCY") || ieq(t, "MONEY"))
        return FieldKind::Currency;
    // "INT" also covers INTEGER by prefix.
    if (ieq(t, "INT") || ieq(t, "SMALLINT") || ieq(t, "LONG") || ieq(t, "BIGINT") || ieq(t, "COUNTER"))
        return FieldKind::Integer;
    if (ieq(t, "DOUBLE") || ieq(t, "REAL") || ieq(t, "FLOAT") || ieq(t, "SINGLE") || ieq(t, "NUMERIC")
        || ieq(t, "DECIMAL"))
        return FieldKind::Real;
    if (ieq(t, "BLOB") || ieq(t, "LONGBINARY"))
        return FieldKind::Blob;
    // Any other declared type is text, for instance VARCHAR(50).
    return FieldKind::Text;
}

QVariant nullValue()
{
    // A variant holding nullptr is valid yet null, which is what tells it apart from an invalid
    // variant.
    return QVariant::fromValue(nullptr);
}

QVariant storedValue(const QVariant& v, FieldKind kind)
{
    // Only floating-point values need it: 1.23456 becomes 1.2346. Integers have no decimals to
    // lose, and a text passes unchanged.
    if (kind == FieldKind::Currency && (v.typeId() == QMetaType::Double || v.typeId() == QMetaType::Float))
        return QVariant(fmt::roundHalfEven(v.toDouble(), 4));
    return v;
}

bool isNullMarker(const QVariant& v)
{
    return v.metaType() == QMetaType::fromType<std::nullptr_t>();
}

VariantType variantType(const QVariant& v)
{
    // Null is tested before the type, since a variant can have a type such as QString and still be
    // null.
    if (!v.isValid() || v.isNull() || isNullMarker(v))
        return VariantType::Null;
    switch (v.typeId()) {
    case QMetaType::Bool:
        return VariantType::Bool;
    case QMetaType::Int:
    case QMetaType::UInt:
    case QMetaType::LongLong:
    case QMetaType::ULongLong:
    case QMetaType::Short:
    case QMetaType::UShort:
    case QMetaType::Long:
    case QMetaType::ULong:
        return VariantType::Integer;
    case QMetaType::Double:
    case QMetaType::Float:
        return VariantType::Real;
    case QMetaType::QDate:
        return VariantType::Date;
    case QMetaType::QDateTime:
        return VariantType::DateTime;
    case QMetaType::QTime:
        return VariantType::Time;
    case QMetaType::QString:
    case QMetaType::QChar:
        return VariantType::Text;
    case QMetaType::QByteArray:
        return VariantType::Bytes;
    case QMetaType::Char:
    case QMetaType::SChar:
    case QMetaType::UChar:
        return VariantType::Char;
    default:
        return VariantType::Other;
    }
}

// ---------------------------------------------------------------- Value

Value::Value(QVariant v, FieldKind kind)
    : m_data {}
    , m_kind(kind)
{
    // Just the types a column yields get their own tag. An int or a bool becomes Other and keeps
    // its Qt type, so QVariant(5) is Other while a qlonglong 5 is Integer; the conversions below
    // therefore look at the variant's type too.
    switch (v.typeId()) {
    case QMetaType::UnknownType:
        break;
    case QMetaType::LongLong:
        m_type = Type::Integer;
        store<qint64>(v.toLongLong());
        break;
    case QMetaType::Double:
        m_type = Type::Real;
        store<double>(v.toDouble());
        break;
    case QMetaType::QString:
        m_type = Type::Text;
        // v is this constructor's own copy, so its string can be moved out instead of copied.
        store(new QString(std::move(*static_cast<QString*>(v.data()))));
        break;
    case QMetaType::QByteArray:
        m_type = Type::Bytes;
        store(new QByteArray(std::move(*static_cast<QByteArray*>(v.data()))));
        break;
    default:
        m_type = Type::Other;
        store(new QVariant(std::move(v)));
        break;
    }
}

Value Value::text(QString s, FieldKind kind)
{
    // The private constructor zeroes the data, so if the allocation throws, the destructor deletes
    // a null pointer.
    Value v(Type::Text, kind);
    v.store(new QString(std::move(s)));
    return v;
}

Value Value::fromUtf8(const char* text, int bytes, FieldKind kind)
{
    return Value::text(QString::fromUtf8(text, bytes), kind);
}

Value Value::bytes(QByteArray b, FieldKind kind)
{
    Value v(Type::Bytes, kind);
    v.store(new QByteArray(std::move(b)));
    return v;
}

void Value::copyFrom(const Value& o)
{
    // For owned payloads this copies the other value's pointer, which the switch then replaces
    // with a pointer to a fresh copy. Both objects would otherwise delete the same memory.
    std::memcpy(m_data, o.m_data, sizeof m_data);
    switch (o.m_type) {
    case Type::Text:
        store(new QString(o.longText()));
        break;
    case Type::Bytes:
        store(new QByteArray(*o.load<QByteArray*>()));
        break;
    case Type::Other:
        store(new QVariant(*o.load<QVariant*>()));
        break;
    default:
        break;
    }
    // The type is set last: if an allocation above throws, this value is still Null and does not
    // free the other's payload. Callers must have released any earlier payload, as operator= does
    // with clear().
    m_type = o.m_type;
    m_kind = o.m_kind;
    m_shortSize = o.m_shortSize;
}

Value::Value(const Value& o)
{
    copyFrom(o);
}

Value& Value::operator=(const Value& o)
{
    // On self-assignment, clear() would free the payload about to be copied.
    if (this != &o) {
        clear();
        copyFrom(o);
    }
    return *this;
}

bool Value::isNull() const
{
    if (m_type == Type::Null)
        return true;
    if (m_type != Type::Other)
        return false;
    // A Value made from the null marker is held as Other, so the variant itself has to be asked.
    const QVariant& v = *load<QVariant*>();
    return !v.isValid() || v.isNull();
}

QVariant Value::variant() const
{
    switch (m_type) {
    case Type::Null:
        return {};
    case Type::Integer:
        return QVariant(qlonglong(load<qint64>()));
    case Type::Real:
        return QVariant(load<double>());
    case Type::Text:
        return QVariant(longText());
    case Type::ShortText:
        // Short text is decoded from UTF-8 on each call, so a loop does better to keep the result.
        return QVariant(toString());
    case Type::Bytes:
        return QVariant(*load<QByteArray*>());
    case Type::Other:
        break;
    }
    return *load<QVariant*>();
}

QVariant Value::typedVariant() const
{
    if (isNull())
        return {};
    if (m_kind == FieldKind::Date) {
        // A date at midnight comes out as a QDate and any other as a QDateTime: 45000 gives
        // 15/03/2023, and 45000.5 gives the same day at 12:00.
        const QDateTime t = toDateTime();
        return t.time() == QTime(0, 0) ? QVariant(t.date()) : QVariant(t);
    }
    if (m_kind == FieldKind::YesNo)
        return toBool();
    return variant();
}

qint64 Value::toInt() const
{
    switch (m_type) {
    case Type::Null:
        return 0;
    case Type::Integer:
        return load<qint64>();
    case Type::Real:
        // Halves round away from zero: 2.5 gives 3 and -2.5 gives -3. Texts go the same way after
        // leadingNumber, so "12.7abc" gives 13.
        return static_cast<qint64>(std::llround(load<double>()));
    case Type::Text:
    case Type::ShortText:
        return static_cast<qint64>(std::llround(leadingNumber(toString())));
    default:
        break;
    }
    // Bytes and Other get here. An Other can still hold a null, which must read as 0 before its
    // type is looked at.
    if (isNull())
        return 0;
    const QVariant v = variant();
    switch (v.typeId()) {
    case QMetaType::LongLong:
    case QMetaType::Int:
    case QMetaType::Bool:
        return v.toLongLong();
    case QMetaType::Double:
        return static_cast<qint64>(std::llround(v.toDouble()));
    default:
        return static_cast<qint64>(std::llround(leadingNumber(v.toString())));
    }
}

double Value::toDouble() const
{
    switch (m_type) {
    case Type::Null:
        return 0.0;
    case Type::Integer:
        return double(load<qint64>());
    case Type::Real:
        return load<double>();
    case Type::Text:
    case Type::ShortText:
        return leadingNumber(toString());
    default:
        break;
    }
    if (isNull())
        return 0.0;
    const QVariant v = variant();
    switch (v.typeId()) {
    case QMetaType::LongLong:
    case QMetaType::Int:
    case QMetaType::Double:
        return v.toDouble();
    case QMetaType::Bool:
        // True counts as -1, the number Statement::bind stores for it.
        return v.toBool() ? -1.0 : 0.0;
    default:
        return leadingNumber(v.toString());
    }
}

bool Value::toBool() const
{
    switch (m_type) {
    case Type::Null:
        return false;
    case Type::Integer:
        return load<qint64>() != 0;
    case Type::Real:
        return load<double>() != 0.0;
    case Type::Text:
    case Type::ShortText: {
        // Accepts the words in English and Spanish, in any case and with blanks around them. Other
        // texts count by their leading number: "-1" is true, "0" and "no" are false.
        const QString s = toString().trimmed();
        if (s.compare(QLatin1String("true"), Qt::CaseInsensitive) == 0
            || s.compare(QLatin1String("verdadero"), Qt::CaseInsensitive) == 0)
            return true;
        return leadingNumber(s) != 0.0;
    }
    default:
        break;
    }
    if (isNull())
        return false;
    return variant().toDouble() != 0.0;
}

namespace {
// A stored date as the grid and the reports show it: a time alone, a date alone, or both.
QString dateText(double v)
{
    const OleParts p = partsFromOle(v);
    // 0.25 shows as "06:00:00", 45000 as "15/03/2023" and 45000.25 as "15/03/2023 06:00:00".
    // Exactly 0 is left out of the time-only case and shows as the date 30/12/1899.
    if (std::trunc(v) == 0 && v != 0)
        return p.time.toString(QStringLiteral("HH:mm:ss"));
    if (p.time == QTime(0, 0))
        return p.date.toString(QStringLiteral("dd/MM/yyyy"));
    return p.date.toString(QStringLiteral("dd/MM/yyyy")) + QLatin1Char(' ')
        + p.time.toString(QStringLiteral("HH:mm:ss"));
}

QString realText(double d)
{
    // Whole numbers print as integers, without an exponent; the limit keeps the cast well inside
    // qint64. Other values get 15 significant digits, which hides binary noise: 0.1 + 0.2 shows as
    // "0.3".
    if (std::isfinite(d) && d == std::trunc(d) && std::fabs(d) < 1e15)
        return QString::number(static_cast<qint64>(d));
    return QString::number(d, 'g', 15);
}
} // namespace

QString Value::toString() const
{
    switch (m_type) {
    case Type::Null:
        return {};
    case Type::Text:
        return longText();
    case Type::ShortText:
        return QString::fromUtf8(m_data, m_shortSize);
    case Type::Integer:
    case Type::Real:
        // The kind matters for stored numbers, so -1 in a yes/no column shows as "Verdadero". A
        // text found in a date column was already returned above as it stands.
        if (m_kind == FieldKind::Date)
            return dateText(toDouble());
        if (m_kind == FieldKind::YesNo)
            return toBool() ? QStringLiteral("Verdadero") : QStringLiteral("Falso");
        return m_type == Type::Integer ? QString::number(load<qint64>()) : realText(load<double>());
    default:
        break;
    }
    if (isNull())
        return {};
    const QVariant v = variant();
    if (m_kind == FieldKind::Date)
        return dateText(v.toDouble());
    if (m_kind == FieldKind::YesNo)
        return toBool() ? QStringLiteral("Verdadero") : QStringLiteral("Falso");
    if (v.typeId() == QMetaType::Double)
        return realText(v.toDouble());
    return v.toString();
}

namespace {
// A date written as text, read as a calendar date and time (the zone mark keeps the parse out
// of local time, where a daylight-saving day would lack some times).
QDateTime dateTimeFromText(const QString& text)
{
    const QString s = text.trimmed();
    const QString marked = s + QStringLiteral(" Z");
    // Formats are tried in turn and must fit the whole text. The day comes before the month in the
    // slashed ones, so "03/04/2024" is 3 April. A text that fits none, such as "45000", gives an
    // invalid QDateTime.
    for (const char* f : { "dd/MM/yyyy HH:mm:ss", "dd/MM/yyyy HH:mm", "dd/MM/yyyy", "yyyy-MM-dd HH:mm:ss", "yyyy-MM-dd",
             "HH:mm:ss", "HH:mm" }) {
        const QString format = QString::fromLatin1(f);
        const QDateTime dt = QDateTime::fromString(marked, format + QStringLiteral(" t"));
        if (dt.isValid())
            return calendarDateTime(dt.date(), dt.time());
        const QTime t = QTime::fromString(s, format);
        if (t.isValid())
            return calendarDateTime(kOleEpoch, t);
    }
    return {};
}
} // namespace

QDateTime Value::toDateTime() const
{
    switch (m_type) {
    case Type::Null:
        // Null gives an invalid QDateTime rather than day 0, which is a real date, 30/12/1899.
        return {};
    case Type::Integer:
    case Type::Real:
        return fromOle(toDouble());
    case Type::Text:
    case Type::ShortText:
        return dateTimeFromText(toString());
    default:
        break;
    }
    if (isNull())
        return {};
    const QVariant v = variant();
    switch (v.typeId()) {
    case QMetaType::QString:
        return dateTimeFromText(v.toString());
    case QMetaType::QDateTime:
        return v.toDateTime();
    case QMetaType::QDate:
        return calendarDateTime(v.toDate());
    default:
        return fromOle(v.toDouble());
    }
}

QDate Value::toDate() const
{
    // A stored number is split directly, without building a QDateTime: 45000.25 gives 15/03/2023
    // here and 06:00 in toTime. Other payloads go through toDateTime, so Null gives an invalid
    // date.
    if (m_type == Type::Integer || m_type == Type::Real)
        return partsFromOle(toDouble()).date;
    return toDateTime().date();
}

QTime Value::toTime() const
{
    if (m_type == Type::Integer || m_type == Type::Real)
        return partsFromOle(toDouble()).time;
    return toDateTime().time();
}

} // namespace vf::db
