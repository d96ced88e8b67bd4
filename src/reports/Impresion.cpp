/*
 * Builds the heading text of a printed report and sends a chart picture to the printer as a
 * landscape job. The title depends on its arguments alone. The print goes in a fixed order of
 * orientation, chart, logo and end of document, and both of its outcomes leave the printer in
 * portrait.
 */
#include "reports/Impresion.h"

#include "reports/ReportQuery.h"

#include "core/format/VbFormat.h"
#include "core/print/PrintCanvas.h"

#include <algorithm>

namespace vf::reports {

QString tituloImpresion(
    const QString& nombre, const std::optional<Periodo>& periodo, const std::vector<FiltroImpreso>& filtros)
{
    const QString corta = QString::fromLatin1(fmt::kShortDatePattern);
    QString t = nombre;
    if (periodo)
        t += QStringLiteral(" - Desde: ") + periodo->desde.toString(corta) + QStringLiteral(" Hasta: ")
            + periodo->hasta.toString(corta);
    for (const FiltroImpreso& f : filtros)
        if (!sinElegir(f.valor))
            t += QStringLiteral("\r\n") + f.etiqueta + QLatin1Char(' ') + f.valor;
    return t;
}

Outcome imprimirGrafico(print::PrintCanvas& printer, const print::Picture& grafico, const print::Picture& logo)
{
    try {
        printer.setOrientation(print::Orientation::Landscape);
        // A chart wider or taller than the page's room below and right of its corner is
        // scaled down to fit it.
        const QSizeF tam = grafico.sizeTwips();
        double escala = 1;
        // A picture without width or height keeps scale 1, which also avoids a division by zero.
        // One factor serves both sides, so the proportions hold: a chart 20000 wide on a page
        // 15600 wide gets (15600 - 600) / 20000 = 0.75, unless the height asks for less.
        if (tam.width() > 0 && tam.height() > 0)
            escala = std::min(
                { 1.0, (printer.scaleWidth() - 600) / tam.width(), (printer.scaleHeight() - 1600) / tam.height() });
        printer.paintPicture(grafico, 500, 1500, tam.width() * escala, tam.height() * escala);
        printer.paintPicture(logo, 14000, 20);
        printer.endDoc();
        printer.setOrientation(print::Orientation::Portrait);
        return Outcome::ok();
    } catch (const print::PrintError& e) {
        // Nothing half drawn reaches the printer.
        printer.killDoc();
        printer.setOrientation(print::Orientation::Portrait);
        return Outcome::failed(errors::ErrorInfo { e.number(), e.description() });
    }
}

} // namespace vf::reports
