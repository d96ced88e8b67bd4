#pragma once

#include "core/format/TypedNumber.h"

#include <QString>

#include <functional>
#include <optional>

class QDateEdit;
class QDateTimeEdit;
class QLineEdit;
class QTimeEdit;
class QWidget;

// Small helpers that nearly every screen uses: entry fields and their key filters,
// clearing and unlocking the text fields of a window, keeping a window on top and
// opening a document with the desktop's program.
namespace vf::ui {

// Key filters: the key code to keep, or 0 to drop the key.
// Digits, "-", "/", ",", ".", Enter (13) and Backspace (8); anything else shows
// "Solo Puede Ingresar Numeros" and is dropped.
int Solo_Numeros(int keyAscii);
// The Spanish letters with ñ and Ñ, the comma, Enter, Backspace and the blank;
// anything else is dropped silently.
int Solo_Letras(int keyAscii);

using KeyFilter = std::function<int(int keyAscii)>;
// Runs the filter on every character typed into the field (Enter and Backspace
// included); navigation keys and shortcuts pass untouched. A result of 0 drops the
// key; another code replaces the typed character. The editor of an editable combo box is
// filtered with its box, which takes the keys typed into it.
void installKeyFilter(QWidget* field, KeyFilter filter);
void installSoloNumeros(QWidget* field);
void installSoloLetras(QWidget* field);
// The numeric filter's message, "Solo Puede Ingresar Numeros" (information icon, "IMPORTANTE"): a
// number field or cell given a text that reads as no number shows it and keeps its value.
void showSoloNumeros();
// An input box asking for a number: none when cancelled, left empty or answered with no
// number (then after showSoloNumeros).
std::optional<double> askNumber(const QString& prompt, const QString& title, fmt::NumberKind kind);
// A field for numbers of the kind: Solo_Numeros, the text at the right and, with a pattern,
// the number shown in it (Format) when the field is left. A text that reads as no number is
// refused when the field is left (showSoloNumeros) and the text it had on entry comes back.
// Its number is read by typedNumber.
void installNumberEntry(QLineEdit* field, fmt::NumberKind kind, const QString& pattern = {});
QLineEdit* numberEdit(const QString& name, QWidget* parent, fmt::NumberKind kind, const QString& pattern = {});
// The number typed into a field, read by the field's kind (decimal unless installNumberEntry
// gave another) with fmt::readTypedNumber: both separators, "." as thousands in whole numbers
// and amounts, the keypad's "." in other decimal fields. None when the text is not such a number.
std::optional<double> typedNumber(const QLineEdit* field);
// Whether installNumberEntry made the field a number field.
bool isNumberField(const QLineEdit* field);

// Entry fields found by their object name; a date shows dd/MM/yyyy with a calendar to pick from
// and takes a date typed as typed (DateTyping.h): dd/MM/yyyy, d/M/yy or the digits alone.
QLineEdit* lineEdit(const QString& name, QWidget* parent);
QDateEdit* dateEdit(const QString& name, QWidget* parent);
// A date with its time in the display format ("dd/MM/yy HH:mm"), typed the same way.
QDateTimeEdit* dateTimeEdit(const QString& name, QWidget* parent, const QString& format);
// A time of day shown HH:mm, typed the same way ("09:30", "9:30", "0930"); the arrows step it.
QTimeEdit* timeEdit(const QString& name, QWidget* parent);

// Marks a line edit as the ribbon toolkit's flat edit box: Limpiar clears it,
// Limpiar_Textos and Desbloquear_Textos leave it.
void markFlatEdit(QLineEdit* edit);

// Empties every text box and flat edit box of the window, those inside frames too;
// the editors inside combo boxes, spin boxes and date pickers are left alone.
void Limpiar(QWidget* window);
// The same for plain text boxes only.
void Limpiar_Textos(QWidget* window);
// Makes every plain text box editable again.
void Desbloquear_Textos(QWidget* window);

// Keeps the window above the others, without showing a hidden one.
void Siempre_Visible(QWidget* window);

// Opens a document with the program the desktop associates with it; a missing file or a
// failure is reported through Error_Shell ("File not found", "No association for this file").
void Abrir_Documento(QWidget* owner, const QString& path, const QString& verb = QStringLiteral("Open"));
// The message of an open-document error code ("File not found", ...).
QString errorShellText(int code);
void Error_Shell(int code);

// Ending other programs by their window title has no meaning here: kept so callers
// read as before, and does nothing.
void Cerrar_Programa(const QString& title);

} // namespace vf::ui
