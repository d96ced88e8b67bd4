#pragma once

#include <QString>

#include <vector>

// Tokens of Jet SQL text: the translator rewrites the token stream, never the raw text.
namespace vf::db::jet {

enum class TokKind {
    Word, // bare identifier or keyword
    Name, // [bracketed], `backticked` (or "double quoted" in SQLite text)
    String, // 'single' or "double" quoted literal; text holds the value
    Number, // numeric literal as written
    Date, // #...# literal; date holds the OLE value
    Param, // ?
    Op, // operators and punctuation
    End,
};

// The keywords the translator acts on; every other word is Kw::None.
enum class Kw : unsigned char {
    None,
    Add,
    All,
    Alter,
    And,
    As,
    Asc,
    Autoincrement,
    Between,
    By,
    Case,
    Cast,
    Check,
    Collate,
    Column,
    Constraint,
    Counter,
    Create,
    Cross,
    Default,
    Delete,
    Desc,
    Distinct,
    DistinctRow,
    Drop,
    Else,
    End,
    Eqv,
    Escape,
    Except,
    Exists,
    False,
    Foreign,
    From,
    Full,
    Group,
    Having,
    Identity,
    Imp,
    In,
    Index,
    Inner,
    Insert,
    Intersect,
    Into,
    Is,
    Join,
    Key,
    Left,
    Like,
    Limit,
    Mod,
    Natural,
    Not,
    Null,
    Offset,
    On,
    Or,
    Order,
    Outer,
    Parameters,
    Percent,
    Pivot,
    Primary,
    References,
    Rename,
    Right,
    Select,
    Set,
    Table,
    Then,
    To,
    Top,
    Transform,
    True,
    Union,
    Unique,
    Update,
    Using,
    Values,
    When,
    Where,
    With,
    Xor,
};

struct Token {
    TokKind kind = TokKind::End;
    Kw kw = Kw::None;
    QString text; // as written; the value for String and Name
    double date = 0.0; // Date: days since 30/12/1899 plus the time as a fraction
    int pos = 0; // offset in the source text
    bool spaceBefore = false;
    bool doubleQuoted = false; // String or Name written with "

    bool isOp(char c) const { return kind == TokKind::Op && text.size() == 1 && text[0] == QLatin1Char(c); }
    bool isOp(const char* s) const { return kind == TokKind::Op && text == QLatin1String(s); }
    bool is(Kw k) const { return kind == TokKind::Word && kw == k; }
    bool isName() const { return kind == TokKind::Word || kind == TokKind::Name; }
};

// Splits SQL text into tokens; the last token is End. With sqliteText, "x" is a name
// (SQLite's reading) instead of a string literal (Jet's). Comments are dropped.
// Throws DbError on an unterminated literal or a date literal that is not a date.
std::vector<Token> tokenize(const QString& sql, bool sqliteText = false);

// Reads the inside of a #...# literal: "03/15/2024", "03 15 2024 10:30:00", "2024-03-15",
// "10:30", "3/15/24 8:00 PM". Returns false when it is not a date.
bool parseDateLiteral(const QString& body, double& ole);

// SQL quoting for emitted text.
QString quoteString(const QString& value); // 'value'

} // namespace vf::db::jet
