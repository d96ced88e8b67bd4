#pragma once

#include "support/TempDb.h"

#include <QString>
#include <QVariant>

#include <initializer_list>
#include <memory>
#include <utility>

namespace vf::test {

// A new encrypted database whose schema is current (the delivered base brought up to date
// by Comprobar_Tablas), with the base's seed rows and menus and person 0. The file is a copy
// of a template built once per test process, so it is cheap.
std::unique_ptr<TempDb> currentSchemaDb();

// The delivered base only: what an old deployment's file held before any upgrade step.
std::unique_ptr<TempDb> baseSchemaDb();

// schema::insert with the names as literals: a row a test writes by hand, by column name.
qint64 insert(db::Connection& c, const char* table, std::initializer_list<std::pair<const char*, QVariant>> values);

// Every table's columns (name, type, not null, default, key), relations and indexes, one line
// each, sorted: two databases with equal dumps have the same schema.
QString schemaDump(db::Connection& c);

} // namespace vf::test
