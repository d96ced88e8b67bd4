#pragma once

#include <QString>
#include <QVariantList>
#include <stdexcept>

namespace vf::db {

// What the login and the upgrade need to tell apart.
enum class ErrorCategory {
    Other,
    FileMissing, // the database file does not exist
    NotADatabase, // wrong key, or not a database file at all
    MissingObject, // a table or column the statement names is missing
    Constraint, // key, unique or relation violated
    Busy, // another program holds the file (locked past the busy time-out)
    Damaged, // the file is a database but damaged: empty, cut short or corrupt
    ReadOnly, // the connection takes no writes (an archived copy): the description says why
    Replaced, // another file took the database's place while it was open: it takes no writes
};

class DbError : public std::runtime_error {
public:
    DbError(int number, QString description, ErrorCategory category = ErrorCategory::Other, QString sql = {},
        QVariantList values = {});

    int number() const { return m_number; }
    const QString& description() const { return m_description; }
    ErrorCategory category() const { return m_category; }
    const QString& sql() const { return m_sql; }
    // The values bound to the statement that failed, in the order of its "?" marks.
    const QVariantList& values() const { return m_values; }

private:
    int m_number;
    QString m_description;
    ErrorCategory m_category;
    QString m_sql;
    QVariantList m_values;
};

} // namespace vf::db
