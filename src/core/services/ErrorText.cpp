/*
 * Turns a caught exception into an ErrorInfo, then words, titles and shows it as a message. infoOf
 * classifies the exception and, for a broken database constraint, asks constraintText for a
 * Spanish sentence built from the engine's text, the statement and its bound values. The report
 * functions build a text and a title from that ErrorInfo and pass them to show, which calls msgBox
 * and then afterShown. A description marked ownMessage takes the place of the whole wording and
 * drops the caller's title. The damage handler is shared state, so it must be installed before a
 * damage error is shown for anything to follow the message.
 */
#include "core/services/ErrorText.h"

#include "core/cloud/CloudError.h"
#include "core/db/DbError.h"
#include "core/format/VbFormat.h"
#include "core/services/Services.h"

#include <QRegularExpression>

#include <new>

namespace vf {

// The base class is initialised before the members, so the description is read by toStdString
// before it is moved into m_description.
AppError::AppError(int number, QString description)
    : std::runtime_error(description.toStdString())
    , m_number(number)
    , m_description(std::move(description))
{ }

// infoOf has no case for this type and would number it 51 with this text, so a caller that wants
// silence must test for it first, as Outcome::failed does.
Cancelled::Cancelled()
    : std::runtime_error("Cancelado por el usuario")
{ }

namespace errors {

ErrorInfo infoOf(const std::exception& e)
{
    // The tests run from the program's own error types to the standard ones, and what matches none
    // of them ends as 51.
    if (const auto* db = dynamic_cast<const db::DbError*>(&e)) {
        // Only a constraint error tries for a text of its own; an empty answer falls through to
        // the engine's number and description.
        const QString own = db->category() == db::ErrorCategory::Constraint
            ? constraintText(db->description(), db->sql(), db->values())
            : QString();
        if (!own.isEmpty())
            return { db->number(), own, true };
        // An archived copy or a replaced file: the text says what happened and what to do.
        const bool told
            = db->category() == db::ErrorCategory::ReadOnly || db->category() == db::ErrorCategory::Replaced;
        // The third value becomes ownMessage and the fourth damaged, so a damaged file keeps the
        // numbered wording and also sets off afterShown.
        return { db->number(), db->description(), told, db->category() == db::ErrorCategory::Damaged };
    }
    if (const auto* app = dynamic_cast<const AppError*>(&e))
        return { app->number(), app->description() };
    if (const auto* cloud = dynamic_cast<const cloud::CloudError*>(&e))
        return { cloud->number(), cloud->description() };
    // Decoding as UTF-8 matches the encoding toStdString uses, so accents in a text made from a
    // QString survive.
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

// The bracket stays open on purpose: each caller continues with a text that begins with the
// closing one, as in "Error 13 (texto" + ") en procedimiento P".
QString head(const ErrorInfo& e)
{
    return QStringLiteral("Error ") + QString::number(e.number) + QStringLiteral(" (") + e.description;
}

QString unquoted(QString name)
{
    // Strips white space, double quotes, backticks and square brackets anywhere in the name, so
    // [Id] and "Id" both compare as Id. The expression is static, so it is built once.
    static const QRegularExpression quotes(QStringLiteral(R"([\s"`\[\]])"));
    return name.remove(quotes);
}

// The value bound to a column of the statement: by its place in an INSERT's column list, or
// by the "column = ?" that sets or picks it. Empty when the statement does not tell.
QString valueOf(const QString& column, const QString& sql, const QVariantList& values)
{
    // Group 1 is the column list and group 2 the list after VALUES; the loop below pairs them by
    // position. For INSERT INTO t (id, nombre) VALUES (?, ?) bound to 5 and Ana, the column nombre
    // is at index 1 and gives Ana.
    static const QRegularExpression insert(
        QStringLiteral(R"(^\s*INSERT\s+INTO\s+\S+\s*\(([^)]*)\)\s*VALUES\s*\(([^)]*)\))"),
        QRegularExpression::CaseInsensitiveOption);
    // An index outside the bound values gives an empty string, which the caller takes as "value
    // not known".
    const auto text
        = [&values](qsizetype i) { return i >= 0 && i < values.size() ? fmt::CStr(values.at(i)) : QString(); };
    if (const auto m = insert.match(sql); m.hasMatch()) {
        const QStringList cols = m.captured(1).split(QLatin1Char(','));
        const QStringList marks = m.captured(2).split(QLatin1Char(','));
        for (qsizetype i = 0; i < cols.size() && i < marks.size(); ++i) {
            // A mark other than ? is a literal in the statement and is returned as written.
            if (unquoted(cols[i]).compare(column, Qt::CaseInsensitive) == 0)
                return marks[i].trimmed() == QLatin1String("?") ? text(i) : marks[i].trimmed();
        }
        // An INSERT that does not list the column ends here, without trying the "column = ?"
        // search.
        return {};
    }
    // The character required before the name keeps a column id from matching inside grid = ?. The
    // name is escaped because it becomes part of the pattern.
    const QRegularExpression set(
        QStringLiteral(R"([\s,("`\[]%1["`\]]?\s*=\s*\?)").arg(QRegularExpression::escape(column)),
        QRegularExpression::CaseInsensitiveOption);
    const auto m = set.match(sql);
    // The placeholders up to the end of the match give the index. In UPDATE t SET a = ?, id = ?
    // the match for id ends at the second one, so the index is 2 - 1 = 1.
    return m.hasMatch() ? text(sql.left(m.capturedEnd()).count(QLatin1Char('?')) - 1) : QString();
}

} // namespace

// Splits the engine's text into the kind of constraint and the columns it names. For "UNIQUE
// constraint failed: lotes.id" and INSERT INTO lotes (id) VALUES (?) bound to 5, the kind is the
// part before the colon, the field id, the table lotes and the value 5, which gives: Ya existe un
// registro de lotes con el valor "5" en el campo "id".
QString constraintText(const QString& engineText, const QString& sql, const QVariantList& values)
{
    // Without a colon the whole text is the kind and the lists stay empty.
    const qsizetype colon = engineText.indexOf(QLatin1Char(':'));
    const QString kind = (colon < 0 ? engineText : engineText.left(colon)).trimmed();
    QStringList fields, tables, shown;
    if (colon >= 0) {
        for (const QString& part : engineText.mid(colon + 1).split(QLatin1Char(','), Qt::SkipEmptyParts)) {
            const QString name = part.trimmed();
            // The last dot splits table from field, so a prefixed table name stays whole. Without
            // a dot the position is -1, and mid(0) below keeps the full name as the field.
            const qsizetype dot = name.lastIndexOf(QLatin1Char('.'));
            fields << name.mid(dot + 1);
            // A key over several columns names its table once for each, but the message should
            // tell it only once.
            if (dot > 0 && !tables.contains(name.left(dot)))
                tables << name.left(dot);
            const QString v = valueOf(name.mid(dot + 1), sql, values);
            // Values that could not be found are left out, so a compound key may show fewer values
            // than fields.
            if (!v.isEmpty())
                shown << v;
        }
    }
    const QString field = fields.join(QStringLiteral(", "));
    const QString table = tables.isEmpty() ? QString() : QStringLiteral(" de ") + tables.join(QStringLiteral(", "));
    if (kind.startsWith(QLatin1String("UNIQUE"), Qt::CaseInsensitive)
        || kind.startsWith(QLatin1String("PRIMARY KEY"), Qt::CaseInsensitive)) {
        const QString value
            = shown.isEmpty() ? QString() : QStringLiteral(" \"") + shown.join(QStringLiteral(", ")) + QLatin1Char('"');
        // The three-argument arg fills all the places in one pass, so a stored value that contains
        // "%3" is not itself replaced.
        return QStringLiteral(
            "Ya existe un registro%1 con el valor%2 en el campo \"%3\": ese valor no puede repetirse.")
            .arg(table, value, field);
    }
    if (kind.startsWith(QLatin1String("NOT NULL"), Qt::CaseInsensitive))
        return QStringLiteral("El campo \"%1\"%2 no puede quedar vacío.").arg(field, table);
    if (kind.startsWith(QLatin1String("FOREIGN KEY"), Qt::CaseInsensitive))
        return QStringLiteral("El registro está relacionado con datos de otra tabla: no se puede guardar ni eliminar "
                              "de esta manera.");
    // A rule names its expression or, in older engines, its table.
    if (kind.startsWith(QLatin1String("CHECK"), Qt::CaseInsensitive))
        return QStringLiteral("Un valor no cumple una regla de la base de datos (%1).").arg(field);
    return {}; // a trigger's own text, say: the usual error message tells it
}

MsgIcon iconOf(const ErrorInfo& e, MsgIcon usual)
{
    return e.ownMessage ? MsgIcon::Exclamation : usual;
}

QString enFormulario(const ErrorInfo& e, const QString& procedure, const QString& window)
{
    if (e.ownMessage)
        return e.description;
    return head(e) + QStringLiteral(") en procedimiento ") + procedure + QStringLiteral(" de Formulario ") + window;
}

QString enModulo(const ErrorInfo& e, const QString& procedure, const QString& module)
{
    if (e.ownMessage)
        return e.description;
    return head(e) + QStringLiteral(") en procedimiento ") + procedure + QStringLiteral(" de Módulo ") + module;
}

QString enVentana(const ErrorInfo& e, const QString& procedure, const QString& window)
{
    if (e.ownMessage)
        return e.description;
    return head(e) + QStringLiteral(") en procedimiento ") + procedure + QStringLiteral(" de ") + window;
}

QString inProcedure(const ErrorInfo& e, const QString& procedure, const QString& window)
{
    if (e.ownMessage)
        return e.description;
    return head(e) + QStringLiteral(") in procedure ") + procedure + QStringLiteral(" of Formulario ") + window;
}

QString numero(const ErrorInfo& e)
{
    if (e.ownMessage)
        return e.description;
    return QStringLiteral("Numero: ") + QString::number(e.number) + QStringLiteral(", Descripción: ") + e.description;
}

// The leading space lets the result be appended straight to a description, as descripcionEn does.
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
    if (e.ownMessage)
        return e.description;
    return e.description + enProcedimiento(procedure, window);
}

QString errorNumeroTexto(const ErrorInfo& e)
{
    if (e.ownMessage)
        return e.description;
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

// Does not call afterShown: a caller showing an error that may be a damaged database must call it
// afterwards, as showOutcome does.
void showCritical(const QString& text, const QString& title)
{
    msgBox(text, MsgIcon::Critical, MsgButtons::Ok, title);
}

namespace {

// An error's message: the system's own under the program's title with its icon, any other
// under the given title with the usual icon.
void show(const ErrorInfo& info, const QString& text, const QString& title, MsgIcon usual)
{
    msgBox(text, iconOf(info, usual), MsgButtons::Ok, info.ownMessage ? QString() : title);
    // Comes after msgBox so that the restore offer follows the message that explains it.
    afterShown(info);
}

// A function-local static is built on first use, so a handler can be installed even while other
// static objects are still being initialised. The reference returned lets setDamageHandler replace
// it in place.
std::function<void(const ErrorInfo&)>& damageHandler()
{
    static std::function<void(const ErrorInfo&)> h;
    return h;
}

} // namespace

void setDamageHandler(std::function<void(const ErrorInfo&)> handler)
{
    damageHandler() = std::move(handler);
}

void afterShown(const ErrorInfo& e)
{
    static bool running = false;
    // A damage error shown from inside the handler comes back here with running set and returns,
    // which stops the offer from nesting.
    if (!e.damaged || running || !damageHandler())
        return;
    running = true;
    // Without the copy, a handler that installs another would destroy the callable that is still
    // running.
    const auto handler = damageHandler(); // it may install another
    handler(e);
    running = false;
}

void report(const std::exception& e, const QString& procedure, const QString& window)
{
    report(infoOf(e), procedure, window);
}

void report(const ErrorInfo& e, const QString& procedure, const QString& window)
{
    show(e, enFormulario(e, procedure, window), titleErrorEn(procedure), MsgIcon::Critical);
}

void reportModule(const std::exception& e, const QString& procedure, const QString& module)
{
    // Converted once because the same ErrorInfo supplies the text and then decides the icon, title
    // and follow-up in show.
    const ErrorInfo info = infoOf(e);
    show(info, enModulo(info, procedure, module), titleErrorEn(procedure), MsgIcon::Critical);
}

void reportInProcedure(const std::exception& e, const QString& procedure, const QString& window)
{
    reportInProcedure(infoOf(e), procedure, window);
}

void reportInProcedure(const ErrorInfo& e, const QString& procedure, const QString& window)
{
    // MsgIcon::None is only the usual icon; a message of the system's own still gets the warning
    // icon through iconOf.
    show(e, inProcedure(e, procedure, window), QString(), MsgIcon::None);
}

void reportVentana(const ErrorInfo& e, const QString& procedure, const QString& window)
{
    show(e, enVentana(e, procedure, window), titleErrorEn(procedure), MsgIcon::Critical);
}

void reportNumero(const std::exception& e, const QString& title)
{
    reportNumero(infoOf(e), title);
}

void reportNumero(const ErrorInfo& e, const QString& title)
{
    show(e, numero(e), title, MsgIcon::Critical);
}

void reportDescripcion(const std::exception& e, const QString& procedure, const QString& window)
{
    const ErrorInfo info = infoOf(e);
    // The numbered title is dropped by show when the description is the system's own message.
    show(info, descripcionEn(info, procedure, window), titleError(info.number), MsgIcon::Critical);
}

} // namespace errors
} // namespace vf
