#pragma once

#include "core/services/ErrorText.h"
#include "core/services/Services.h"

#include <QString>
#include <QtGlobal>

#include <optional>
#include <utility>

namespace vf {

// How an operation that can be refused or fail went: ok; refused, with the message the user
// is told; or failed, with the error. Operations return it and show nothing; the screen shows
// it with showOutcome.
class Outcome {
public:
    enum class Kind { Ok, Refused, Failed };

    Outcome() = default; // ok
    static Outcome ok() { return {}; }
    // An empty title: the screen's own (ErrorPlace::title), else the program's.
    static Outcome refused(QString text, MsgIcon icon = MsgIcon::Exclamation, QString title = {});
    // Stopped on the user's request (a progress that answered stop): a refusal without a message.
    static Outcome cancelled();
    static Outcome failed(errors::ErrorInfo error);
    static Outcome failed(const std::exception& e); // errors::infoOf(e); cancelled() for a vf::Cancelled

    Kind kind() const { return m_kind; }
    bool isOk() const { return m_kind == Kind::Ok; }
    bool isRefused() const { return m_kind == Kind::Refused; }
    bool isCancelled() const { return isRefused() && m_text.isEmpty(); }
    bool isFailed() const { return m_kind == Kind::Failed; }
    explicit operator bool() const { return isOk(); }

    // Refused: the message as shown.
    const QString& text() const { return m_text; }
    const QString& title() const { return m_title; }
    MsgIcon icon() const { return m_icon; }
    // Failed: the error's number and description.
    const errors::ErrorInfo& error() const { return m_error; }

private:
    Kind m_kind = Kind::Ok;
    QString m_text;
    QString m_title;
    MsgIcon m_icon = MsgIcon::None;
    errors::ErrorInfo m_error;
};

// An outcome with a value when it is ok. value() on a refusal or a failure throws
// std::bad_optional_access.
template <typename T> class Result {
public:
    Result(T value)
        : m_value(std::move(value))
    { }
    // A refusal or a failure (an ok outcome comes with its value).
    Result(Outcome outcome)
        : m_outcome(std::move(outcome))
    {
        Q_ASSERT(!m_outcome.isOk());
    }

    const Outcome& outcome() const { return m_outcome; }
    bool isOk() const { return m_outcome.isOk(); }
    bool isRefused() const { return m_outcome.isRefused(); }
    bool isFailed() const { return m_outcome.isFailed(); }
    explicit operator bool() const { return isOk(); }

    const T& value() const& { return m_value.value(); }
    T& value() & { return m_value.value(); }
    T&& value() && { return std::move(m_value.value()); }
    const T* operator->() const { return &m_value.value(); }
    T* operator->() { return &m_value.value(); }

private:
    Outcome m_outcome;
    std::optional<T> m_value;
};

// How a screen words a failure: the procedure and window its message names. Most screens use
// the house text; a few procedures keep an older wording.
enum class ErrorWording {
    Formulario, // "Error n (d) en procedimiento P de Formulario W", critical, titled "Error en P "
    InProcedure, // "Error n (d) in procedure P of Formulario W", no icon, the program's title
    Numero, // "Numero: n, Descripción: d", critical, under ErrorPlace::title
    Descripcion, // "d en Procedimiento P de Formulario W", critical, titled "Error n"
    ErrorEn, // "Error d en procedimiento P", critical, titled " Error n"
};

struct ErrorPlace {
    ErrorPlace(QString procedure, QString window, ErrorWording wording = ErrorWording::Formulario, QString title = {})
        : procedure(std::move(procedure))
        , window(std::move(window))
        , wording(wording)
        , title(std::move(title))
    { }

    QString procedure;
    QString window;
    ErrorWording wording;
    // The title of a refusal that brings none, and of the Numero wording.
    QString title;
};

// Shows an outcome the house way through the message service: a refusal its text, title and
// icon (a cancelled one nothing); a failure its error worded as `where` says. Ok shows nothing.
// Returns whether the outcome was ok.
bool showOutcome(const Outcome& o, const ErrorPlace& where);

} // namespace vf
