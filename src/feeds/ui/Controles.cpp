#include "feeds/ui/Controles.h"

#include "core/services/Services.h"
#include "core/services/Session.h"
#include "core/startup/SharedSettings.h"
#include "core/ui/EntryHelpers.h"
#include "core/ui/WaitingPanel.h"

#include <QLineEdit>
#include <QPointer>
#include <QPushButton>
#include <QStringList>

namespace vf::feeds::ui {

QPushButton* boton(QWidget* parent, const char* name, const QString& caption)
{
    auto* b = new QPushButton(caption, parent);
    b->setObjectName(QString::fromLatin1(name));
    return b;
}

void filtroDecimal(QLineEdit* field)
{
    vf::ui::installKeyFilter(field, [](int key) {
        const int k = vf::ui::Solo_Numeros(key);
        return k == '.' && session().separadorDecimal == QLatin1Char(',') ? int(',') : k;
    });
}

grid::PrintOptions opcionesImpresion(const QString& titulo)
{
    const SharedSettings& s = sharedSettings();
    grid::PrintOptions o;
    o.header = titulo;
    o.footer = { QStringLiteral("Velmor FeedLot - ") + today().toString(QStringLiteral("dd/MM/yyyy")),
        QStringList {
            s.Empresa_Denominacion.toString(), s.Empresa_Direccion.toString(), s.Empresa_Telefono, s.Empresa_Mail }
            .join(QStringLiteral(" - ")) };
    return o;
}

void mostrarEspera(vf::ui::WaitingPanel& panel, int maximo)
{
    panel.setMaximum(maximo);
    panel.setValue(0);
    panel.showOver();
    panel.repaint();
}

std::function<void()> pasoSinEventos(vf::ui::WaitingPanel* panel)
{
    return [p = QPointer<vf::ui::WaitingPanel>(panel)] {
        if (p) {
            p->setValue(p->value() + 1);
            p->repaint();
        }
    };
}

} // namespace vf::feeds::ui
