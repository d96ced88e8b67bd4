/*
 * Composes the footer texts of prints from the shared settings, the program title and today's
 * date.
 */
#include "core/ui/ListPrintOptions.h"

#include "core/services/Services.h"
#include "core/startup/SharedSettings.h"

#include <QStringList>

namespace vf::ui {

QString companyLine()
{
    const SharedSettings& s = sharedSettings();
    // join keeps empty fields, so a missing telephone leaves two separators side by side.
    return QStringList { s.Empresa_Denominacion.toString(), s.Empresa_Direccion.toString(), s.Empresa_Telefono,
        s.Empresa_Mail }
        .join(QStringLiteral(" - "));
}

QStringList companyFooter()
{
    return { companyLine(), programTitle() + QStringLiteral(" - ") + today().toString(QStringLiteral("dd/MM/yyyy")) };
}

grid::PrintOptions listPrintOptions(const QString& title)
{
    grid::PrintOptions o;
    o.header = title;
    // The same two texts as companyFooter, in the opposite order.
    o.footer
        = { programTitle() + QStringLiteral(" - ") + today().toString(QStringLiteral("dd/MM/yyyy")), companyLine() };
    return o;
}

} // namespace vf::ui
