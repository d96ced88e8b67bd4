/*
 * Recolours the widgets below a window by changing their palettes. Aplicar_Colores reads the saved
 * code and hands it to aplicarColores, which picks one text and one background colour and walks
 * the same list of children once per kind of widget.
 */
#include "core/ui/ColorScheme.h"

#include "core/settings/Seteos.h"

#include <QApplication>
#include <QCheckBox>
#include <QFrame>
#include <QGroupBox>
#include <QLabel>
#include <QRadioButton>

namespace vf::ui {

namespace {

void setForeground(QWidget* w, const QColor& c)
{
    QPalette p = w->palette();
    p.setColor(QPalette::WindowText, c);
    p.setColor(QPalette::Text, c);
    p.setColor(QPalette::ButtonText, c);
    w->setPalette(p);
}

// Without the automatic fill, a widget such as a label would not paint its Window colour and would
// show its parent's.
void setBackground(QWidget* w, const QColor& c)
{
    QPalette p = w->palette();
    p.setColor(QPalette::Window, c);
    w->setPalette(p);
    w->setAutoFillBackground(true);
}

bool isPictureBox(const QLabel* l)
{
    return !l->pixmap().isNull();
}

// A plain frame: exactly QFrame, not one of the many widgets built on it.
bool isPlainFrame(const QWidget* w)
{
    // Labels derive from QFrame too, so a qobject_cast would take them in here.
    return w->metaObject() == &QFrame::staticMetaObject;
}

} // namespace

void aplicarColores(QWidget* window, int codigoColor)
{
    if (!window)
        return;
    const bool dark = codigoColor == settings::kColorOscuro;
    const QColor fore = dark ? QColor(Qt::white) : QColor(Qt::black);
    // The light background comes from the application's palette, not the window's, so a window
    // painted dark before returns to the normal button face.
    const QColor back = dark ? QColor(0x80, 0x80, 0x80) : QApplication::palette().color(QPalette::Button);
    const QList<QWidget*> all = window->findChildren<QWidget*>();

    for (QWidget* w : all)
        if (auto* l = qobject_cast<QLabel*>(w); l && !isPictureBox(l))
            setForeground(l, fore);
    for (QWidget* w : all)
        if (qobject_cast<QGroupBox*>(w)) {
            setForeground(w, fore);
            setBackground(w, back);
        }
    for (QWidget* w : all)
        if (qobject_cast<QRadioButton*>(w)) {
            setForeground(w, fore);
            setBackground(w, back);
        }
    for (QWidget* w : all)
        if (qobject_cast<QCheckBox*>(w)) {
            setForeground(w, fore);
            setBackground(w, back);
        }
    // Labels with a picture get only a background; those without one got only a text colour above.
    for (QWidget* w : all)
        if (auto* l = qobject_cast<QLabel*>(w); l && isPictureBox(l))
            setBackground(l, back);
    for (QWidget* w : all)
        if (isPlainFrame(w))
            setBackground(w, back);
}

void Aplicar_Colores(QWidget* window)
{
    // With no code to read, 1 gives the light scheme.
    aplicarColores(window, settings::leerCodigoColor().value_or(1));
}

} // namespace vf::ui
