/*
 * Replaces the local lectura_comederos with the client's rows from the cloud. The rows are fetched
 * and the exchange closed first, then the numbers are converted, and only then does a local
 * transaction delete and insert, so a failed download or a bad number leaves the table as it was.
 * One function does this work without messages; the others run it and show or return how it ended.
 */
#include "readings/SincronizarLecturas.h"

#include "readings/NumeroNube.h"

#include "core/cloud/ConsultaNube.h"
#include "core/db/Connection.h"
#include "core/services/Services.h"

#include <vector>

namespace vf::readings {

namespace {

const QString kProcedimiento = QStringLiteral("Sincronizar_Lecturas");

struct LecturaNube {
    QString rodeo;
    // QVariant keeps a missing value as null, apart from a real 0.
    QVariant escenario, kgCab, porc;
};

// A number of the cloud row; null when the service sent none, an error when it is no number.
QVariant numero(const cloud::Fila_Nube& f, bool odbc, int posicion, const char* clave, bool entero)
{
    // ODBC rows are read by posicion and web rows by clave, so both have to name the same column.
    const QString k = QString::fromLatin1(clave);
    const QVariant v = odbc ? f.valor(posicion) : f.valor(k);
    const QString t = odbc ? f.texto(posicion) : f.texto(k);
    if (!v.isValid() || v.isNull() || t.trimmed().isEmpty())
        return {};
    const auto n = Numero_De_Nube(t);
    if (!n)
        throw AppError(
            13, QStringLiteral("El valor '") + t + QStringLiteral("' de ") + k + QStringLiteral(" no es un número"));
    // Whole values are cut, not rounded: "2.9" gives 2.
    return entero ? QVariant(qint64(*n)) : QVariant(*n);
}

void avisarSincronizado()
{
    msgBox(QStringLiteral("Datos Sincronizados correctamente con el servidor"), MsgIcon::Information, MsgButtons::Ok,
        QStringLiteral("Informacion... Exitosa"));
}

} // namespace

SincronizacionLecturas Sincronizar_Lecturas_Nube(db::Connection& c, cloud::Consulta_Nube& nube)
{
    SincronizacionLecturas out;
    try {
        if (!nube.Abrir_Intercambio(cloud::Destino_Nube::Lecturas, false, true)) {
            out.outcome = nube.Rechazo();
            return out;
        }
        const bool odbc = nube.Es_Odbc();
        const auto filas = nube.Consultar(
            QStringLiteral("select * from lectura_comederos where cliente = ?"), { nube.Cliente().toLongLong() });
        nube.Cerrar_Intercambio();
        // An empty answer ends here, before the delete, so the local rows stay.
        if (filas.empty())
            return out;
        std::vector<LecturaNube> lecturas;
        lecturas.reserve(filas.size());
        for (const cloud::Fila_Nube& f : filas)
            lecturas.push_back(
                { odbc ? f.texto(1) : f.texto(QStringLiteral("id_rodeo")), numero(f, odbc, 2, "escenario", true),
                    numero(f, odbc, 3, "kg_cab", false), numero(f, odbc, 4, "porc", false) });

        db::Transaction t(c);
        c.execute(QStringLiteral("delete from lectura_comederos"));
        // Values go in by position, so this list follows the table's column order.
        for (const LecturaNube& l : lecturas)
            c.insertRow(QStringLiteral("lectura_comederos"), { l.rodeo, l.escenario, l.kgCab, l.porc });
        t.commit();
        out.filas = int(lecturas.size());
    } catch (const std::exception& e) {
        out.outcome = Outcome::failed(e);
        // filas counts rows only after a commit; a failure reports 0.
        out.filas = 0;
    }
    return out;
}

void Sincronizar_Lecturas(db::Connection& c, bool silencioso)
{
    Sincronizar_Lecturas(c, silencioso, cloud::ajustesEnVigor());
}

void Sincronizar_Lecturas(db::Connection& c, bool silencioso, const cloud::Ajustes_Nube& ajustes)
{
    cloud::Consulta_Nube nube(ajustes);
    const SincronizacionLecturas r = Sincronizar_Lecturas_Nube(c, nube);
    if (r.outcome.isRefused()) {
        msgBox(r.outcome.text(), r.outcome.icon());
        return;
    }
    if (r.outcome.isFailed()) {
        msgBox(errors::enModulo(r.outcome.error(), kProcedimiento, QStringLiteral("Module1")), MsgIcon::Critical,
            MsgButtons::Ok, errors::titleErrorEn(kProcedimiento));
        return;
    }
    if (!silencioso)
        avisarSincronizado();
}

// Shows only the success message; a refusal or failure is left to the caller, in the returned
// Outcome.
Outcome Sincronizar_Lecturas_Resultado(db::Connection& c, bool silencioso)
{
    cloud::Consulta_Nube nube(cloud::ajustesEnVigor());
    const Outcome o = Sincronizar_Lecturas_Nube(c, nube).outcome;
    if (o.isOk() && !silencioso)
        avisarSincronizado();
    return o;
}

} // namespace vf::readings
