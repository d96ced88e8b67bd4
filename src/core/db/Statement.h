#pragma once

#include "core/db/Value.h"

#include <QString>
#include <QVariantList>

#include <vector>

struct sqlite3_stmt;

namespace vf::db {

class Connection;

// A prepared statement; returns to its connection's cache when destroyed.
class Statement {
public:
    Statement(Statement&& other) noexcept;
    Statement& operator=(Statement&&) = delete;
    Statement(const Statement&) = delete;
    ~Statement();

    Statement& bind(int index, const QVariant& value); // 1-based, like '?' numbers
    Statement& bindAll(const QVariantList& values);
    bool step(); // true while a row is available
    int execute(); // runs to the end, returns changed rows
    void reset();

    int columnCount() const;
    QString columnName(int i) const;
    Value column(int i) const;
    Value column(int i, FieldKind kind) const; // with the column's kind already known
    // Every column of the current row, appended to `out` (kinds: one a column).
    void appendRow(std::vector<Value>& out, const std::vector<FieldKind>& kinds) const;
    // What the current row takes once read: its texts (as QString holds them), its blobs and
    // each field's own room. Read before the row's values.
    qint64 rowBytes() const;
    FieldKind columnKind(int i) const;
    // Fast accessors for bulk loops.
    bool columnIsNull(int i) const;
    qint64 columnInt(int i) const;
    double columnDouble(int i) const;
    QString columnText(int i) const;

    const QString& sql() const { return m_sql; }

private:
    friend class Connection;
    Statement(Connection* c, sqlite3_stmt* s, bool cached, QString sql);

    Connection* m_conn;
    sqlite3_stmt* m_stmt;
    bool m_cached;
    bool m_done = false;
    QString m_sql;
    QVariantList m_values; // as bindAll bound them
};

} // namespace vf::db
