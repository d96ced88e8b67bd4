/*
 * Builds two template databases, one with the current schema and one with the delivered base, and
 * hands out private copies of them; it also inserts single rows and describes a schema as text.
 * Both templates are made together on the first request for either, and stay in a temporary folder
 * until the process ends.
 */
#include "support/SchemaFixture.h"

#include "core/schema/BaseSchema.h"
#include "core/schema/ColumnValues.h"

#include <QFile>
#include <QStringList>

#include <stdexcept>

namespace vf::test {

namespace {

struct Templates {
    QTemporaryDir dir;
    QString current;
    QString base;
};

// The function-local static runs its initialiser once. If a step throws, the static stays unset
// and the next call tries again from the start.
Templates& templates()
{
    static Templates t = [] {
        Templates x;
        if (!x.dir.isValid())
            throw std::runtime_error("no temporary folder for the schema templates");
        db::OpenOptions o;
        o.key = QStringLiteral("12345678"); // TempDb's default key
        o.cacheMb = 16;
        x.current = x.dir.filePath(QStringLiteral("current.db"));
        schema::createNewDatabase(x.current, o);
        x.base = x.dir.filePath(QStringLiteral("base.db"));
        // This connection goes out of scope when the lambda returns, before copyOf reads the file.
        auto c = db::Connection::create(x.base, o);
        schema::createBaseDatabase(*c);
        return x;
    }();
    return t;
}

// TempDb is used for its path and its later cleanup: its own connection is dropped and its file
// removed first, because QFile::copy refuses to overwrite an existing file.
std::unique_ptr<TempDb> copyOf(const QString& file)
{
    auto t = std::make_unique<TempDb>();
    t->connection.reset();
    QFile::remove(t->path());
    if (!QFile::copy(file, t->path()))
        throw std::runtime_error("cannot copy the schema template");
    // QFile::copy carries the source's permissions over, so the owner's read and write rights are
    // set before reopening.
    QFile(t->path()).setPermissions(QFile::ReadOwner | QFile::WriteOwner);
    t->reopen();
    return t;
}

} // namespace

std::unique_ptr<TempDb> currentSchemaDb()
{
    return copyOf(templates().current);
}

std::unique_ptr<TempDb> baseSchemaDb()
{
    return copyOf(templates().base);
}

qint64 insert(db::Connection& c, const char* table, std::initializer_list<std::pair<const char*, QVariant>> values)
{
    schema::ColumnValues v;
    for (const auto& [column, value] : values)
        v.emplace_back(QString::fromLatin1(column), value);
    return schema::insert(c, QString::fromLatin1(table), v);
}

// Tables come ordered by lower-cased name and columns in their declared order. Relations and
// indexes are sorted within their table, so the order in which they were created does not show.
QString schemaDump(db::Connection& c)
{
    QStringList lines;
    const db::Recordset tables = c.queryNative(QStringLiteral(
        "SELECT name, sql FROM sqlite_master WHERE type = 'table' AND name NOT LIKE 'sqlite%' ORDER BY lower(name)"));
    for (const auto& t : tables.rows()) {
        const QString name = t[0].toString();
        const QString q = QLatin1Char('"') + name + QLatin1Char('"');
        QString head = QStringLiteral("table ") + name.toLower();
        if (t[1].toString().contains(QLatin1String("AUTOINCREMENT"), Qt::CaseInsensitive))
            head += QStringLiteral(" autoincrement");
        lines << head;
        const db::Recordset cols = c.queryNative(QStringLiteral("PRAGMA table_info(%1)").arg(q));
        for (const auto& col : cols.rows())
            lines << QStringLiteral("  col %1 %2 %3 notnull=%4 default=%5 pk=%6")
                         .arg(col[0].toString(), col[1].toString(), col[2].toString(), col[3].toString(),
                             col[4].toString(), col[5].toString());
        QStringList fks;
        const db::Recordset fkList = c.queryNative(QStringLiteral("PRAGMA foreign_key_list(%1)").arg(q));
        for (const auto& fk : fkList.rows())
            fks << QStringLiteral("  fk %1 -> %2.%3 update=%4 delete=%5")
                       .arg(fk[3].toString().toLower(), fk[2].toString().toLower(), fk[4].toString().toLower(),
                           fk[5].toString(), fk[6].toString());
        fks.sort();
        lines << fks;
        QStringList ixs;
        const db::Recordset ixList = c.queryNative(QStringLiteral("PRAGMA index_list(%1)").arg(q));
        for (const auto& ix : ixList.rows()) {
            QStringList ixCols;
            const QString ixq = QLatin1Char('"') + ix[1].toString() + QLatin1Char('"');
            const db::Recordset info = c.queryNative(QStringLiteral("PRAGMA index_info(%1)").arg(ixq));
            for (const auto& ic : info.rows())
                ixCols << ic[2].toString().toLower();
            // SQLite numbers the indexes it makes for UNIQUE and PRIMARY KEY, so those names give
            // way to a fixed word and the columns identify them.
            const bool automatic = ix[1].toString().startsWith(QLatin1String("sqlite_autoindex"));
            ixs << QStringLiteral("  index %1 unique=%2 (%3)")
                       .arg(automatic ? QStringLiteral("(automatic)") : ix[1].toString().toLower(), ix[2].toString(),
                           ixCols.join(QLatin1Char(',')));
        }
        ixs.sort();
        lines << ixs;
    }
    return lines.join(QLatin1Char('\n'));
}

} // namespace vf::test
