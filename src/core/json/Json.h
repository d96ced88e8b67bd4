#pragma once

#include <QHash>
#include <QString>
#include <QStringList>
#include <QVariant>

#include <memory>
#include <variant>
#include <vector>

// Lenient JSON reader for the cloud replies: objects become ordered
// dictionaries, arrays lists. It also accepts single-quoted strings, unquoted
// keys, "(" ")" as blanks and // or /* */ comments. It never throws: faults
// are gathered in Errores_Json() and the result keeps what was read.
namespace vf::json {

class Object;
class Array;

// One read value. Objects and arrays are shared between copies (like object
// references): copying a Value never copies a document.
class Value {
public:
    enum class Type { Empty, Null, Bool, Number, String, Object, Array };

    Value() = default; // empty: "nothing", or a missing key
    static Value null();
    explicit Value(bool b);
    explicit Value(double d);
    explicit Value(QString s);
    explicit Value(std::shared_ptr<Object> o);
    explicit Value(std::shared_ptr<Array> a);

    Type type() const { return Type(m_data.index()); }
    bool isEmpty() const { return type() == Type::Empty; }
    bool isNull() const { return type() == Type::Null; }
    bool isBool() const { return type() == Type::Bool; }
    bool isNumber() const { return type() == Type::Number; }
    bool isString() const { return type() == Type::String; }
    bool isObject() const { return type() == Type::Object; }
    bool isArray() const { return type() == Type::Array; }

    // Scalars. toString(): the text of a string; a number in its shortest
    // form with "." ("12.5", "1000"); "True"/"False"; "" for anything else.
    QString toString() const;
    double toNumber() const; // a number; a string read with "."; true is -1; else 0
    bool toBool() const; // a boolean; a non-zero number; else false
    // Empty gives an invalid QVariant, null a null QVariant of type QString,
    // objects and arrays an invalid QVariant.
    QVariant toVariant() const;

    // The dictionary or list (a shared empty one when this is not one).
    const Object& object() const;
    const Array& array() const;

    // Member lookup on an object: empty Value when missing or not an object.
    const Value& operator[](const QString& key) const;
    const Value& operator[](const char* key) const { return (*this)[QString::fromLatin1(key)]; }
    // List item, counted from 1: empty Value when out of range or not a list.
    const Value& item(qsizetype position) const;

private:
    // Alternatives in the order of Type.
    std::variant<std::monostate, std::nullptr_t, bool, double, QString, std::shared_ptr<Object>, std::shared_ptr<Array>>
        m_data;
};

// A dictionary: members in the order read, keys compared exactly.
class Object {
public:
    struct Member {
        QString key;
        Value value;
    };

    qsizetype size() const { return qsizetype(m_members.size()); }
    bool isEmpty() const { return m_members.empty(); }
    bool contains(const QString& key) const { return indexOf(key) >= 0; }
    const Value& value(const QString& key) const; // empty Value when missing
    const Value& operator[](const QString& key) const { return value(key); }
    QStringList keys() const;
    std::vector<Member>::const_iterator begin() const { return m_members.begin(); }
    std::vector<Member>::const_iterator end() const { return m_members.end(); }
    const Member& memberAt(qsizetype index0) const { return m_members[size_t(index0)]; }

    // Adds a member; false (and nothing added) when the key is already present.
    bool insert(QString key, Value value);
    void reserve(qsizetype members) { m_members.reserve(size_t(members)); }

private:
    qsizetype indexOf(const QString& key) const;

    std::vector<Member> m_members;
    mutable QHash<QString, qsizetype> m_index; // built once the object grows large
};

// A list: values in the order read.
class Array {
public:
    qsizetype size() const { return qsizetype(m_items.size()); }
    bool isEmpty() const { return m_items.empty(); }
    const Value& item(qsizetype position) const; // from 1; empty Value when out of range
    const Value& at(qsizetype index0) const { return m_items[size_t(index0)]; }
    std::vector<Value>::const_iterator begin() const { return m_items.begin(); }
    std::vector<Value>::const_iterator end() const { return m_items.end(); }
    void append(Value v) { m_items.push_back(std::move(v)); }
    void reserve(qsizetype items) { m_items.reserve(size_t(items)); }

private:
    std::vector<Value> m_items;
};

// Reads a document from its first non-blank character: an object gives a
// dictionary Value, an array a list Value; anything else gives an empty Value
// and the error text "Invalid JSON". Text after the first complete object or
// array is ignored; `end`, when given, gets the index just after the document.
Value Leer_Json(const QString& text, qsizetype* end = nullptr);

// The faults met by the last Leer_Json, one line each ending in "\r\n";
// empty when there were none. (Per thread.)
QString Errores_Json();

// Reads one object starting at position (counted from 1, blanks skipped
// first) and leaves position on the first character after its "}". Faults
// are appended to the error text (not emptied here). The Value is always an
// object (empty on a fault before any member).
Value Leer_Objeto_Json(const QString& text, int& position);

} // namespace vf::json
