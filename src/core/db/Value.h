#pragma once

#include <QByteArray>
#include <QDate>
#include <QDateTime>
#include <QString>
#include <QVariant>

namespace vf::db {

// Column kind, from the declared type of the column a value was read from.
enum class FieldKind : quint8 { Unknown, Integer, Real, Currency, Text, Date, YesNo, Blob };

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

// One field of a row: the stored value with VB-like conversions. What a column gives (NULL, an
// integer, a real, a text, bytes) is held in place, without a QVariant; any other QVariant a
// value is made from is kept as it came.
class Value {
public:
    Value() noexcept
        : m_int(0)
    { }
    explicit Value(QVariant v, FieldKind kind = FieldKind::Unknown);
    // A column's value as read.
    static Value null(FieldKind kind) noexcept;
    static Value integer(qint64 v, FieldKind kind) noexcept;
    static Value real(double v, FieldKind kind) noexcept;
    static Value text(QString v, FieldKind kind) noexcept;
    static Value bytes(QByteArray v, FieldKind kind) noexcept;

    Value(const Value& o);
    Value(Value&& o) noexcept;
    Value& operator=(const Value& o);
    Value& operator=(Value&& o) noexcept;
    ~Value() { clear(); }

    bool isNull() const;
    FieldKind kind() const { return m_kind; }
    QVariant variant() const;

    // Null reads as 0, "" or false; text is read as VB's Val would.
    qint64 toInt() const;
    double toDouble() const;
    bool toBool() const;
    QString toString() const;
    QDate toDate() const;
    QDateTime toDateTime() const;
    QTime toTime() const;

    operator QVariant() const { return variant(); }

private:
    enum class Type : quint8 { Null, Integer, Real, Text, Bytes, Other };
    Value(Type type, FieldKind kind) noexcept; // the member of that type is set after
    void clear() noexcept;
    void copyFrom(const Value& o);
    void moveFrom(Value& o) noexcept;

    union {
        qint64 m_int;
        double m_real;
        QString m_text;
        QByteArray m_bytes;
        QVariant* m_other; // any other QVariant, kept whole
    };
    Type m_type = Type::Null;
    FieldKind m_kind = FieldKind::Unknown;
};

} // namespace vf::db
