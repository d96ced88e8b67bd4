#pragma once

#include "core/services/ComboList.h"

#include <QStringList>
#include <QStyledItemDelegate>

class QComboBox;
class QHBoxLayout;
class QPushButton;

// Small pieces the lookup editors and the re-categorisation share.
namespace vf::pens::ui {

// A drop-down list of fixed entries as a cell's editor (object name "celda").
class ChoiceListDelegate : public QStyledItemDelegate {
public:
    using QStyledItemDelegate::QStyledItemDelegate;
    QStringList choices;
    QWidget* createEditor(QWidget* parent, const QStyleOptionViewItem&, const QModelIndex& index) const override;
    void setEditorData(QWidget* editor, const QModelIndex& index) const override;
    void setModelData(QWidget* editor, QAbstractItemModel* model, const QModelIndex& index) const override;

protected:
    virtual bool editable(const QModelIndex&) const { return true; }
};

// Fills a combo box with `list`: no choice and "Seleccione..." shown (as edit text when the
// box is editable), or only the list's empty text when it has no entries.
void fillCombo(QComboBox* box, const ComboList& list);

QPushButton* dialogButton(const QString& name, const QString& caption, QWidget* parent);

// "Grabar" (cmdgrabar) and "Cancelar" (cmdcancelar) at the foot of a dialog.
QHBoxLayout* grabarCancelar(QWidget* parent, QPushButton*& grabar, QPushButton*& cancelar);

} // namespace vf::pens::ui
