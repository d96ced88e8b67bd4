/*
 * Cuts the filter part out of a query, finds a row's replacement text in it and derives the filter
 * type from a fragment. TextoEnCaja maps positions between that text and its display form, in both
 * directions: origen leads from box to text, enCaja from text to box.
 */
#include "report_designer/ReemplazoFiltro.h"

#include <algorithm>

namespace vf::report_designer {

std::optional<FrameReemplazo> abrirReemplazo(const QString& sql, const QString& actual)
{
    const qsizetype p = sql.indexOf(QLatin1String("where"), 0, Qt::CaseInsensitive);
    if (p < 0)
        return std::nullopt;
    FrameReemplazo f;
    // The character after "where", usually a blank, is skipped.
    f.texto = sql.mid(p + 6);
    if (actual.isEmpty())
        return f;
    const qsizetype i = f.texto.indexOf(actual);
    if (i < 0) {
        f.encontrado = false;
        return f;
    }
    f.inicio = i;
    f.largo = actual.size();
    return f;
}

QString tipoDeReemplazo(const QString& seleccion)
{
    // The date delimiter is tested first, so a fragment holding both it and an apostrophe is
    // "Fecha".
    if (seleccion.contains(QChar(kDelimitadorFechaSql)))
        return QStringLiteral("Fecha");
    if (seleccion.contains(QLatin1Char('\'')))
        return QStringLiteral("Texto");
    return QStringLiteral("Numerico");
}

// For "a\r\nb" visto is "a\nb" and origen is 0, 1, 3, 4. The last entry is the end of the text, so
// a selection reaching the end has a position too. enCaja(2), the middle of the line end, gives 2,
// the place of "b".
TextoEnCaja::TextoEnCaja(const QString& texto)
{
    visto.reserve(texto.size());
    origen.reserve(size_t(texto.size()) + 1);
    for (qsizetype i = 0; i < texto.size(); ++i) {
        const QChar c = texto.at(i);
        origen.push_back(i);
        if (c == QLatin1Char('\r')) {
            visto.append(QLatin1Char('\n'));
            if (i + 1 < texto.size() && texto.at(i + 1) == QLatin1Char('\n'))
                ++i; // CR LF is one line end
        } else {
            visto.append(c);
        }
    }
    origen.push_back(texto.size());
}

qsizetype TextoEnCaja::enCaja(qsizetype posicionEnTexto) const
{
    // The first position of the box at or after it.
    return qsizetype(std::lower_bound(origen.begin(), origen.end(), posicionEnTexto) - origen.begin());
}

} // namespace vf::report_designer
