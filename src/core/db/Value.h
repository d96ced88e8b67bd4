#pragma once

#include <QDate>
#include <QDateTime>
#include <QString>
#include <QVariant>

namespace vf::db {

// Column kind, from the declared type of the column a value was read from.
enum class FieldKind { Unknown, Integer, Real, Currency, Text, Date, YesNo, Blob };

FieldKind kindFromDeclaredType(const char* decltype_);

// A QVariant that stands for SQL NULL when bound (an invalid QVariant means
// "not set" in positional inserts, so the column keeps its default).
QVariant nullValue();
bool isNullMarker(const QVariant& v);
// A value as a column of that kind keeps it: currency is rounded to 4 decimals (half to even).
QVariant storedValue(const QVariant& v, FieldKind kind);

// What a value holds, by its Qt type: binding, formatting and sort keys read values through
// it. Null covers the invalid variant and the null marker; Char (char, signed or unsigned) is a
// number to Format and a character elsewhere.
enum class VariantType { Null, Bool, Integer, Real, Date, DateTime, Time, Text, Bytes, Char, Other };
VariantType variantType(const QVariant& v);

// One field of a row: the stored value with VB-like conversions.
class Value {
public:
    Value() = default;
    explicit Value(QVariant v, FieldKind kind = FieldKind::Unknown)
        : m_value(std::move(v))
        , m_kind(kind)
    { }

    bool isNull() const { return !m_value.isValid() || m_value.isNull(); }
    FieldKind kind() const { return m_kind; }
    const QVariant& variant() const { return m_value; }

    // Null reads as 0, "" or false; text is read as VB's Val would.
    qint64 toInt() const;
    double toDouble() const;
    bool toBool() const;
    QString toString() const;
    QDate toDate() const;
    QDateTime toDateTime() const;
    QTime toTime() const;

    operator QVariant() const { return m_value; }

private:
    QVariant m_value;
    FieldKind m_kind = FieldKind::Unknown;
};

} // namespace vf::db
