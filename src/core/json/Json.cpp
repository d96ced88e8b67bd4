#include "core/json/Json.h"

namespace vf::json {

namespace {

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
    Value v;
    v.m_type = Type::Null;
    return v;
}

Value::Value(bool b) : m_type(Type::Bool), m_bool(b) {}
Value::Value(double d) : m_type(Type::Number), m_number(d) {}
Value::Value(QString s) : m_type(Type::String), m_string(std::move(s)) {}
Value::Value(std::shared_ptr<Object> o) : m_type(Type::Object), m_object(std::move(o))
{
    if (!m_object)
        m_type = Type::Empty;
}
Value::Value(std::shared_ptr<Array> a) : m_type(Type::Array), m_array(std::move(a))
{
    if (!m_array)
        m_type = Type::Empty;
}

QString Value::toString() const
{
    switch (m_type) {
    case Type::String:
        return m_string;
    case Type::Number:
        return QString::number(m_number, 'g', 15);
    case Type::Bool:
        return m_bool ? QStringLiteral("True") : QStringLiteral("False");
    default:
        return {};
    }
}

double Value::toNumber() const
{
    switch (m_type) {
    case Type::Number:
        return m_number;
    case Type::Bool:
        return m_bool ? -1.0 : 0.0;
    case Type::String: {
        bool ok = false;
        double d = m_string.trimmed().toDouble(&ok);
        return ok ? d : 0.0;
    }
    default:
        return 0.0;
    }
}

bool Value::toBool() const
{
    switch (m_type) {
    case Type::Bool:
        return m_bool;
    case Type::Number:
        return m_number != 0.0;
    default:
        return false;
    }
}

QVariant Value::toVariant() const
{
    switch (m_type) {
    case Type::Null:
        return QVariant(QMetaType::fromType<QString>());
    case Type::Bool:
        return QVariant(m_bool);
    case Type::Number:
        return QVariant(m_number);
    case Type::String:
        return QVariant(m_string);
    default:
        return {};
    }
}

const Object& Value::object() const
{
    return m_type == Type::Object ? *m_object : emptyObject();
}

const Array& Value::array() const
{
    return m_type == Type::Array ? *m_array : emptyArray();
}

const Value& Value::operator[](const QString& key) const
{
    return m_type == Type::Object ? m_object->value(key) : emptyValue();
}

const Value& Value::item(qsizetype position) const
{
    return m_type == Type::Array ? m_array->item(position) : emptyValue();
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
    if (indexOf(key) >= 0)
        return false;
    m_members.push_back(Member{std::move(key), std::move(value)});
    return true;
}

const Value& Array::item(qsizetype position) const
{
    if (position < 1 || position > size())
        return emptyValue();
    return m_items[size_t(position - 1)];
}

Value Leer_Json(const QString& text)
{
    t_errors.clear();
    Q_UNUSED(text);
    t_errors = QStringLiteral("Invalid JSON");
    return {};
}

QString Errores_Json()
{
    return t_errors;
}

Value Leer_Objeto_Json(const QString& text, int& position)
{
    Q_UNUSED(text);
    Q_UNUSED(position);
    return Value(std::make_shared<Object>());
}

} // namespace vf::json
