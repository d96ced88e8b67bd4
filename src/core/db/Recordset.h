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

using Row = std::vector<Value>;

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
    const std::vector<Row>& rows() const& { return m_rows; }
    // On a temporary (`for (auto& r : c.query(...).rows())`) the rows move out, so they outlive it.
    std::vector<Row> rows() && { return std::move(m_rows); }
    // Rows and fields of a temporary (`c.query(...).at(0, 0)`) come as copies, so
    // a reference bound to them cannot outlive the recordset.
    const Row& row(int r) const& { return m_rows.at(r); }
    Row row(int r) && { return std::move(m_rows.at(r)); }
    const Value& at(int r, int c) const& { return m_rows.at(r).at(c); }
    Value at(int r, int c) && { return m_rows.at(r).at(c); }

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

    // More than maxRows rows (when >= 0) is an error: user SQL cannot fill the memory.
    static Recordset fromStatement(Statement& st, qsizetype maxRows = -1);

private:
    friend class Connection;
    enum class EditMode { None, Adding, Editing };

    std::vector<QString> m_names;
    std::vector<FieldKind> m_kinds;
    std::vector<Row> m_rows;
    int m_pos = 0;

    // editable state
    Connection* m_conn = nullptr;
    QString m_table;
    std::vector<qint64> m_rowIds;
    EditMode m_mode = EditMode::None;
    std::vector<std::pair<int, QVariant>> m_pending;
};

} // namespace vf::db
