/*
 * Builds a framed list panel as a child of the window it covers and keeps it hidden until
 * mostrar() is called. Each showing places the panel first and then raises it. While it is
 * visible, an event filter on the window sends resizes back to colocar(), so the placement is
 * computed in one place.
 */
#include "admin/ui/PanelLista.h"

#include "core/ui/DialogButton.h"
#include "core/ui/ListView.h"

#include <QEvent>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>

namespace vf::admin::ui {

PanelLista::PanelLista(const QString& caption, QWidget* window)
    : QFrame(window)
{
    setObjectName(QStringLiteral("frtod"));
    setFrameShape(QFrame::StyledPanel);
    setFrameShadow(QFrame::Raised);
    setAutoFillBackground(true);
    auto* v = new QVBoxLayout(this);
    if (!caption.isEmpty()) {
        auto* l = new QLabel(caption, this);
        QFont f = l->font();
        f.setBold(true);
        l->setFont(f);
        v->addWidget(l);
    }
    m_lista = new vf::ui::ListView(this);
    m_lista->setObjectName(QStringLiteral("ListCli"));
    m_lista->setSelectionMode(QAbstractItemView::SingleSelection);
    v->addWidget(m_lista, 1);
    auto* pie = new QHBoxLayout;
    pie->addStretch();
    m_salir = vf::ui::dialogButton(QStringLiteral("CmdSAl"), QStringLiteral("Salir"), this);
    pie->addWidget(m_salir);
    v->addLayout(pie);
    connect(m_salir, &QPushButton::clicked, this, &QWidget::hide);
    // A child gets no event when its parent is resized, so the panel listens to the window itself.
    window->installEventFilter(this);
    // Hidden explicitly, so showing the window does not bring the panel up with it.
    hide();
}

void PanelLista::colocar()
{
    const QWidget* w = parentWidget();
    // Wide enough for the list's columns, within the window.
    const int columnas = m_lista->header()->length() + 2 * m_lista->frameWidth() + 24;
    // Half the window is the minimum and the width less 16 the maximum: at 1000 pixels with
    // columnas 600, the panel is 600 wide and starts at x = 392.
    const int ancho = std::min(w->width() - 16, std::max(w->width() / 2, columnas));
    setGeometry(w->width() - ancho - 8, 8, ancho, w->height() - 16);
}

void PanelLista::mostrar()
{
    colocar();
    show();
    raise();
    m_lista->setFocus();
}

bool PanelLista::eventFilter(QObject* o, QEvent* e)
{
    // Resizes while hidden can be skipped because mostrar() places the panel again.
    if (o == parentWidget() && e->type() == QEvent::Resize && isVisible())
        colocar();
    return QFrame::eventFilter(o, e);
}

} // namespace vf::admin::ui
