#pragma once

#include <QString>

namespace vf::db::jet {

// Translates one statement of Jet SQL into SQLite SQL:
// - #mm/dd/yyyy# and #mm dd yyyy# (with an optional time) become OLE date numbers;
// - "text" is a string literal, [name] and `name` are names; true/false are -1/0;
// - & is a null-safe concatenation, / a real division, \ and Mod Jet's integer operators,
//   Like uses Jet's wildcards (* ? # [list], and % _) without regard to case;
// - IIF, NZ, LEFT, RIGHT and ISNULL become their SQLite forms (the others are functions
//   registered on the connection);
// - TOP n [PERCENT], DISTINCTROW, SELECT ... INTO, DELETE * / DELETE alias.* FROM, UPDATE
//   with an alias, select-list aliases used by later columns;
// - Jet DDL types in CREATE TABLE / ALTER TABLE ADD, CREATE INDEX ... WITH PRIMARY,
//   DROP INDEX ... ON.
// Throws DbError on a broken literal, and NeedsRebuild (JetDdl.h) for an ALTER TABLE that
// SQLite cannot run as one statement.
QString translate(const QString& jetSql);

} // namespace vf::db::jet
