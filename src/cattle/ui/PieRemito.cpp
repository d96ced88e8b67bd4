/*
 * Builds the bottom row of a note window, with its waiting bar and three buttons, and shows the
 * bar while a guard object lives. Only "Salir" is connected here; the window that receives the
 * returned struct connects the other two buttons.
 */
#include "cattle/ui/PieRemito.h"

#include "core/ui/DialogButton.h"

#include <QBoxLayout>
#include <QDialog>
#include <QProgressBar>
#include <QPushButton>

namespace vf::cattle::ui {

PieRemito pieRemito(QDialog* window, QBoxLayout* layout)
{
    PieRemito p;
    auto* foot = new QHBoxLayout;
    p.Bar = new QProgressBar(window);
    p.Bar->setObjectName(QStringLiteral("Bar"));
    p.Bar->setRange(0, 1);
    p.Bar->setFormat(QStringLiteral("Espere..."));
    p.Bar->setTextVisible(true);
    p.Bar->hide();
    foot->addWidget(p.Bar, 1);
    foot->addStretch(1);
    p.cmdgrabar = vf::ui::dialogButton(QStringLiteral("cmdgrabar"), QStringLiteral("Grabar"), window);
    p.cmdcancelar = vf::ui::dialogButton(QStringLiteral("cmdcancelar"), QStringLiteral("Cancelar"), window);
    p.cmdsalir = vf::ui::dialogButton(QStringLiteral("cmdsalir"), QStringLiteral("Salir"), window);
    foot->addWidget(p.cmdgrabar);
    foot->addWidget(p.cmdcancelar);
    foot->addWidget(p.cmdsalir);
    layout->addLayout(foot);
    // Leaving asks first when something typed is not stored (the window's guard).
    QObject::connect(p.cmdsalir, &QPushButton::clicked, window, &QWidget::close);
    return p;
}

BarraEspera::BarraEspera(QProgressBar* bar)
    : m_bar(bar)
{
    // A bar that has had no value yet sits below its minimum and draws no text, so 0 is set for
    // "Espere..." to appear.
    m_bar->setValue(0);
    m_bar->show();
    // Painted at once, because work that blocks this thread would keep the event loop from drawing
    // the bar.
    m_bar->repaint();
}

BarraEspera::~BarraEspera()
{
    m_bar->hide();
}

} // namespace vf::cattle::ui
