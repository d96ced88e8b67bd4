#pragma once

#include "core/print/PrintTypes.h"
#include "core/services/Outcome.h"

#include <QDate>
#include <QString>

#include <optional>
#include <vector>

namespace vf::print {
class PrintCanvas;
}

namespace vf::reports {

// A shown filter as the print's title reads it: the label's caption and the combo's text.
struct FiltroImpreso {
    QString etiqueta;
    QString valor;
};

struct Periodo {
    QDate desde;
    QDate hasta;
};

// The grid print's page header: the report name; with a period " - Desde: d Hasta: h"; then,
// per filter with a value chosen, a line break, its label, a blank and the value.
QString tituloImpresion(
    const QString& nombre, const std::optional<Periodo>& periodo, const std::vector<FiltroImpreso>& filtros);

// The chart print: landscape, the chart at (500, 1500) twips (scaled down when the page's room
// is smaller), the logo at (14000, 20), the
// page sent; the printer is left in portrait. On a printer error the job is dropped and the
// error is given back.
Outcome imprimirGrafico(print::PrintCanvas& printer, const print::Picture& grafico, const print::Picture& logo);

} // namespace vf::reports
