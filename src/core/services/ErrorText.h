#pragma once

#include "core/services/Services.h"

#include <QString>

#include <exception>
#include <functional>
#include <stdexcept>

namespace vf {

// A numbered error raised by the program itself, with the numbers the messages
// print (5 invalid call, 6 overflow, 9 subscript out of range, 11 division by zero,
// 13 type mismatch, ...).
class AppError : public std::runtime_error {
public:
    AppError(int number, QString description);
    int number() const { return m_number; }
    const QString& description() const { return m_description; }

private:
    int m_number;
    QString m_description;
};

// Work stopped on the user's request (a network exchange whose wait answered stop, a
// "Cancelar"): Outcome::failed(e) gives Outcome::cancelled() for it, which shows nothing.
class Cancelled : public std::runtime_error {
public:
    Cancelled();
};

namespace errors {

// The number and description an error message prints.
struct ErrorInfo {
    int number = 0;
    QString description;
    // The system's own message for the user (a broken key or a required field): every text
    // below gives it alone, without number or procedure, and it shows with the warning icon.
    bool ownMessage = false;
    // The database file is damaged (a page that does not read): after the message the program
    // offers to restore it from a backup (setDamageHandler).
    bool damaged = false;
};

// What follows the message of a damaged database: the main window offers the restore while it
// is open (an empty handler: nothing). Every report below and showOutcome call it.
void setDamageHandler(std::function<void(const ErrorInfo&)> handler);
// Runs the handler for a damaged database's error (once at a time: a damage the handler itself
// meets is only told).
void afterShown(const ErrorInfo& e);

// db::DbError, AppError and cloud::CloudError give their own; std::bad_alloc is 7, std::out_of_range 9,
// std::overflow_error 6, std::invalid_argument 13 (type mismatch); any other exception is 51 with its what() text.
// A database constraint error becomes the system's own message naming the field and the value
// (constraintText).
ErrorInfo infoOf(const std::exception& e);

// The message of a broken constraint, in Spanish: a repeated value ("Ya existe ... id ... 5"),
// a required field left empty, a related record, a rule. The field and the value come from the
// engine's text and the statement with its bound values. Empty for another engine text (a
// trigger's own).
QString constraintText(const QString& engineText, const QString& sql, const QVariantList& values);

// The icon an error's message shows: the warning icon for the system's own messages, else `usual`.
MsgIcon iconOf(const ErrorInfo& e, MsgIcon usual);

// ---- Texts ----
// "Error n (d) en procedimiento P de Formulario W"
QString enFormulario(const ErrorInfo& e, const QString& procedure, const QString& window);
// "Error n (d) en procedimiento P de Módulo M"
QString enModulo(const ErrorInfo& e, const QString& procedure, const QString& module);
// "Error n (d) en procedimiento P de W"
QString enVentana(const ErrorInfo& e, const QString& procedure, const QString& window);
// "Error n (d) in procedure P of Formulario W"
QString inProcedure(const ErrorInfo& e, const QString& procedure, const QString& window);
// "Numero: n, Descripción: d"
QString numero(const ErrorInfo& e);
// " en Procedimiento P", then " de Formulario W" when a window is given
QString enProcedimiento(const QString& procedure, const QString& window = {});
// " en Procedimiento P de Módulo M"
QString enProcedimientoModulo(const QString& procedure, const QString& module);
// d + " en Procedimiento P" [+ " de Formulario W"]
QString descripcionEn(const ErrorInfo& e, const QString& procedure, const QString& window = {});
// "Error Numero n: d"
QString errorNumeroTexto(const ErrorInfo& e);

// ---- Titles ----
QString titleErrorEn(const QString& procedure); // "Error en P "
QString titleLogin(int number); // "Error N º n"
QString titleError(int number); // "Error n"
QString titleSpacedError(int number); // " Error n"
QString titleErrorNumero(int number); // "Error Numero n"
QString titleWindowError(const QString& caption); // " error " + caption + " "
QString titleCaptionError(const QString& caption); // caption + " error " + " "
QString titleErrorEnProcedimiento(const QString& procedure); // " Error en Procedimiento P "

// ---- Shown through vf::msgBox ----
// The given text and title with the critical icon.
void showCritical(const QString& text, const QString& title);
// The standard message: enFormulario(...) titled "Error en P ", critical icon.
void report(const std::exception& e, const QString& procedure, const QString& window);
void report(const ErrorInfo& e, const QString& procedure, const QString& window);
// The module form: enModulo(...) titled "Error en P ", critical icon.
void reportModule(const std::exception& e, const QString& procedure, const QString& module);
// The English form: inProcedure(...) without icon, under the program's title.
void reportInProcedure(const std::exception& e, const QString& procedure, const QString& window);
void reportInProcedure(const ErrorInfo& e, const QString& procedure, const QString& window);
// The form without "Formulario": enVentana(...) titled "Error en P ", critical icon.
void reportVentana(const ErrorInfo& e, const QString& procedure, const QString& window);
// "Numero: n, Descripción: d" under the given title, critical icon.
void reportNumero(const std::exception& e, const QString& title);
void reportNumero(const ErrorInfo& e, const QString& title);
// d + " en Procedimiento P" [+ " de Formulario W"] titled "Error n", critical icon.
void reportDescripcion(const std::exception& e, const QString& procedure, const QString& window = {});

} // namespace errors
} // namespace vf
