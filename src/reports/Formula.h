#pragma once

#include "core/services/Outcome.h"

#include <QString>

#include <functional>
#include <memory>
#include <vector>

namespace vf::reports {

// A totals formula in VB's expression language: numbers with ".", unary minus,
// + - * / \ Mod ^ &, parentheses, comparisons (true is -1), Not And Or, and the functions
// Abs Int Fix Round Sqr Sgn CDbl CInt CLng, with VB's precedence and rounding. A token
// "(i)" (a column index, no blanks or leading zeros) stands for the text of column i.
// Parsed once, evaluated per group; division by zero and a name are errors.
class Formula {
public:
    struct Node;

    static Result<Formula> parse(const QString& text);
    // The value with every token replaced by `texto(i)`, as though written into the formula
    // text in its place.
    Result<double> evaluate(const std::function<QString(int)>& texto) const;

    const QString& text() const { return m_text; }
    // The column indexes the formula's tokens name, in order of appearance.
    const std::vector<int>& columnas() const { return m_columnas; }

    Formula(const Formula&);
    Formula& operator=(const Formula&);
    Formula(Formula&&) noexcept;
    Formula& operator=(Formula&&) noexcept;
    ~Formula();

private:
    Formula() = default;
    QString m_text;
    std::shared_ptr<const Node> m_root;
    std::vector<int> m_columnas;
};

// A text as VB would evaluate it (no tokens).
Result<double> evaluarExpresion(const QString& text);

// A cell's text made ready for a formula: with "." as the user's decimal separator every ","
// goes; otherwise every "." goes and "," becomes ".".
QString normalizarNumero(QString text, QChar separadorDecimal);

// The formula columns of one record (a grouped record, a group total, the footer), in column
// order. Every column without a formula is computed before; formula columns go from left to
// right, each substituting every column. A token of the column itself or of a formula column
// not computed yet fails, naming the column.
struct ColumnaFormula {
    int columna = 0;
    QString caption;
    Result<Formula> formula;
    QString texto; // as written
};
std::vector<ColumnaFormula> prepararFormulas(
    const std::vector<std::pair<int, QString>>& formulas, const std::function<QString(int)>& caption);
// `texto(i)`: the text of column i as the record shows it; `poner(i, v)`: the value of formula
// column i. A formula that does not parse is passed over (its cell stays as it is: the caller
// tells it once, with `formulasNoValidas`); the first other failure stops there.
Outcome calcularFormulas(const std::vector<ColumnaFormula>& formulas, const std::function<QString(int)>& texto,
    const std::function<void(int, double)>& poner, QChar separadorDecimal, bool ceroPorDivision = false);

// The formulas that do not parse, told in one warning that names each column and where its
// formula fails; ok when every one parses.
Outcome formulasNoValidas(const std::vector<ColumnaFormula>& formulas);
// One formula as the editor's "Validar" checks it: refused, naming `columna` (as the editor shows
// it) and where it fails, when it does not parse. An empty text is no formula and passes.
Outcome verificarFormula(const QString& columna, const QString& formula);

} // namespace vf::reports
