#pragma once

#include <QString>

struct sqlite3;

namespace vf::db::jet {

// Registers Jet's functions with VBA semantics on a SQLite connection: IIF, VAL, NZ, FORMAT,
// CSTR, CDBL, CLNG, CINT, CCUR, CDATE, INT, FIX, ROUND (half to even), ABS, SGN, LEFT, RIGHT,
// MID, LEN, INSTR (without regard to case), UCASE, LCASE, TRIM, LTRIM, RTRIM, SPACE,
// YEAR ... SECOND, WEEKDAY, DATE(), NOW(),
// TIME(), DATEVALUE, TIMEVALUE, DATESERIAL, TIMESERIAL, DATEADD, DATEDIFF, DATEPART, ISNULL,
// the aggregates FIRST and LAST, and the helpers the translator writes (jetlike, jetcat,
// jetnum, jetmod, jetidiv, jetpow). Dates are OLE numbers; "now" is vf::now().
void registerJetFunctions(sqlite3* db);

// Jet's Like: * or % any run, ? or _ one character, # one digit, [a-z] / [!a-z] one character
// in (or not in) the list; letters compare without regard to case.
bool jetLike(const QString& pattern, const QString& value);

} // namespace vf::db::jet
