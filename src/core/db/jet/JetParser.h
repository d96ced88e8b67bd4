#pragma once

#include "core/db/jet/JetTokenizer.h"

#include <QHash>
#include <QString>
#include <QStringList>

#include <vector>

// The translator's parser: statements are walked token by token and every expression
// is parsed with Jet's precedence, then written out with SQLite's.
namespace vf::db::jet::detail {

// SQLite precedence of the top operator of emitted text (higher binds tighter).
enum Prec : int {
    pNone = 0,
    pOr = 1,
    pAnd = 2,
    pNot = 3,
    pEq = 4,
    pCmp = 5,
    pBit = 6,
    pAdd = 7,
    pMul = 8,
    pCat = 9,
    pCollate = 10,
    pUnary = 11,
    pAtom = 12,
};

// An emitted expression: its text starts with a blank when the source had one there.
struct Frag {
    QString text;
    int prec = pAtom;
    bool isText = false; // yields text: a literal, a concatenation, FORMAT, ...
    bool realLiteral = false; // a literal that is already REAL
    bool literal = false; // a plain literal (number, string, date, NULL)
    bool boolean = false; // a condition (comparison, And, Not, Like, ...): 1 or 0 in SQLite
    bool column = false; // a plain column reference (its collation decides comparisons)
    QStringList cat; // operands of a pending & chain
    bool empty() const { return text.isEmpty(); }
};

// Appends SQL text, adding a blank where two pieces would otherwise run together.
void put(QString& out, const QString& piece);
QString strip(const QString& s); // without its leading blank
QString oleText(double v);

class Parser {
public:
    Parser(const QString& sql, bool sqliteText = false);

    QString statement();

    // Building blocks, shared with the DDL part.
    const Token& peek(int k = 0) const;
    const Token& next();
    bool atEnd() const { return peek().kind == TokKind::End; }
    QString raw(const Token& t) const; // the token as SQLite text, with its blank
    QString lead(const Token& t) const { return t.spaceBefore ? QStringLiteral(" ") : QString(); }
    QString nameText(const Token& t) const; // a name in SQLite quoting
    [[noreturn]] void fail(const QString& what) const;

    enum Stop : unsigned {
        StopNone = 0,
        StopComma = 1,
        StopCompound = 2, // UNION, EXCEPT, INTERSECT
        StopWhere = 4,
        StopOrder = 8,
        StopSemicolon = 16,
        StopSet = 32,
    };
    QString walk(unsigned stops);
    Frag expr(int rbp = 0);
    QString select();

private:
    bool startsExpr(const Token& t) const;
    bool stopsAt(const Token& t, unsigned stops) const;
    int infixBp(int k = 0) const;
    Frag prefix();
    Frag primary();
    Frag infix(Frag left, int bp);
    Frag group();
    Frag path();
    Frag call(const Token& name);
    Frag caseExpr();
    Frag castExpr();
    Frag binary(const Frag& l, const QString& op, const Frag& r, int prec, const Token& opTok) const;
    Frag callText(const QString& leadText, const QString& fn, const QStringList& args, bool isText = false) const;

    QString insertStatement();
    QString updateStatement();
    QString deleteStatement();

    // DDL (JetDdl.cpp)
    QString createTable();
    QString createIndex();
    QString alterTable();
    QString dropStatement();
    QString columnDef(bool& addable, QString* counterName = nullptr);
    QString tableConstraint(QStringList* primaryKey = nullptr, QString* name = nullptr);
    QString nameList(QStringList* names = nullptr);
    QString references();
    bool startsConstraint(const Token& t) const;

    QString m_sql;
    std::vector<Token> m_t;
    size_t m_i = 0;
    QHash<QString, Frag>* m_aliases = nullptr; // select-list aliases in scope
    QHash<QString, QString> m_rename; // alias -> table, for UPDATE and DELETE
};

} // namespace vf::db::jet::detail
