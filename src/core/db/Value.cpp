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

qint64 Value::toInt() const
{
    if (isNull())
        return 0;
    switch (m_value.typeId()) {
    case QMetaType::LongLong:
    case QMetaType::Int:
    case QMetaType::Bool:
        return m_value.toLongLong();
    case QMetaType::Double:
        return static_cast<qint64>(std::llround(m_value.toDouble()));
    default:
        return static_cast<qint64>(std::llround(leadingNumber(m_value.toString())));
    }
}

double Value::toDouble() const
{
    if (isNull())
        return 0.0;
    switch (m_value.typeId()) {
    case QMetaType::LongLong:
    case QMetaType::Int:
    case QMetaType::Double:
        return m_value.toDouble();
    case QMetaType::Bool:
        return m_value.toBool() ? -1.0 : 0.0;
    default:
        return leadingNumber(m_value.toString());
    }
}

bool Value::toBool() const
{
    if (isNull())
        return false;
    if (m_value.typeId() == QMetaType::QString) {
        const QString s = m_value.toString().trimmed();
        if (s.compare(QLatin1String("true"), Qt::CaseInsensitive) == 0
            || s.compare(QLatin1String("verdadero"), Qt::CaseInsensitive) == 0)
            return true;
        return leadingNumber(s) != 0.0;
    }
    return m_value.toDouble() != 0.0;
}

QString Value::toString() const
{
    if (isNull())
        return {};
    if (m_kind == FieldKind::Date && m_value.typeId() != QMetaType::QString) {
        const double v = m_value.toDouble();
        const QDateTime dt = fromOle(v);
        if (std::trunc(v) == 0 && v != 0)
            return dt.time().toString(QStringLiteral("HH:mm:ss"));
        if (dt.time() == QTime(0, 0))
            return dt.date().toString(QStringLiteral("dd/MM/yyyy"));
        return dt.toString(QStringLiteral("dd/MM/yyyy HH:mm:ss"));
    }
    if (m_kind == FieldKind::YesNo && m_value.typeId() != QMetaType::QString)
        return toBool() ? QStringLiteral("Verdadero") : QStringLiteral("Falso");
    if (m_value.typeId() == QMetaType::Double) {
        const double d = m_value.toDouble();
        if (std::isfinite(d) && d == std::trunc(d) && std::fabs(d) < 1e15)
            return QString::number(static_cast<qint64>(d));
        return QString::number(d, 'g', 15);
    }
    return m_value.toString();
}

QDateTime Value::toDateTime() const
{
    if (isNull())
        return {};
    if (m_value.typeId() == QMetaType::QString) {
        const QString s = m_value.toString().trimmed();
        for (const char* f : { "dd/MM/yyyy HH:mm:ss", "dd/MM/yyyy HH:mm", "dd/MM/yyyy", "yyyy-MM-dd HH:mm:ss",
                 "yyyy-MM-dd", "HH:mm:ss", "HH:mm" }) {
            QDateTime dt = QDateTime::fromString(s, QString::fromLatin1(f));
            if (dt.isValid())
                return dt;
            QTime t = QTime::fromString(s, QString::fromLatin1(f));
            if (t.isValid())
                return QDateTime(kOleEpoch, t);
        }
        return {};
    }
    if (m_value.typeId() == QMetaType::QDateTime)
        return m_value.toDateTime();
    if (m_value.typeId() == QMetaType::QDate)
        return QDateTime(m_value.toDate(), QTime(0, 0));
    return fromOle(m_value.toDouble());
}

QDate Value::toDate() const
{
    return toDateTime().date();
}

QTime Value::toTime() const
{
    return toDateTime().time();
}

} // namespace vf::db
