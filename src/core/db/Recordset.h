#pragma once

#include "core/db/Value.h"

#include <QString>
#include <QStringList>
#include <QVariantList>

#include <memory>
#include <vector>

namespace vf::db {

class Connection;
class Statement;

// The fields of one row. A recordset's rows look into the blocks that hold all their fields;
// a row made by the caller, copied, or taken from a temporary recordset holds its own.
class Row {
public:
    Row() = default;
    explicit Row(size_t n) { resize(n); }
    Row(const Row& o) { assign(o.begin(), o.end()); }
    Row(Row&& o) noexcept
        : m_data(o.m_data)
        , m_size(o.m_size)
        , m_capacity(o.m_capacity)
    {
        o.m_data = nullptr;
        o.m_size = o.m_capacity = 0;
    }
    Row& operator=(const Row& o)
    {
        if (this != &o)
            assign(o.begin(), o.end());
        return *this;
    }
    Row& operator=(Row&& o) noexcept
    {
        if (this != &o) {
            release();
            std::swap(m_data, o.m_data);
            std::swap(m_size, o.m_size);
            std::swap(m_capacity, o.m_capacity);
        }
        return *this;
    }
    ~Row() { release(); }

    size_t size() const { return m_size; }
    bool empty() const { return m_size == 0; }
    const Value& operator[](size_t i) const { return m_data[i]; }
    Value& operator[](size_t i) { return m_data[i]; }
    const Value& at(size_t i) const;
    Value& at(size_t i) { return const_cast<Value&>(static_cast<const Row&>(*this).at(i)); }
    const Value& front() const { return m_data[0]; }
    const Value& back() const { return m_data[m_size - 1]; }
    const Value* begin() const { return m_data; }
    const Value* end() const { return m_data + m_size; }
    Value* begin() { return m_data; }
    Value* end() { return m_data + m_size; }

    void resize(size_t n);
    void reserve(size_t n);
    void push_back(Value v);

private:
    friend class Rows;
    void own(size_t capacity); // fields of its own, at least `capacity` of them
    void assign(const Value* from, const Value* to);
    void release() noexcept
    {
        if (m_capacity)
            delete[] m_data;
        m_data = nullptr;
        m_size = m_capacity = 0;
    }

    Value* m_data = nullptr;
    quint32 m_size = 0;
    quint32 m_capacity = 0; // 0: a view into a recordset's block
};

// A recordset's rows: a list of rows (read like a vector) over blocks of fields.
class Rows {
public:
    Rows() = default;
    Rows(const Rows& o);
    Rows(Rows&&) noexcept = default;
    Rows& operator=(const Rows& o);
    Rows& operator=(Rows&&) noexcept = default;

    using const_iterator = std::vector<Row>::const_iterator;
    size_t size() const { return m_rows.size(); }
    bool empty() const { return m_rows.empty(); }
    const Row& operator[](size_t i) const { return m_rows[i]; }
    const Row& at(size_t i) const { return m_rows.at(i); }
    const Row& front() const { return m_rows.front(); }
    const Row& back() const { return m_rows.back(); }
    const_iterator begin() const { return m_rows.begin(); }
    const_iterator end() const { return m_rows.end(); }

private:
    friend class Recordset;
    friend class Connection;
    Row& row(size_t i) { return m_rows[i]; }
    // A new row of `width` null fields at the end of the last block, which never moves.
    Value* addRow(size_t width);
    // A block with room for `width` more fields; the row made of them is added by addView.
    std::vector<Value>& blockFor(size_t width);
    void addView(Value* first, size_t width);
    void append(Row r) { m_rows.push_back(std::move(r)); }
    void erase(size_t i) { m_rows.erase(m_rows.begin() + qsizetype(i)); }
    Row take(size_t i); // the row's fields moved into a row of their own

    std::vector<std::vector<Value>> m_blocks;
    std::vector<Row> m_rows;
};

// A static snapshot of a query's rows with a cursor (ADO-style) and field access by
// position or by name. Opened with Connection::openTable it can also add and edit rows.
class Recordset {
public:
    Recordset() = default;

    int fieldCount() const { return int(m_names.size()); }
    const QString& fieldName(int i) const { return m_names.at(i); }
    int fieldIndex(const QString& name) const; // -1 when absent (case-insensitive)
    FieldKind fieldKind(int i) const { return m_kinds.at(i); }

    int rowCount() const { return int(m_rows.size()); }
    bool isEmpty() const { return m_rows.empty(); }
    const Rows& rows() const& { return m_rows; }
    // On a temporary (`for (auto& r : c.query(...).rows())`) the rows move out, so they outlive it.
    Rows rows() && { return std::move(m_rows); }
    // Rows and fields of a temporary (`c.query(...).at(0, 0)`) come as copies, so
    // a reference bound to them cannot outlive the recordset.
    const Row& row(int r) const& { return m_rows.at(size_t(r)); }
    Row row(int r) && { return m_rows.take(size_t(r)); }
    const Value& at(int r, int c) const& { return m_rows.at(size_t(r)).at(size_t(c)); }
    Value at(int r, int c) && { return m_rows.at(size_t(r)).at(size_t(c)); }

    // Cursor.
    bool eof() const { return m_pos >= int(m_rows.size()); }
    bool bof() const { return m_pos < 0 || m_rows.empty(); }
    void moveFirst() { m_pos = 0; }
    void moveNext() { ++m_pos; }
    void movePrevious() { --m_pos; }
    void moveLast() { m_pos = int(m_rows.size()) - 1; }
    void move(int r) { m_pos = r; }
    int position() const { return m_pos; }

    // Fields of the current row.
    const Value& operator[](int i) const&;
    const Value& operator[](const QString& name) const&;
    Value operator[](int i) && { return static_cast<const Recordset&>(*this)[i]; }
    Value operator[](const QString& name) && { return static_cast<const Recordset&>(*this)[name]; }
    const Value& field(int i) const& { return (*this)[i]; }
    const Value& field(const QString& name) const& { return (*this)[name]; }
    Value field(int i) && { return static_cast<const Recordset&>(*this)[i]; }
    Value field(const QString& name) && { return static_cast<const Recordset&>(*this)[name]; }

    // Editing (openTable only): addNew or edit, set fields, update.
    bool isEditable() const { return m_conn != nullptr; }
    void addNew();
    void edit();
    void set(int i, const QVariant& v);
    void set(const QString& name, const QVariant& v);
    qint64 update(); // returns the row id (new rows: the generated id)
    void cancelUpdate();
    void deleteCurrent(); // deletes the current row from the table and the snapshot

    // More than maxRows rows, or rows taking more than maxBytes (when >= 0) with the `usedBefore`
    // of the budget they share, is an error (SQLITE_TOOBIG): user SQL cannot fill the memory.
    // `kinds`, when given, are the fields' kinds (one a field) in place of the declared ones.
    static Recordset fromStatement(Statement& st, qsizetype maxRows = -1, const std::vector<FieldKind>& kinds = {},
        qint64 maxBytes = -1, qint64 usedBefore = 0);
    // What the rows took as they were read (Statement::rowBytes), for a budget over several results.
    qint64 bytesRead() const { return m_bytes; }
    // A recordset held in memory with text fields of those names (the rows of a screen's grid
    // handed to an export); a row shorter than the names gets null fields.
    static Recordset ofTexts(const QStringList& names, const std::vector<QStringList>& rows);
    // The same with a kind per field (text, real ...): each value is kept as it came, an invalid
    // QVariant (or a missing one at the end of a short row) is a null field.
    static Recordset ofValues(
        const QStringList& names, const std::vector<FieldKind>& kinds, const std::vector<QVariantList>& rows);

private:
    friend class Connection;
    enum class EditMode { None, Adding, Editing };

    std::vector<QString> m_names;
    std::vector<FieldKind> m_kinds;
    Rows m_rows;
    int m_pos = 0;
    qint64 m_bytes = 0;

    // editable state
    Connection* m_conn = nullptr;
    QString m_table;
    std::vector<qint64> m_rowIds;
    EditMode m_mode = EditMode::None;
    std::vector<std::pair<int, QVariant>> m_pending;
};

} // namespace vf::db
