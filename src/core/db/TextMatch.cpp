/*
 * Compares texts without regard to case through QString and offers the same two comparisons to
 * SQL, so that C++ code and queries agree on what matches. registerTextMatch wraps each comparison
 * in matchFn and has to run on a connection before its statements use the names.
 */
#include "core/db/TextMatch.h"

#include "core/db/DbError.h"

#include <sqlcipher/sqlite3.h>

namespace vf::db {

bool textStartsWith(const QString& value, const QString& prefix)
{
    return value.startsWith(prefix, Qt::CaseInsensitive);
}

bool textEquals(const QString& value, const QString& text)
{
    return value.compare(text, Qt::CaseInsensitive) == 0;
}

namespace {

QString textArg(sqlite3_value* v)
{
    const auto* p = reinterpret_cast<const char*>(sqlite3_value_text(v));
    return QString::fromUtf8(p, sqlite3_value_bytes(v));
}

// The comparison is a template argument, so each instance is a plain function SQLite can call
// without user data.
template <bool (*Match)(const QString&, const QString&)> void matchFn(sqlite3_context* ctx, int, sqlite3_value** a)
{
    // Answering 0 instead of NULL means that NOT text_equals(NULL, 'x') is true.
    if (sqlite3_value_type(a[0]) == SQLITE_NULL || sqlite3_value_type(a[1]) == SQLITE_NULL) {
        sqlite3_result_int(ctx, 0);
        return;
    }
    sqlite3_result_int(ctx, Match(textArg(a[0]), textArg(a[1])) ? 1 : 0);
}

} // namespace

void registerTextMatch(sqlite3* db)
{
    const struct {
        const char* name;
        void (*fn)(sqlite3_context*, int, sqlite3_value**);
    } defs[] = { { "text_starts", matchFn<textStartsWith> }, { "text_equals", matchFn<textEquals> } };
    for (const auto& d : defs) {
        // Registered with exactly two arguments, which is why matchFn reads a[0] and a[1] without
        // checking the count.
        const int rc = sqlite3_create_function_v2(
            db, d.name, 2, SQLITE_UTF8 | SQLITE_DETERMINISTIC, nullptr, d.fn, nullptr, nullptr, nullptr);
        if (rc != SQLITE_OK)
            throw DbError(rc, QStringLiteral("No se pudo registrar la función %1").arg(QLatin1String(d.name)));
    }
}

} // namespace vf::db
