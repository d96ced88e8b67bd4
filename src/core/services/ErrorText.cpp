#include "core/services/ErrorText.h"

#include "core/cloud/CloudError.h"
#include "core/db/DbError.h"
#include "core/services/Services.h"

#include <new>

namespace vf {

AppError::AppError(int number, QString description)
    : std::runtime_error(description.toStdString())
    , m_number(number)
    , m_description(std::move(description))
{ }

namespace errors {

ErrorInfo infoOf(const std::exception& e)
{
    if (const auto* db = dynamic_cast<const db::DbError*>(&e))
        return { db->number(), db->description() };
    if (const auto* app = dynamic_cast<const AppError*>(&e))
        return { app->number(), app->description() };
    if (const auto* cloud = dynamic_cast<const cloud::CloudError*>(&e))
        return { cloud->number(), cloud->description() };
    const QString what = QString::fromUtf8(e.what());
    if (dynamic_cast<const std::bad_alloc*>(&e))
        return { 7, QStringLiteral("Memoria insuficiente") };
    if (dynamic_cast<const std::out_of_range*>(&e))
        return { 9, what.isEmpty() ? QStringLiteral("Subíndice fuera del intervalo") : what };
    if (dynamic_cast<const std::overflow_error*>(&e))
        return { 6, what.isEmpty() ? QStringLiteral("Desbordamiento") : what };
    if (dynamic_cast<const std::invalid_argument*>(&e))
        return { 13, what.isEmpty() ? QStringLiteral("No coinciden los tipos") : what };
    return { 51, what.isEmpty() ? QStringLiteral("Error interno") : what };
}

namespace {

QString head(const ErrorInfo& e)
{
    return QStringLiteral("Error ") + QString::number(e.number) + QStringLiteral(" (") + e.description;
}

} // namespace

QString enFormulario(const ErrorInfo& e, const QString& procedure, const QString& window)
{
    return head(e) + QStringLiteral(") en procedimiento ") + procedure + QStringLiteral(" de Formulario ") + window;
}

QString enModulo(const ErrorInfo& e, const QString& procedure, const QString& module)
{
    return head(e) + QStringLiteral(") en procedimiento ") + procedure + QStringLiteral(" de Módulo ") + module;
}

QString enVentana(const ErrorInfo& e, const QString& procedure, const QString& window)
{
    return head(e) + QStringLiteral(") en procedimiento ") + procedure + QStringLiteral(" de ") + window;
}

QString inProcedure(const ErrorInfo& e, const QString& procedure, const QString& window)
{
    return head(e) + QStringLiteral(") in procedure ") + procedure + QStringLiteral(" of Formulario ") + window;
}

QString numero(const ErrorInfo& e)
{
    return QStringLiteral("Numero: ") + QString::number(e.number) + QStringLiteral(", Descripción: ") + e.description;
}

QString enProcedimiento(const QString& procedure, const QString& window)
{
    QString s = QStringLiteral(" en Procedimiento ") + procedure;
    if (!window.isEmpty())
        s += QStringLiteral(" de Formulario ") + window;
    return s;
}

QString enProcedimientoModulo(const QString& procedure, const QString& module)
{
    return QStringLiteral(" en Procedimiento ") + procedure + QStringLiteral(" de Módulo ") + module;
}

QString descripcionEn(const ErrorInfo& e, const QString& procedure, const QString& window)
{
    return e.description + enProcedimiento(procedure, window);
}

QString errorNumeroTexto(const ErrorInfo& e)
{
    return QStringLiteral("Error Numero ") + QString::number(e.number) + QStringLiteral(": ") + e.description;
}

QString titleErrorEn(const QString& procedure)
{
    return QStringLiteral("Error en ") + procedure + QLatin1Char(' ');
}

QString titleLogin(int number)
{
    return QStringLiteral("Error N º ") + QString::number(number);
}

QString titleError(int number)
{
    return QStringLiteral("Error ") + QString::number(number);
}

QString titleSpacedError(int number)
{
    return QStringLiteral(" Error ") + QString::number(number);
}

QString titleErrorNumero(int number)
{
    return QStringLiteral("Error Numero ") + QString::number(number);
}

QString titleWindowError(const QString& caption)
{
    return QStringLiteral(" error ") + caption + QLatin1Char(' ');
}

QString titleCaptionError(const QString& caption)
{
    return caption + QStringLiteral(" error  ");
}

QString titleErrorEnProcedimiento(const QString& procedure)
{
    return QStringLiteral(" Error en Procedimiento ") + procedure + QLatin1Char(' ');
}

void showCritical(const QString& text, const QString& title)
{
    msgBox(text, MsgIcon::Critical, MsgButtons::Ok, title);
}

void report(const std::exception& e, const QString& procedure, const QString& window)
{
    report(infoOf(e), procedure, window);
}

void report(const ErrorInfo& e, const QString& procedure, const QString& window)
{
    showCritical(enFormulario(e, procedure, window), titleErrorEn(procedure));
}

void reportModule(const std::exception& e, const QString& procedure, const QString& module)
{
    showCritical(enModulo(infoOf(e), procedure, module), titleErrorEn(procedure));
}

void reportInProcedure(const std::exception& e, const QString& procedure, const QString& window)
{
    reportInProcedure(infoOf(e), procedure, window);
}

void reportInProcedure(const ErrorInfo& e, const QString& procedure, const QString& window)
{
    msgBox(inProcedure(e, procedure, window), MsgIcon::None, MsgButtons::Ok, QString());
}

void reportNumero(const std::exception& e, const QString& title)
{
    reportNumero(infoOf(e), title);
}

void reportNumero(const ErrorInfo& e, const QString& title)
{
    showCritical(numero(e), title);
}

void reportDescripcion(const std::exception& e, const QString& procedure, const QString& window)
{
    const ErrorInfo info = infoOf(e);
    showCritical(descripcionEn(info, procedure, window), titleError(info.number));
}

} // namespace errors
} // namespace vf
