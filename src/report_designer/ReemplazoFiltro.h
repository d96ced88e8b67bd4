#pragma once

#include "report_designer/ReportDefinition.h"

#include <QString>

#include <optional>
#include <vector>

// The filter row's "Texto de Reemplazo" button and the frame `FrReemp`: the part of the option
// query after "where" shown with the row's current replacement text selected, and the text the
// user selects there typed as "Fecha", "Texto" or "Numerico".
namespace vf::report_designer {

inline const QString kSinWhere = QStringLiteral("la consulta no posee filtros, agrege la clausula where a la misma");
inline const QString kReemplazoNoEncontrado
    = QStringLiteral("Advertencia no se encontro la informacion de reemplazo para este filtro en la consulta sql");
inline const QString kTituloReemplazo = QStringLiteral("Advertencia de reemplazo");

struct FrameReemplazo {
    QString texto; // TxtSql: the query from one character after "where" to its end
    qsizetype inicio = 0; // the selection: the current replacement text in `texto`
    qsizetype largo = 0;
    bool encontrado = true; // false: the replacement text is not in `texto`, nothing selected
};

// The frame for the option query `sql` and the row's replacement text `actual`. The first
// "where" in any case counts; the text found exactly. Nothing when the query has no "where".
// An empty `actual` puts the caret at the start.
std::optional<FrameReemplazo> abrirReemplazo(const QString& sql, const QString& actual);

// The filter type of a selected fragment: "Fecha" with the date delimiter, else "Texto" with an
// apostrophe, else "Numerico".
QString tipoDeReemplazo(const QString& seleccion);

// A text as a multi-line text box shows it (every line end one "\n") and, for each of its
// positions and the end, the position in the text it came from: a selection made in the box is
// cut out of the text itself, with the query's own line ends.
struct TextoEnCaja {
    QString visto;
    std::vector<qsizetype> origen; // visto.size() + 1 entries

    explicit TextoEnCaja(const QString& texto);
    qsizetype enCaja(qsizetype posicionEnTexto) const;
};

} // namespace vf::report_designer
