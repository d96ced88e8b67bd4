/*
 * Builds the results that operations return and turns them into messages for the user. The
 * factories fill only the fields their kind needs, and showOutcome later picks the message from
 * the kind and the screen's ErrorPlace. Every failure path there ends in errors::afterShown,
 * directly or through a report function.
 */
#include "core/services/Outcome.h"

namespace vf {

Outcome Outcome::refused(QString text, MsgIcon icon, QString title)
{
    Outcome o;
    o.m_kind = Kind::Refused;
    o.m_text = std::move(text);
    o.m_title = std::move(title);
    o.m_icon = icon;
    return o;
}

Outcome Outcome::cancelled()
{
    // The empty text is what marks a cancellation, so a refusal built with no text is also silent.
    return refused({}, MsgIcon::None);
}

Outcome Outcome::failed(errors::ErrorInfo error)
{
    Outcome o;
    o.m_kind = Kind::Failed;
    o.m_error = std::move(error);
    return o;
}

Outcome Outcome::failed(const std::exception& e)
{
    // Must come before infoOf, which would make an ordinary error of it.
    if (dynamic_cast<const Cancelled*>(&e))
        return cancelled();
    return failed(errors::infoOf(e));
}

bool showOutcome(const Outcome& o, const ErrorPlace& where)
{
    switch (o.kind()) {
    case Outcome::Kind::Ok:
        return true;
    case Outcome::Kind::Refused:
        if (!o.isCancelled())
            msgBox(o.text(), o.icon(), MsgButtons::Ok, o.title().isEmpty() ? where.title : o.title());
        return false;
    case Outcome::Kind::Failed:
        // The system's own message is told alone in every wording (the other wordings' texts give
        // it so themselves).
        if (o.error().ownMessage
            && (where.wording == ErrorWording::Descripcion || where.wording == ErrorWording::ErrorEn)) {
            msgBox(o.error().description, errors::iconOf(o.error(), MsgIcon::Critical), MsgButtons::Ok, QString());
            errors::afterShown(o.error());
            return false;
        }
        switch (where.wording) {
        case ErrorWording::Formulario:
            errors::report(o.error(), where.procedure, where.window);
            break;
        case ErrorWording::InProcedure:
            errors::reportInProcedure(o.error(), where.procedure, where.window);
            break;
        case ErrorWording::Numero:
            errors::reportNumero(o.error(), where.title);
            break;
        case ErrorWording::Descripcion:
            errors::showCritical(
                errors::descripcionEn(o.error(), where.procedure, where.window), errors::titleError(o.error().number));
            // showCritical stops at the message, so the damage follow-up is called here; the
            // report functions above include it.
            errors::afterShown(o.error());
            break;
        case ErrorWording::ErrorEn:
            errors::showCritical(QStringLiteral("Error ") + o.error().description + QStringLiteral(" en procedimiento ")
                    + where.procedure,
                errors::titleSpacedError(o.error().number));
            errors::afterShown(o.error());
            break;
        }
        return false;
    }
    return false;
}

} // namespace vf
