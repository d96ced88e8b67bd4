/*
 * Saves the pen form together with its feeding plan. validarRodeo checks the form and
 * preguntaGuardar supplies the confirmation text, both without touching the database;
 * Guardar_Rodeo then adds, updates or renumbers the pen. Pen and plan share one transaction, so a
 * refused plan also undoes the pen. Refusals and errors come back as a result with a message
 * instead of an exception, and empty trips are purged only after the commit.
 */
#include "pens/GuardarRodeo.h"

#include "feeding_plan/ViajesPlan.h"

#include "core/db/Connection.h"
#include "core/format/VbFormat.h"
#include "core/services/ErrorText.h"

namespace vf::pens {

namespace {

RodeoSaveResult refused(const QString& text)
{
    RodeoSaveResult r;
    r.status = RodeoSaveResult::Status::Refused;
    r.message = text;
    r.icon = MsgIcon::Exclamation;
    return r;
}

// Blank text counts as 0 and never reaches CLng.
qint64 entero(const QString& text)
{
    const QString t = text.trimmed();
    return t.isEmpty() ? 0 : fmt::CLng(t);
}

// Writes all the form's fields except the id, to the pen whose id is `where`. It does not report
// whether a row matched, so callers make sure the pen exists.
void escribirRodeo(db::Connection& c, const RodeoForm& f, const QString& where)
{
    const QVariantList values { f.cat, f.descripcion, f.produceLeche, f.codExporta, f.entregaLeche, entero(f.cabezas),
        entero(f.prioridad), f.act, f.corral, f.rfid };
    // The id goes last because the placeholders are filled in order and the where clause comes
    // after the ten columns.
    QVariantList params = values;
    params << where;
    c.execute(QStringLiteral("update rodeos set id_cat = ?, descripcion = ?, produce_leche = ?, cod_exporta = ?, "
                             "entrega_leche = ?, cabezas = ?, Prioridad = ?, actividad = ?, corral = ?, rfid = ? "
                             "where id = ?"),
        params);
}

void nuevoRodeo(db::Connection& c, const RodeoForm& f)
{
    // The key alone first: a number already in use fails here, before anything else.
    c.insertRow(QStringLiteral("rodeos"), { f.id.trimmed() });
    escribirRodeo(c, f, f.id.trimmed());
}

} // namespace

// Stops at the first problem and names the field concerned, so the user sees one message at a
// time. A default result means the form passed. Category 0 stands for none chosen.
RodeoCheck validarRodeo(const RodeoForm& f)
{
    using C = RodeoCheck::Campo;
    if (f.descripcion.trimmed().isEmpty())
        return { C::Nombre, QStringLiteral("El campo Descripcion no puede ser nulo") };
    if (f.id.trimmed().isEmpty())
        return { C::Id, QStringLiteral("El campo id Corral no puede ser nulo") };
    if (f.id.trimmed() == QLatin1String("0"))
        return { C::Id, QStringLiteral("El campo id Corral no puede ser cero") };
    if (f.cat == 0)
        return { C::Categoria, QStringLiteral("Seleccione una categoria") };
    return {};
}

Pregunta preguntaGuardar(ModoRodeo modo)
{
    if (modo == ModoRodeo::Agregar)
        return { QStringLiteral("Desea Agregar el Corral actual"), QStringLiteral("Agregar") };
    return { QStringLiteral("Desea modificar el Corral actual"), QStringLiteral("Modificar") };
}

// Returning a refusal from within the try block leaves the transaction uncommitted, so whatever
// was written before it is undone.
RodeoSaveResult Guardar_Rodeo(db::Connection& c, ModoRodeo modo, const QString& idActual, const RodeoForm& f,
    const std::vector<feeding_plan::ScenarioRow>& escenarios, std::vector<feeding_plan::DistributionLine>& lineas,
    const feeding_plan::RecipeList& recetas, const QDate& hoy)
{
    RodeoSaveResult result;
    const QString nuevoId = f.id.trimmed();
    try {
        db::Transaction t(c);
        if (modo == ModoRodeo::Agregar) {
            nuevoRodeo(c, f);
        } else if (nuevoId == idActual) {
            // An update of a missing pen would change no rows and raise no error, so its existence
            // is checked first.
            if (c.query(QStringLiteral("select id from rodeos where id = ?"), { idActual }).isEmpty())
                return refused(QStringLiteral("No se puede modificar el corral, no se a encontrado el Id"));
            escribirRodeo(c, f, idActual);
        } else {
            // Batch lines refer to the pen by its id and are not rewritten here; renumbering a pen
            // that has some would cut them off from it.
            if (tieneLotes(c, idActual))
                return refused(QStringLiteral(
                    "No puede modificar el id de este corral ya que tiene movimientos de hacienda asignados"));
            // Renumbering is a delete followed by a fresh insert. The old number's bunk readings
            // are removed and not copied over. If the new number is already taken, the insert
            // fails and the rollback brings the old pen back.
            c.execute(QStringLiteral("delete from rodeos where id = ?"), { idActual });
            c.execute(QStringLiteral("delete from lectura_comederos where id_cor = ?"), { idActual });
            nuevoRodeo(c, f);
            // The planned discharges follow the pen to its new number.
            c.execute(
                QStringLiteral("update viajes_descarga set id_corral = ? where id_corral = ?"), { nuevoId, idActual });
        }
        // Saved under the new id, after the pen row with that id has been written.
        const feeding_plan::PlanResult plan = feeding_plan::Guardar_Plan(c, nuevoId, escenarios, lineas, recetas, hoy);
        if (plan.status != feeding_plan::PlanResult::Status::Ok)
            return refused(plan.message);
        t.commit();
        // Filled in only after the commit, so a refused or failed save does not report a stored
        // id.
        result.storedId = nuevoId;
        result.omitidas = plan.omitidas;
    } catch (const std::exception& e) {
        // The transaction object has already been destroyed when this handler runs, so the error
        // is described after the rollback.
        const errors::ErrorInfo info = errors::infoOf(e);
        result.status = RodeoSaveResult::Status::Failed;
        result.message = errors::inProcedure(info, QStringLiteral("CmdGrabar_Click"), QStringLiteral("Frmrodeos"));
        result.icon = errors::iconOf(info, MsgIcon::None);
        return result;
    }
    // Kept apart from the save: a failure here adds a message but leaves the status and storedId
    // as they are, because the pen is already committed.
    try {
        feeding_plan::purgarViajesVacios(c);
    } catch (const std::exception& e) {
        // The pen stands; the next save purges again.
        result.message
            = errors::inProcedure(errors::infoOf(e), QStringLiteral("CmdGrabar_Click"), QStringLiteral("Frmrodeos"));
    }
    return result;
}

} // namespace vf::pens
