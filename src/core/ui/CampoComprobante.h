#pragma once

#include <QLineEdit>

namespace vf::ui {

// A voucher number field: its whole text selected on entry, keys other than Enter through
// Solo_Numeros, Enter with the caret in the point of sale of a masked "0000-00000000" field
// selecting the number part, and `dejado` when the focus goes to another control of the
// window (not to a message box or another window).
class CampoComprobante : public QLineEdit {
    Q_OBJECT
public:
    explicit CampoComprobante(const QString& name, QWidget* parent = nullptr);

    // The mask "0000-00000000" with "_" as the prompt (the field emptied), or no mask.
    void setMascaraComprobante(bool on);
    // The text as the field shows it, "_" for what is not typed.
    QString numero() const { return displayText(); }

signals:
    void dejado();

protected:
    void focusInEvent(QFocusEvent* e) override;
    void focusOutEvent(QFocusEvent* e) override;
    void keyPressEvent(QKeyEvent* e) override;
};

} // namespace vf::ui
