#pragma once

#include <QByteArray>
#include <QDate>
#include <QDateTime>
#include <QString>
#include <QVariant>

#include <cstring>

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
// integer, a real, a text, bytes) is held without a QVariant, a short text in place as UTF-8 (no
// allocation until it is read); any other QVariant a value is made from is kept as it came.
class alignas(8) Value {
public:
    Value() noexcept
        : m_data {}
    { }
    explicit Value(QVariant v, FieldKind kind = FieldKind::Unknown);
    // A column's value as read.
    static Value null(FieldKind kind) noexcept { return Value(Type::Null, kind); }
    static Value integer(qint64 i, FieldKind kind) noexcept
    {
        Value v(Type::Integer, kind);
        v.store(i);
        return v;
    }
    static Value real(double d, FieldKind kind) noexcept
    {
        Value v(Type::Real, kind);
        v.store(d);
        return v;
    }
    static Value text(QString v, FieldKind kind);
    // A short text is kept in place, a longer one as a QString.
    static Value utf8(const char* text, int bytes, FieldKind kind)
    {
        if (bytes > kShortText)
            return fromUtf8(text, bytes, kind);
        Value v(Type::ShortText, kind);
        std::memcpy(v.m_data, text, size_t(bytes));
        v.m_shortSize = quint8(bytes);
        return v;
    }
    static Value bytes(QByteArray v, FieldKind kind);

    Value(const Value& o);
    Value(Value&& o) noexcept
        : m_shortSize(o.m_shortSize)
        , m_type(o.m_type)
        , m_kind(o.m_kind)
    {
        std::memcpy(m_data, o.m_data, sizeof m_data);
        o.m_type = Type::Null;
    }
    Value& operator=(const Value& o);
    Value& operator=(Value&& o) noexcept
    {
        if (this != &o) {
            clear();
            moveFrom(o);
        }
        return *this;
    }
    ~Value() { release(); }

    bool isNull() const;
    FieldKind kind() const { return m_kind; }
    QVariant variant() const;
    // The value as a grid shows it: a date column's stored number as a date (with its time when
    // it has one), a yes/no column as a boolean, anything else as variant().
    QVariant typedVariant() const;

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
    enum class Type : quint8 { Null, Integer, Real, Text, ShortText, Bytes, Other };
    static constexpr int kShortText = 13;
    Value(Type type, FieldKind kind) noexcept // the payload of that type is set after
        : m_data {}
        , m_type(type)
        , m_kind(kind)
    { }
    static Value fromUtf8(const char* text, int bytes, FieldKind kind);
    void copyFrom(const Value& o);
    template <typename T> T load() const
    {
        T v;
        std::memcpy(&v, m_data, sizeof v);
        return v;
    }
    template <typename T> void store(T v) { std::memcpy(m_data, &v, sizeof v); }
    const QString& longText() const { return *load<QString*>(); }
    // Inline: a recordset moves and frees every field it reads.
    void release() noexcept
    {
        switch (m_type) {
        case Type::Text:
            delete load<QString*>();
            break;
        case Type::Bytes:
            delete load<QByteArray*>();
            break;
        case Type::Other:
            delete load<QVariant*>();
            break;
        default:
            break;
        }
    }
    void clear() noexcept
    {
        release();
        m_type = Type::Null;
    }
    // Takes the payload whole; the moved-from value is left null.
    void moveFrom(Value& o) noexcept
    {
        std::memcpy(m_data, o.m_data, sizeof m_data);
        m_shortSize = o.m_shortSize;
        m_type = o.m_type;
        m_kind = o.m_kind;
        o.m_type = Type::Null;
    }

    // A short text's UTF-8 bytes, or in the first 8 bytes the integer, the real or the pointer
    // to a longer text, bytes or another QVariant.
    char m_data[kShortText]; // copied whole, whatever the payload's size
    quint8 m_shortSize = 0;
    Type m_type = Type::Null;
    FieldKind m_kind = FieldKind::Unknown;
};

} // namespace vf::db
