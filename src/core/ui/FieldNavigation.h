#pragma once

#include <functional>

class QLineEdit;
class QWidget;

// How entry fields hand the focus on and tidy what was typed.
namespace vf::ui {

// Runs the action when Enter is pressed in the field; the key goes no further.
void onEnter(QWidget* field, std::function<void()> action);
// Enter moves the focus to `next`, only when that field is enabled (and shown).
void enterMovesFocus(QWidget* field, QWidget* next);
// Gives the focus to the field when it can take it; false when it is disabled or hidden.
bool focusIfEnabled(QWidget* field);
// The field's text turns into proper case when it loses the focus.
void properCaseOnLeave(QLineEdit* field);

} // namespace vf::ui
