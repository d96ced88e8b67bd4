/*
 * Replaces the users flagged `operario` with the operators a cloud service returns. The cloud rows
 * are read in full and the exchange closed before the local database is touched. The clash check,
 * the question and the backup follow, so whatever can refuse or cancel the import comes before the
 * first deletion. The connection is requested again after the backup, which closes and reopens it;
 * a reference kept from before must not be used.
 */
#include "admin/ImportarOperarios.h"

#include "core/cloud/ConsultaNube.h"
#include "core/db/Connection.h"
#include "core/schema/ColumnValues.h"
#include "core/services/ErrorText.h"
#include "core/services/Services.h"

#include <vector>

namespace vf::admin {

namespace {

// ODBC rows are read by column position and the others by column name, so in ODBC mode the result
// depends on the column order of the `select *`. The first unreadable id throws, and no partial
// list is returned.
std::vector<OperarioNube> leerOperarios(const std::vector<cloud::Fila_Nube>& filas, bool odbc)
{
    std::vector<OperarioNube> v;
    v.reserve(filas.size());
    for (size_t i = 0; i < filas.size(); ++i) {
        const cloud::Fila_Nube& f = filas[i];
        auto texto
            = [&](int pos, const char* clave) { return odbc ? f.texto(pos) : f.texto(QString::fromLatin1(clave)); };
        OperarioNube o;
        const QString id = texto(1, "Id").trimmed();
        bool ok = false;
        const double n = id.toDouble(&ok); // "12" or "12.0", with a decimal point
        // Only positive whole numbers pass: "12.0" gives 12, while "12.5" is cut to 12, differs
        // from itself and is rejected, as are 0 and negative numbers. The message counts operators
        // from 1.
        if (!ok || n <= 0 || n != double(qint64(n)))
            throw AppError(13,
                QStringLiteral("La respuesta de la nube no se puede leer: Id \"%1\" en el operario %2")
                    .arg(id)
                    .arg(i + 1));
        o.id = qint64(n);
        o.nick = texto(2, "Nick");
        o.clave = texto(3, "Clave");
        o.nomApe = texto(4, "Nom_Ape");
        v.push_back(std::move(o));
    }
    return v;
}

// An operator whose number a kept user already holds, as its id or as its DNI.
Outcome choqueConUsuario(db::Connection& c, const std::vector<OperarioNube>& operarios)
{
    for (const OperarioNube& o : operarios) {
        // Only users that will be kept are searched, since the flagged ones are deleted before the
        // insertion. The operator's number is compared with both columns because the new row uses
        // it as id and as DNI.
        const db::Recordset rs = c.query(QStringLiteral("select id, dni, apellido, nombre from usuario "
                                                        "where operario = false and (id = ? or dni = ?)"),
            { o.id, o.id });
        if (rs.isEmpty())
            continue;
        const QString usuario = rs.at(0, 2).toString() + QStringLiteral(", ") + rs.at(0, 3).toString();
        // When the same user holds the number in both columns, the message names the Id.
        const QString como = rs.at(0, 0).toInt() == o.id ? QStringLiteral("Id") : QStringLiteral("DNI");
        return Outcome::refused(QStringLiteral("El operario %1 de la nube tiene el número %2, que es el %3 del usuario "
                                               "%4: no se modificó ningún usuario.")
                                    .arg(o.nick)
                                    .arg(o.id)
                                    .arg(como, usuario),
            MsgIcon::Exclamation, QStringLiteral("Importante"));
    }
    return Outcome::ok();
}

} // namespace

void Reemplazar_Operarios(db::Connection& c, const std::vector<OperarioNube>& operarios, const Progress& avance)
{
    // Deletion and insertions share this transaction: an exception in any insert leaves before the
    // commit, so the old operators are not lost.
    db::Transaction t(c);
    c.execute(QStringLiteral("delete from usuario where operario = true"));
    const int total = int(operarios.size());
    for (int i = 0; i < total; ++i) {
        const OperarioNube& o = operarios[size_t(i)];
        // Told before the insert, so with 3 operators the calls are 0, 1 and 2 of 3.
        avance(i, total, o.nick);
        schema::insert(c, QStringLiteral("usuario"),
            { { QStringLiteral("tipo"), 0 }, { QStringLiteral("apellido"), o.nomApe.isEmpty() ? o.nick : o.nomApe },
                { QStringLiteral("nombre"), QStringLiteral("-") }, { QStringLiteral("dni"), o.id },
                { QStringLiteral("calle"), QStringLiteral("-") }, { QStringLiteral("clave"), o.clave },
                { QStringLiteral("nick"), o.nick }, { QStringLiteral("operario"), true },
                { QStringLiteral("id"), o.id } });
    }
    t.commit();
}

Outcome Importar_Operarios_Nube(cloud::Consulta_Nube& nube, const ServiciosImportacion& s)
{
    try {
        if (!nube.Abrir_Intercambio(cloud::Destino_Nube::Principal, true, true))
            return nube.Rechazo();
        const bool odbc = nube.Es_Odbc();
        const std::vector<OperarioNube> operarios
            = leerOperarios(nube.Consultar(QStringLiteral("select * from operarios where cliente = ? order by id"),
                                { nube.Cliente().toLongLong() }),
                odbc);
        // Closed here so that the exchange does not stay open while the user thinks over the
        // question or the backup runs.
        nube.Cerrar_Intercambio();
        if (operarios.empty())
            return Outcome::refused(
                odbc ? QStringLiteral("No hay registros a descargar") : QStringLiteral("No existen datos a mostrar"),
                MsgIcon::Exclamation);
        if (Outcome o = choqueConUsuario(s.conexion(), operarios); !o)
            return o;
        if (!askYesNo(QStringLiteral("ATENCION: Se van a reemplazar los usuarios actuales con los existentes en la "
                                     "nube, ¿Esta Seguro?"),
                QStringLiteral("Importante")))
            return Outcome::cancelled();
        // The backup is optional: with no function set, the replacement goes ahead without one.
        if (s.respaldar) {
            if (Outcome o = s.respaldar(); !o)
                return o;
        }

        Reemplazar_Operarios(s.conexion(), operarios, s.avance);
        return Outcome::ok();
    } catch (const std::exception& e) {
        return Outcome::failed(e);
    }
}

} // namespace vf::admin
