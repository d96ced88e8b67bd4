/*
 * Builds the small pieces the feed screens share: buttons, a decimal key filter, print options,
 * the waiting panel and the side panel. The two side panel functions are a pair: showing stores on
 * the panel, as a dynamic property, how many pixels the window grew, and hiding takes that width
 * off again and resets it to 0.
 */
#include "feeds/ui/Controles.h"

#include "core/services/Services.h"
#include "core/services/Session.h"
#include "core/startup/SharedSettings.h"
#include "core/ui/EntryHelpers.h"
#include "core/ui/WaitingPanel.h"

#include <algorithm>

#include <QLayout>
#include <QLineEdit>
#include <QPushButton>
#include <QRect>
#include <QScreen>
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
    // The separator is read at each key press, so a change in the session reaches fields that
    // already have the filter.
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

namespace {
const char* const kAnchoAgregado = "vfAnchoAgregado";
}

void mostrarPanelLateral(QWidget* ventana, QWidget* panel)
{
    // Already shown: measuring again would widen the window a second time and overwrite the width
    // to give back.
    if (!panel->isHidden()) {
        panel->raise();
        return;
    }
    const int antes = ventana->width(); // showing the panel may already widen the window
    panel->show();
    panel->raise();
    if (ventana->isMaximized() || ventana->isFullScreen())
        return;
    // A window 900 wide with a panel of 300 asks for 1206; on a screen 1100 wide it gets 1100 and
    // stores 200. The lower bound keeps a window wider than the screen from shrinking.
    int ancho
        = antes + std::max({ panel->sizeHint().width(), panel->minimumSizeHint().width(), panel->minimumWidth() }) + 6;
    const QScreen* pantalla = ventana->screen();
    const QRect disponible = pantalla ? pantalla->availableGeometry() : QRect();
    if (disponible.isValid())
        ancho = std::max(antes, std::min(ancho, disponible.width()));
    if (QLayout* l = ventana->layout())
        l->activate();
    ventana->resize(std::max(ancho, ventana->width()), ventana->height());
    panel->setProperty(kAnchoAgregado, std::max(0, ventana->width() - antes));
    if (disponible.isValid() && ventana->isVisible()) {
        // The left edge is corrected last, so it wins when the frame is wider than the screen.
        QRect marco = ventana->frameGeometry();
        if (marco.right() > disponible.right())
            marco.moveRight(disponible.right());
        if (marco.left() < disponible.left())
            marco.moveLeft(disponible.left());
        ventana->move(marco.topLeft());
    }
}

void ocultarPanelLateral(QWidget* ventana, QWidget* panel)
{
    if (panel->isHidden())
        return;
    panel->hide();
    const int agregado = panel->property(kAnchoAgregado).toInt();
    panel->setProperty(kAnchoAgregado, 0);
    if (QLayout* l = ventana->layout())
        l->activate(); // the minimum width without the panel
    if (agregado > 0 && !ventana->isMaximized() && !ventana->isFullScreen())
        ventana->resize(std::max(ventana->minimumWidth(), ventana->width() - agregado), ventana->height());
}

} // namespace vf::feeds::ui
