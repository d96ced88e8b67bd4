#include "core/db/Value.h"

#include "core/db/OleDate.h"
#include "core/format/VbFormat.h"

#include <cmath>
#include <cstring>

namespace vf::db {

namespace {
struct NullTag { };

bool ieq(const char* a, const char* b)
{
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
    return std::strtod(b.constData(), nullptr);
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
    if (ieq(t, "INT") || ieq(t, "SMALLINT") || ieq(t, "LONG") || ieq(t, "BIGINT") || ieq(t, "COUNTER"))
        return FieldKind::Integer;
    if (ieq(t, "DOUBLE") || ieq(t, "REAL") || ieq(t, "FLOAT") || ieq(t, "SINGLE") || ieq(t, "NUMERIC")
        || ieq(t, "DECIMAL"))
        return FieldKind::Real;
    if (ieq(t, "BLOB") || ieq(t, "LONGBINARY"))
        return FieldKind::Blob;
    return FieldKind::Text;
}

QVariant nullValue()
{
    return QVariant::fromValue(nullptr);
}

QVariant storedValue(const QVariant& v, FieldKind kind)
{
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
    : m_int(0)
    , m_kind(kind)
{
    switch (v.typeId()) {
    case QMetaType::UnknownType:
        break;
    case QMetaType::LongLong:
        m_type = Type::Integer;
        m_int = v.toLongLong();
        break;
    case QMetaType::Double:
        m_type = Type::Real;
        m_real = v.toDouble();
        break;
    case QMetaType::QString:
        m_type = Type::Text;
        new (&m_text) QString(std::move(*static_cast<QString*>(v.data())));
        break;
    case QMetaType::QByteArray:
        m_type = Type::Bytes;
        new (&m_bytes) QByteArray(std::move(*static_cast<QByteArray*>(v.data())));
        break;
    default:
        m_type = Type::Other;
        m_other = new QVariant(std::move(v));
        break;
    }
}

Value::Value(Type type, FieldKind kind) noexcept
    : m_int(0)
    , m_type(type)
    , m_kind(kind)
{ }

Value Value::null(FieldKind kind) noexcept
{
    return Value(Type::Null, kind);
}

Value Value::integer(qint64 i, FieldKind kind) noexcept
{
    Value v(Type::Integer, kind);
    v.m_int = i;
    return v;
}

Value Value::real(double d, FieldKind kind) noexcept
{
    Value v(Type::Real, kind);
    v.m_real = d;
    return v;
}

Value Value::text(QString s, FieldKind kind) noexcept
{
    Value v(Type::Text, kind);
    new (&v.m_text) QString(std::move(s));
    return v;
}

Value Value::bytes(QByteArray b, FieldKind kind) noexcept
{
    Value v(Type::Bytes, kind);
    new (&v.m_bytes) QByteArray(std::move(b));
    return v;
}

void Value::clear() noexcept
{
    switch (m_type) {
    case Type::Text:
        m_text.~QString();
        break;
    case Type::Bytes:
        m_bytes.~QByteArray();
        break;
    case Type::Other:
        delete m_other;
        break;
    default:
        break;
    }
    m_type = Type::Null;
    m_int = 0;
}

void Value::copyFrom(const Value& o)
{
    switch (o.m_type) {
    case Type::Text:
        new (&m_text) QString(o.m_text);
        break;
    case Type::Bytes:
        new (&m_bytes) QByteArray(o.m_bytes);
        break;
    case Type::Other:
        m_other = new QVariant(*o.m_other);
        break;
    default:
        m_int = o.m_int; // also copies the real
        break;
    }
    m_type = o.m_type;
    m_kind = o.m_kind;
}

void Value::moveFrom(Value& o) noexcept
{
    const Type t = o.m_type;
    switch (t) {
    case Type::Text:
        new (&m_text) QString(std::move(o.m_text));
        break;
    case Type::Bytes:
        new (&m_bytes) QByteArray(std::move(o.m_bytes));
        break;
    case Type::Other:
        m_other = o.m_other;
        o.m_type = Type::Null; // the moved-from value no longer owns it
        o.m_int = 0;
        break;
    default:
        m_int = o.m_int;
        break;
    }
    m_type = t;
    m_kind = o.m_kind;
}

Value::Value(const Value& o)
    : m_int(0)
{
    copyFrom(o);
}

Value::Value(Value&& o) noexcept
    : m_int(0)
{
    moveFrom(o);
}

Value& Value::operator=(const Value& o)
{
    if (this != &o) {
        clear();
        copyFrom(o);
    }
    return *this;
}

Value& Value::operator=(Value&& o) noexcept
{
    if (this != &o) {
        clear();
        moveFrom(o);
    }
    return *this;
}

bool Value::isNull() const
{
    if (m_type == Type::Null)
        return true;
    return m_type == Type::Other && (!m_other->isValid() || m_other->isNull());
}

QVariant Value::variant() const
{
    switch (m_type) {
    case Type::Null:
        return {};
    case Type::Integer:
        return QVariant(qlonglong(m_int));
    case Type::Real:
        return QVariant(m_real);
    case Type::Text:
        return QVariant(m_text);
    case Type::Bytes:
        return QVariant(m_bytes);
    case Type::Other:
        break;
    }
    return *m_other;
}

qint64 Value::toInt() const
{
    switch (m_type) {
    case Type::Null:
        return 0;
    case Type::Integer:
        return m_int;
    case Type::Real:
        return static_cast<qint64>(std::llround(m_real));
    case Type::Text:
        return static_cast<qint64>(std::llround(leadingNumber(m_text)));
    default:
        break;
    }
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
        return double(m_int);
    case Type::Real:
        return m_real;
    case Type::Text:
        return leadingNumber(m_text);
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
        return m_int != 0;
    case Type::Real:
        return m_real != 0.0;
    case Type::Text: {
        const QString s = m_text.trimmed();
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
    if (std::trunc(v) == 0 && v != 0)
        return p.time.toString(QStringLiteral("HH:mm:ss"));
    if (p.time == QTime(0, 0))
        return p.date.toString(QStringLiteral("dd/MM/yyyy"));
    return p.date.toString(QStringLiteral("dd/MM/yyyy")) + QLatin1Char(' ')
        + p.time.toString(QStringLiteral("HH:mm:ss"));
}

QString realText(double d)
{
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
        return m_text;
    case Type::Integer:
    case Type::Real:
        if (m_kind == FieldKind::Date)
            return dateText(toDouble());
        if (m_kind == FieldKind::YesNo)
            return toBool() ? QStringLiteral("Verdadero") : QStringLiteral("Falso");
        return m_type == Type::Integer ? QString::number(m_int) : realText(m_real);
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
        return {};
    case Type::Integer:
    case Type::Real:
        return fromOle(toDouble());
    case Type::Text:
        return dateTimeFromText(m_text);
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
