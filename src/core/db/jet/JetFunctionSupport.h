#pragma once

#include <sqlcipher/sqlite3.h>

#include <QDateTime>
#include <QString>
#include <QVariant>

#include <cstddef>

// Argument and result helpers shared by the registered functions.
namespace vf::db::jet::detail {

QVariant toVariant(sqlite3_value* v);
bool isNull(sqlite3_value* v);
// A value as VB's text: numbers with the decimal separator (CStr).
QString textOf(sqlite3_value* v);
// A value as a number; text is read with the separators. False when it is not a number.
bool numberOf(sqlite3_value* v, double& out);
// A value as a date: numbers are OLE dates, text is read as CDate reads it.
bool dateOf(sqlite3_value* v, QDateTime& out);

void resultNumber(sqlite3_context* ctx, double v); // an integer when it is whole
void resultText(sqlite3_context* ctx, const QString& s);
void resultDate(sqlite3_context* ctx, const QDateTime& dt);
void typeMismatch(sqlite3_context* ctx);
void badArgument(sqlite3_context* ctx);
void overflow(sqlite3_context* ctx);

using Fn = void (*)(sqlite3_context*, int, sqlite3_value**);
struct FnDef {
    const char* name;
    int nArg;
    Fn fn;
    bool deterministic;
};
void registerAll(sqlite3* db, const FnDef* defs, std::size_t count);
void registerDateFunctions(sqlite3* db);

} // namespace vf::db::jet::detail
