/*
 * Evaluates small VB-style expressions, with or without column tokens, and fills a record's
 * formula columns from them. Parser is a recursive descent parser with one method per precedence
 * level, from orExpr down to primary, and it builds a tree of shared const nodes. Evaluator walks
 * that tree, carrying numbers or texts as V, and keeps the first error it meets. Formula::evaluate
 * reuses the parsed tree while the column texts are plain numbers; otherwise it splices them into
 * the formula text and parses again. calcularFormulas runs the prepared columns from left to right
 * and relies on the sorted order that prepararFormulas gives.
 */
#include "reports/Formula.h"

#include "core/format/VbFormat.h"

#include <QStringList>

#include <algorithm>
#include <cmath>
#include <functional>
#include <limits>
#include <optional>

namespace vf::reports {

namespace {

// The operation of a tree node. Num, Text and Tok are leaves, Neg and Not take one operand, Call
// takes one or two arguments, and the others take exactly two.
enum class Op {
    Num,
    Text,
    Tok,
    Neg,
    Not,
    Pow,
    Mul,
    Div,
    IntDiv,
    Mod,
    Add,
    Sub,
    Concat,
    // Evaluator::binary recognises a comparison by the range Eq to Ge, so these six must stay
    // together, with Eq first and Ge last.
    Eq,
    Ne,
    Lt,
    Gt,
    Le,
    Ge,
    And,
    Or,
    Call
};

enum class Fn { Abs, Int, Fix, Round, Sqr, Sgn, CDbl, CInt, CLng };

// Shared by the evaluator, which raises it, and calcularFormulas, which recognises it when a
// division by zero is to count as 0.
constexpr int kDivisionPorCero = 11;

Outcome error(int number, const QString& description)
{
    return Outcome::failed(errors::ErrorInfo { number, description });
}

Outcome sintaxis()
{
    return error(1002, QStringLiteral("Error de sintaxis"));
}

} // namespace

// The operation decides which fields mean anything: number for Num, text for Text, column for Tok,
// fn for Call, and args for whatever has operands. Evaluator::eval indexes args without checking
// their count, so whoever builds a node must supply the right number.
struct Formula::Node {
    Op op = Op::Num;
    double number = 0;
    QString text;
    int column = 0;
    Fn fn = Fn::Abs;
    std::vector<std::shared_ptr<const Node>> args;
};

namespace {

using NodeP = std::shared_ptr<const Formula::Node>;

// Leaves op untouched and so depends on Num being the default in Node.
NodeP leaf(double n)
{
    auto x = std::make_shared<Formula::Node>();
    x->number = n;
    return x;
}

NodeP node(Op op, std::vector<NodeP> args)
{
    auto x = std::make_shared<Formula::Node>();
    x->op = op;
    x->args = std::move(args);
    return x;
}

// A column token at `p`: "(", an index without leading zeros, ")". Its length, 0 when none.
int tokenAt(const QString& s, qsizetype p, int* column)
{
    // Strict on purpose of the caller's choice: "(12)" gives length 4 and column 12, while "(
    // 12)", "(012)" and "()" give 0 and are left to be read as ordinary text or parentheses.
    if (p >= s.size() || s[p] != QLatin1Char('('))
        return 0;
    qsizetype q = p + 1;
    while (q < s.size() && s[q].isDigit() && s[q].unicode() < 128)
        ++q;
    const qsizetype digits = q - p - 1;
    if (digits == 0 || q >= s.size() || s[q] != QLatin1Char(')'))
        return 0;
    if (digits > 1 && s[p + 1] == QLatin1Char('0'))
        return 0;
    // Digits that overflow an int are no token either, so the parser goes on to read them as a
    // number in parentheses.
    bool ok = false;
    const int c = s.mid(p + 1, digits).toInt(&ok);
    if (!ok)
        return 0;
    if (column)
        *column = c;
    return int(digits + 2);
}

// Parses one text, once: the position and the first error are kept in the object. A null node
// means failure and travels up through every level. The text is held by reference and must outlive
// the parser.
class Parser {
public:
    Parser(const QString& s, bool tokens, std::vector<int>* columns)
        : m_s(s)
        , m_tokens(tokens)
        , m_columns(columns)
    { }

    Result<NodeP> parse()
    {
        NodeP n = orExpr();
        skip();
        // The recorded error is tested before the node, because call() still returns a node after
        // noting too many arguments.
        if (!m_error.isOk())
            return m_error;
        // An expression that ends before the text does is a syntax error. In "1 2" the tree for 1
        // is complete, but the position stands on the 2, and that is what errorAt gives.
        if (!n || m_p < m_s.size()) {
            m_errorAt = m_p;
            return sintaxis();
        }
        return n;
    }
    // Where the first error was met (0-based; the text's length: at its end).
    qsizetype errorAt() const { return m_errorAt; }

private:
    void skip()
    {
        while (m_p < m_s.size() && m_s[m_p].isSpace())
            ++m_p;
    }
    // Keeps only the first error and its position, so callers higher up can report a general
    // failure without hiding the precise one. It reads m_p, which must already stand where the
    // error is to be shown.
    bool fail(Outcome o)
    {
        if (m_error.isOk()) {
            m_error = std::move(o);
            m_errorAt = m_p;
        }
        return false;
    }
    // Skips blanks even when nothing matches. This does no harm to the caller's next attempt, and
    // it leaves the position on a visible character for error reports.
    bool eat(QLatin1StringView t)
    {
        skip();
        if (m_s.mid(m_p, t.size()) == t) {
            m_p += t.size();
            return true;
        }
        return false;
    }
    // A keyword operator, not the start of a longer name.
    bool word(QLatin1StringView w)
    {
        skip();
        if (m_s.mid(m_p, w.size()).compare(w, Qt::CaseInsensitive) != 0)
            return false;
        // The character after the word decides: "1 Or 2" matches, while "1 Order" does not and
        // leaves the position in front of the name.
        const qsizetype e = m_p + w.size();
        if (e < m_s.size() && (m_s[e].isLetterOrNumber() || m_s[e] == QLatin1Char('_')))
            return false;
        m_p = e;
        return true;
    }

    // The loosest level. Each binary level reads its operands from the next tighter one and loops,
    // which groups equal operators from the left: a Or b Or c becomes (a Or b) Or c.
    NodeP orExpr()
    {
        NodeP l = andExpr();
        while (l && word(QLatin1StringView("Or")))
            l = bin(Op::Or, l, andExpr());
        return l;
    }
    NodeP andExpr()
    {
        NodeP l = notExpr();
        while (l && word(QLatin1StringView("And")))
            l = bin(Op::And, l, notExpr());
        return l;
    }
    // Sits above the comparisons, so Not 1 = 2 reads as Not (1 = 2) and gives -1. It calls itself,
    // which allows Not Not x.
    NodeP notExpr()
    {
        if (word(QLatin1StringView("Not"))) {
            NodeP a = notExpr();
            return a ? node(Op::Not, { a }) : nullptr;
        }
        return compare();
    }
    // Comparisons chain from the left like the other operators: 3 > 2 > 1 becomes (3 > 2) > 1,
    // then -1 > 1, which is 0.
    NodeP compare()
    {
        NodeP l = concat();
        while (l) {
            Op op;
            // The two-character operators must be tried first; otherwise "<" would match the start
            // of "<=" and leave "=" where an operand is expected.
            if (eat(QLatin1StringView("<>")))
                op = Op::Ne;
            else if (eat(QLatin1StringView("<=")))
                op = Op::Le;
            else if (eat(QLatin1StringView(">=")))
                op = Op::Ge;
            else if (eat(QLatin1StringView("<")))
                op = Op::Lt;
            else if (eat(QLatin1StringView(">")))
                op = Op::Gt;
            else if (eat(QLatin1StringView("=")))
                op = Op::Eq;
            else
                break;
            l = bin(op, l, concat());
        }
        return l;
    }
    // Looser than + and -, so "a" & 1 + 2 joins "a" with 3.
    NodeP concat()
    {
        NodeP l = additive();
        while (l && eat(QLatin1StringView("&")))
            l = bin(Op::Concat, l, additive());
        return l;
    }
    NodeP additive()
    {
        NodeP l = modulo();
        while (l) {
            if (eat(QLatin1StringView("+")))
                l = bin(Op::Add, l, modulo());
            else if (eat(QLatin1StringView("-")))
                l = bin(Op::Sub, l, modulo());
            else
                break;
        }
        return l;
    }
    NodeP modulo()
    {
        NodeP l = intDiv();
        while (l && word(QLatin1StringView("Mod")))
            l = bin(Op::Mod, l, intDiv());
        return l;
    }
    NodeP intDiv()
    {
        NodeP l = multiplicative();
        while (l && eat(QLatin1StringView("\\")))
            l = bin(Op::IntDiv, l, multiplicative());
        return l;
    }
    NodeP multiplicative()
    {
        NodeP l = unary();
        while (l) {
            if (eat(QLatin1StringView("*")))
                l = bin(Op::Mul, l, unary());
            else if (eat(QLatin1StringView("/")))
                l = bin(Op::Div, l, unary());
            else
                break;
        }
        return l;
    }
    // Unary minus binds looser than "^": -2^2 is -4.
    NodeP unary()
    {
        if (eat(QLatin1StringView("-"))) {
            NodeP a = unary();
            return a ? node(Op::Neg, { a }) : nullptr;
        }
        if (eat(QLatin1StringView("+")))
            return unary();
        return power();
    }
    // Powers group from the left, so 2^3^2 is 8^2, or 64. The loop handles the next "^" itself,
    // which is why exponent() reads no power of its own.
    NodeP power()
    {
        NodeP l = primary();
        while (l && eat(QLatin1StringView("^")))
            l = bin(Op::Pow, l, exponent());
        return l;
    }
    // 2^-2: a sign may open an exponent.
    NodeP exponent()
    {
        // Only the sign and one primary belong to the exponent: 2^-2^2 is (2^-2)^2, or 0.0625.
        if (eat(QLatin1StringView("-"))) {
            NodeP a = exponent();
            return a ? node(Op::Neg, { a }) : nullptr;
        }
        if (eat(QLatin1StringView("+")))
            return exponent();
        return primary();
    }
    NodeP bin(Op op, NodeP l, NodeP r)
    {
        // A missing right operand ends the whole chain, since the null result stops the caller's
        // loop. The error recorded deeper down is kept, as fail ignores later ones.
        if (!r) {
            fail(sintaxis());
            return nullptr;
        }
        return node(op, { std::move(l), std::move(r) });
    }

    NodeP primary()
    {
        skip();
        if (m_p >= m_s.size()) {
            fail(sintaxis());
            return nullptr;
        }
        const QChar ch = m_s[m_p];
        int column = 0;
        // Tokens must be tried before parentheses: with tokens on, "(3)" is column 3, and with
        // them off it is the number 3. Repeated tokens are recorded once per appearance.
        if (m_tokens) {
            if (const int len = tokenAt(m_s, m_p, &column)) {
                m_p += len;
                auto x = std::make_shared<Formula::Node>();
                x->op = Op::Tok;
                x->column = column;
                if (m_columns)
                    m_columns->push_back(column);
                return x;
            }
        }
        if (ch == QLatin1Char('(')) {
            ++m_p;
            NodeP n = orExpr();
            if (!n)
                return nullptr;
            if (!eat(QLatin1StringView(")"))) {
                fail(error(1006, QStringLiteral("Se esperaba ')'")));
                return nullptr;
            }
            return n;
        }
        // The first character alone picks the reader. A keyword in an operand's place also lands
        // in call(), so "1 + Not 2" reports Not as an undefined name.
        if (ch == QLatin1Char('"'))
            return stringLiteral();
        if (ch.isDigit() || ch == QLatin1Char('.'))
            return number();
        if (ch.isLetter())
            return call();
        fail(sintaxis());
        return nullptr;
    }
    NodeP stringLiteral()
    {
        QString t;
        ++m_p;
        while (m_p < m_s.size()) {
            if (m_s[m_p] == QLatin1Char('"')) {
                // A doubled quote stands for one quote inside the text, so "a""b" is read as a"b.
                // Testing the pair first keeps it from closing the literal.
                if (m_p + 1 < m_s.size() && m_s[m_p + 1] == QLatin1Char('"')) {
                    t += QLatin1Char('"');
                    m_p += 2;
                    continue;
                }
                ++m_p;
                auto x = std::make_shared<Formula::Node>();
                x->op = Op::Text;
                x->text = t;
                return x;
            }
            t += m_s[m_p++];
        }
        fail(error(1033, QStringLiteral("Constante de cadena no terminada")));
        return nullptr;
    }
    NodeP number()
    {
        const qsizetype start = m_p;
        auto digits = [&] {
            while (m_p < m_s.size() && m_s[m_p].isDigit())
                ++m_p;
        };
        digits();
        if (m_p < m_s.size() && m_s[m_p] == QLatin1Char('.')) {
            ++m_p;
            digits();
        }
        // The exponent is taken only if a digit follows the letter and optional sign. "2e3" is
        // 2000, whereas in "2e" the number ends at 2 and the leftover letter makes the parse fail.
        if (m_p < m_s.size() && (m_s[m_p] == QLatin1Char('e') || m_s[m_p] == QLatin1Char('E'))) {
            qsizetype q = m_p + 1;
            if (q < m_s.size() && (m_s[q] == QLatin1Char('+') || m_s[q] == QLatin1Char('-')))
                ++q;
            if (q < m_s.size() && m_s[q].isDigit()) {
                m_p = q;
                digits();
            }
        }
        // The scan accepts a lone ".", and it is this conversion that turns it down.
        bool ok = false;
        const double v = m_s.mid(start, m_p - start).toDouble(&ok);
        if (!ok) {
            fail(sintaxis());
            return nullptr;
        }
        return leaf(v);
    }
    // Reads a function name and its arguments. There are no variables, so an unknown name and a
    // known one without "(" end in the same error.
    NodeP call()
    {
        const qsizetype start = m_p;
        while (m_p < m_s.size() && (m_s[m_p].isLetterOrNumber() || m_s[m_p] == QLatin1Char('_')))
            ++m_p;
        const QString name = m_s.mid(start, m_p - start);
        static const std::pair<const char*, Fn> kFns[]
            = { { "Abs", Fn::Abs }, { "Int", Fn::Int }, { "Fix", Fn::Fix }, { "Round", Fn::Round }, { "Sqr", Fn::Sqr },
                  { "Sgn", Fn::Sgn }, { "CDbl", Fn::CDbl }, { "CInt", Fn::CInt }, { "CLng", Fn::CLng } };
        std::optional<Fn> fn;
        for (const auto& [n, f] : kFns)
            if (name.compare(QLatin1String(n), Qt::CaseInsensitive) == 0)
                fn = f;
        // Here eat consumes the opening parenthesis before primary can see it, so in "Abs(1)" the
        // 1 is a plain number, while "Abs((1))" takes column 1.
        if (!fn || !eat(QLatin1StringView("("))) {
            m_p = start; // the error is the name's
            fail(error(500, QStringLiteral("Variable no definida: '%1'").arg(name)));
            return nullptr;
        }
        auto x = std::make_shared<Formula::Node>();
        x->op = Op::Call;
        x->fn = *fn;
        // At least one argument is required: in "Abs()" the first orExpr meets ")" and fails.
        // Evaluator::call counts on this when it reads args[0].
        do {
            NodeP a = orExpr();
            if (!a)
                return nullptr;
            x->args.push_back(a);
        } while (eat(QLatin1StringView(",")));
        if (!eat(QLatin1StringView(")"))) {
            fail(error(1006, QStringLiteral("Se esperaba ')'")));
            return nullptr;
        }
        // Only an excess is refused here, since the second argument of Round is optional. The node
        // is still returned, and parse() turns the recorded error into the result.
        const size_t want = *fn == Fn::Round ? 2 : 1;
        if (x->args.size() > want)
            fail(error(450, QStringLiteral("Número de argumentos incorrecto o asignación de propiedad no válida")));
        return x;
    }

    const QString& m_s;
    qsizetype m_p = 0;
    bool m_tokens;
    std::vector<int>* m_columns;
    Outcome m_error;
    qsizetype m_errorAt = 0;
};

// A value during evaluation: the flag tells which of n and s holds it, and the other keeps its
// default.
struct V {
    bool text = false;
    double n = 0;
    QString s;
};

// A text as a number: VB reads a numeric text with "." as the decimal point.
std::optional<double> numeroDeTexto(const QString& s)
{
    bool ok = false;
    const double d = s.trimmed().toDouble(&ok);
    return ok ? std::optional<double>(d) : std::nullopt;
}

// Fifteen significant digits hide binary rounding noise, so 0.1 + 0.2 joined to a text shows as
// 0.3.
QString textoDeNumero(double d)
{
    return QString::number(d, 'g', 15);
}

// Walks a tree for one evaluation. An empty result means that error has been set, and every caller
// passes it up at once. The function behind texto may be null only for trees without Tok nodes.
class Evaluator {
public:
    explicit Evaluator(const std::function<QString(int)>* texto)
        : m_texto(texto)
    { }
    Outcome error;

    std::optional<V> eval(const Formula::Node& x)
    {
        switch (x.op) {
        case Op::Num:
            return V { false, x.number, {} };
        case Op::Text:
            return V { true, 0, x.text };
        case Op::Tok: {
            // Only reached with a plain number in the token's place (see Formula::evaluate).
            const std::optional<double> d = numeroDeTexto((*m_texto)(x.column));
            if (!d)
                return fail(13, QStringLiteral("No coinciden los tipos"));
            return V { false, *d, {} };
        }
        case Op::Call:
            return call(x);
        default:
            break;
        }
        // What remains has operands. Both sides of a binary operation are evaluated, the left
        // first, so And and Or do not short-circuit and an error on the left wins.
        std::optional<V> a = eval(*x.args[0]);
        if (!a)
            return a;
        if (x.op == Op::Neg) {
            const std::optional<double> d = num(*a);
            return d ? std::optional<V>(V { false, -*d, {} }) : std::nullopt;
        }
        // Works bit by bit on the rounded integer, which is why True has to be -1: Not -1 is 0 and
        // Not 0 is -1, but Not 5 is -6.
        if (x.op == Op::Not) {
            const std::optional<qint64> i = entero(*a);
            return i ? std::optional<V>(V { false, double(~*i), {} }) : std::nullopt;
        }
        std::optional<V> b = eval(*x.args[1]);
        if (!b)
            return b;
        return binary(x.op, *a, *b);
    }

private:
    // Returns nullopt_t so that methods with different optional types can all return its result
    // directly.
    std::nullopt_t fail(int n, const QString& d)
    {
        // The member hides the namespace function of the same name, hence the qualified call
        // below. The first error stays.
        if (error.isOk())
            error = reports::error(n, d);
        return std::nullopt;
    }
    std::optional<double> num(const V& v)
    {
        if (!v.text)
            return v.n;
        const std::optional<double> d = numeroDeTexto(v.s);
        if (!d)
            fail(13, QStringLiteral("No coinciden los tipos"));
        return d;
    }
    // A Long: half to even, within its range.
    std::optional<qint64> entero(const V& v, double lo = -2147483648.0, double hi = 2147483647.0)
    {
        const std::optional<double> d = num(v);
        if (!d)
            return std::nullopt;
        // Rounding comes before the range test: with CInt's limits 32767.4 fits as 32767, while
        // 32767.5 becomes 32768 and overflows.
        const double r = fmt::roundHalfEven(*d, 0);
        if (!std::isfinite(r) || r < lo || r > hi) {
            fail(6, QStringLiteral("Desbordamiento"));
            return std::nullopt;
        }
        return qint64(r);
    }
    // The gate for computed numbers: infinity and NaN become an overflow error here instead of
    // reaching a cell.
    std::optional<V> numero(double d)
    {
        if (!std::isfinite(d))
            return fail(6, QStringLiteral("Desbordamiento"));
        return V { false, d, {} };
    }
    std::optional<V> binary(Op op, const V& a, const V& b)
    {
        // Joining takes any mix of types, so it is settled before anything is converted to a
        // number.
        if (op == Op::Concat)
            return V { true, 0, (a.text ? a.s : textoDeNumero(a.n)) + (b.text ? b.s : textoDeNumero(b.n)) };
        // Only two texts are joined by +. With one number the sum is numeric: "2" + 3 is 5, and
        // "a" + 3 is a type mismatch.
        if (op == Op::Add && a.text && b.text)
            return V { true, 0, a.s + b.s };
        if (op >= Op::Eq && op <= Op::Ge) {
            int c = 0;
            // Two texts compare as texts, character by character and with case, so "10" < "9"
            // holds. If either side is a number both are converted, and "10" < 9 does not hold.
            if (a.text && b.text)
                c = QString::compare(a.s, b.s);
            else {
                const std::optional<double> x = num(a), y = num(b);
                if (!x || !y)
                    return std::nullopt;
                c = *x < *y ? -1 : (*x > *y ? 1 : 0);
            }
            bool r = false;
            switch (op) {
            case Op::Eq:
                r = c == 0;
                break;
            case Op::Ne:
                r = c != 0;
                break;
            case Op::Lt:
                r = c < 0;
                break;
            case Op::Gt:
                r = c > 0;
                break;
            case Op::Le:
                r = c <= 0;
                break;
            default:
                r = c >= 0;
                break;
            }
            return V { false, r ? -1.0 : 0.0, {} };
        }
        if (op == Op::IntDiv || op == Op::Mod || op == Op::And || op == Op::Or) {
            const std::optional<qint64> x = entero(a), y = entero(b);
            if (!x || !y)
                return std::nullopt;
            if ((op == Op::IntDiv || op == Op::Mod) && *y == 0)
                return fail(kDivisionPorCero, QStringLiteral("División por cero"));
            switch (op) {
            case Op::IntDiv:
                return numero(double(*x / *y));
            case Op::Mod:
                return numero(double(*x % *y));
            case Op::And:
                return numero(double(*x & *y));
            default:
                return numero(double(*x | *y));
            }
        }
        const std::optional<double> x = num(a), y = num(b);
        if (!x || !y)
            return std::nullopt;
        switch (op) {
        case Op::Add:
            return numero(*x + *y);
        case Op::Sub:
            return numero(*x - *y);
        case Op::Mul:
            return numero(*x * *y);
        case Op::Div:
            // Tested ahead of the division so that it gets its own error number; numero would
            // report it as an overflow, and calcularFormulas could not tell it apart.
            if (*y == 0)
                return fail(kDivisionPorCero, QStringLiteral("División por cero"));
            return numero(*x / *y);
        case Op::Pow:
            // A negative base needs a whole exponent, as no real result exists otherwise. Zero to
            // a negative power passes this test and ends as an overflow in numero.
            if (*x < 0 && std::floor(*y) != *y)
                return fail(5, QStringLiteral("Llamada a procedimiento o argumento no válidos"));
            return numero(std::pow(*x, *y));
        default:
            return fail(1002, QStringLiteral("Error de sintaxis"));
        }
    }
    std::optional<V> call(const Formula::Node& x)
    {
        std::optional<V> a = eval(*x.args[0]);
        if (!a)
            return a;
        // CInt and CLng differ only in range, and both round half to even: CInt(2.5) is 2 and
        // CInt(3.5) is 4.
        if (x.fn == Fn::CInt || x.fn == Fn::CLng) {
            const std::optional<qint64> i = x.fn == Fn::CInt ? entero(*a, -32768.0, 32767.0) : entero(*a);
            return i ? numero(double(*i)) : std::nullopt;
        }
        const std::optional<double> d = num(*a);
        if (!d)
            return std::nullopt;
        switch (x.fn) {
        case Fn::Abs:
            return numero(std::fabs(*d));
        // Int goes down and Fix goes towards zero, which differs for negatives: Int(-2.5) is -3
        // and Fix(-2.5) is -2.
        case Fn::Int:
            return numero(std::floor(*d));
        case Fn::Fix:
            return numero(std::trunc(*d));
        case Fn::Sgn:
            return numero(*d > 0 ? 1.0 : (*d < 0 ? -1.0 : 0.0));
        case Fn::CDbl:
            return numero(*d);
        case Fn::Sqr:
            if (*d < 0)
                return fail(5, QStringLiteral("Llamada a procedimiento o argumento no válidos"));
            return numero(std::sqrt(*d));
        case Fn::Round: {
            int dec = 0;
            if (x.args.size() > 1) {
                std::optional<V> b = eval(*x.args[1]);
                if (!b)
                    return b;
                const std::optional<qint64> n = entero(*b);
                if (!n)
                    return std::nullopt;
                if (*n < 0)
                    return fail(5, QStringLiteral("Llamada a procedimiento o argumento no válidos"));
                // The number of decimals is itself rounded to an integer, must not be negative,
                // and is capped at 15.
                dec = int(std::min<qint64>(*n, 15));
            }
            return numero(fmt::roundHalfEven(*d, dec));
        }
        default:
            return numero(*d);
        }
    }

    const std::function<QString(int)>* m_texto;
};

// Evaluates a tree to a number. A final text is accepted when it reads as one, so 1 & 2 gives 12;
// any other text is a type mismatch.
Result<double> run(const Formula::Node& root, const std::function<QString(int)>* texto)
{
    Evaluator e(texto);
    const std::optional<V> v = e.eval(root);
    if (!v)
        return e.error;
    if (!v->text)
        return v->n;
    if (const std::optional<double> d = numeroDeTexto(v->s))
        return *d;
    return reports::error(13, QStringLiteral("No coinciden los tipos"));
}

// A token's text that stands as one number wherever the token is written.
bool numeroSimple(const QString& s)
{
    if (s.isEmpty())
        return false;
    bool punto = false;
    for (QChar c : s) {
        if (c == QLatin1Char('.') && !punto)
            punto = true;
        else if (!c.isDigit() || c.unicode() > 127)
            return false;
    }
    return s != QLatin1String(".");
}

} // namespace

// Copies share one parsed tree, which is const and so cannot change under another copy. A
// moved-from Formula has no tree and must not be evaluated.
Formula::Formula(const Formula&) = default;
Formula& Formula::operator=(const Formula&) = default;
Formula::Formula(Formula&&) noexcept = default;
Formula& Formula::operator=(Formula&&) noexcept = default;
Formula::~Formula() = default;

Result<Formula> Formula::parse(const QString& text)
{
    Formula f;
    // The original text is kept as well as the tree, because evaluate may need to splice column
    // texts into it.
    f.m_text = text;
    Parser p(text, true, &f.m_columnas);
    Result<NodeP> n = p.parse();
    if (!n) {
        errors::ErrorInfo e = n.outcome().error();
        // Adds a position counted from 1 to the message, or says that the formula ended too soon
        // when the error lies at the end of the text.
        e.description += p.errorAt() < text.size() ? QStringLiteral(" en la posición %1").arg(p.errorAt() + 1)
                                                   : QStringLiteral(" al final de la fórmula");
        return Outcome::failed(e);
    }
    f.m_root = n.value();
    return f;
}

Result<double> Formula::evaluate(const std::function<QString(int)>& texto) const
{
    // The tree serves only if each token's text is a plain number. texto is called again during
    // evaluation, so it must give the same text for a column throughout. A formula without tokens
    // always takes this path.
    bool simple = true;
    for (int c : m_columnas)
        if (!numeroSimple(texto(c))) {
            simple = false;
            break;
        }
    if (simple)
        return run(*m_root, &texto);
    // A text that is not one plain number goes into the formula's text as written there.
    QString t;
    // Scans the formula and not the result, so a text that looks like a token is not replaced
    // again. The token's parentheses go too: an empty text in (1)+2 leaves "+2", which is 2, while
    // in (1)*2 it leaves "*2", a syntax error.
    for (qsizetype p = 0; p < m_text.size();) {
        int c = 0;
        if (const int len = tokenAt(m_text, p, &c)) {
            t += texto(c);
            p += len;
        } else
            t += m_text[p++];
    }
    return evaluarExpresion(t);
}

Result<double> evaluarExpresion(const QString& text)
{
    // With tokens off no Tok node is built, so the tree can run without a text function. "(3)" is
    // simply 3 here.
    Result<NodeP> n = Parser(text, false, nullptr).parse();
    if (!n)
        return n.outcome();
    return run(*n.value(), nullptr);
}

QString normalizarNumero(QString text, QChar separadorDecimal)
{
    if (separadorDecimal == QLatin1Char('.'))
        return text.remove(QLatin1Char(','));
    // The points must go before the comma becomes one, or the decimal point would be removed too:
    // "1.234,50" turns into "1234.50".
    return text.remove(QLatin1Char('.')).replace(QLatin1Char(','), QLatin1Char('.'));
}

std::vector<ColumnaFormula> prepararFormulas(
    const std::vector<std::pair<int, QString>>& formulas, const std::function<QString(int)>& caption)
{
    std::vector<ColumnaFormula> out;
    // A formula that fails to parse keeps its place, with the failure in its result, so that
    // formulasNoValidas can report it later.
    for (const auto& [c, f] : formulas)
        out.push_back({ c, caption(c), Formula::parse(f), f });
    std::sort(
        out.begin(), out.end(), [](const ColumnaFormula& a, const ColumnaFormula& b) { return a.columna < b.columna; });
    return out;
}

Outcome calcularFormulas(const std::vector<ColumnaFormula>& formulas, const std::function<QString(int)>& texto,
    const std::function<void(int, double)>& poner, QChar separadorDecimal, bool ceroPorDivision)
{
    // Needs the list sorted by column. Values already handed to poner stay there when a later
    // formula fails.
    for (size_t k = 0; k < formulas.size(); ++k) {
        const ColumnaFormula& cf = formulas[k];
        const QString nombre = QStringLiteral("(%1) %2").arg(cf.columna).arg(cf.caption);
        if (!cf.formula)
            continue;
        for (int t : cf.formula.value().columnas())
            for (size_t j = k; j < formulas.size(); ++j)
                if (formulas[j].columna == t)
                    return error(5,
                        t == cf.columna
                            ? QStringLiteral("La fórmula de la columna %1 se usa a sí misma").arg(nombre)
                            : QStringLiteral("La fórmula de la columna %1 usa la columna (%2), que todavía no está "
                                             "calculada")
                                  .arg(nombre)
                                  .arg(t));
        // The texts are fetched only now, so a token naming an earlier formula column sees its new
        // value provided that texto reflects what poner stored.
        Result<double> v
            = cf.formula.value().evaluate([&](int i) { return normalizarNumero(texto(i), separadorDecimal); });
        // Only a division by zero can be turned into 0, and only on request; any other error ends
        // the run.
        if (!v && !(ceroPorDivision && v.isFailed() && v.outcome().error().number == kDivisionPorCero))
            return v.outcome();
        poner(cf.columna, v ? v.value() : 0.0);
    }
    return {};
}

namespace {

QString noValida(const QString& columna, const Outcome& o)
{
    // Both values go in with a single arg call, so a percent sign followed by a digit in the
    // column name is not taken for a placeholder.
    return QStringLiteral("La fórmula de la columna %1 no es válida: %2.").arg(columna, o.error().description);
}

} // namespace

Outcome formulasNoValidas(const std::vector<ColumnaFormula>& formulas)
{
    QStringList lineas;
    for (const ColumnaFormula& cf : formulas)
        if (!cf.formula && !cf.texto.trimmed().isEmpty())
            lineas << noValida(QStringLiteral("(%1) %2").arg(cf.columna).arg(cf.caption), cf.formula.outcome());
    if (lineas.isEmpty())
        return {};
    lineas << QStringLiteral("Sus totales quedan en blanco hasta que se corrija con \"Ecuación\".");
    return Outcome::refused(lineas.join(QStringLiteral("\r\n")), MsgIcon::Exclamation);
}

Outcome verificarFormula(const QString& columna, const QString& formula)
{
    if (formula.trimmed().isEmpty())
        return {};
    const Result<Formula> f = Formula::parse(formula);
    if (f)
        return {};
    // The formula is repeated under the message so that the position named there can be found in
    // it.
    return Outcome::refused(noValida(columna, f.outcome()) + QStringLiteral("\r\n") + formula, MsgIcon::Exclamation);
}

} // namespace vf::reports
