/*
 * Replaces the local recipes with those of the cloud service. Rows are first turned into plain
 * structs, so a number that cannot be read stops the import while the local tables are still
 * untouched. The order matters: recipes are read, the user confirms, the backup runs, the lines
 * are read and the exchange is closed, and only then does the database transaction start. Errors
 * thrown along the way, in reading or in writing, end in one catch that returns a failed outcome.
 */
#include "recipes/ImportarRecetas.h"

#include "core/cloud/ConsultaNube.h"
#include "core/db/Connection.h"
#include "core/schema/ColumnValues.h"
#include "core/services/ErrorText.h"
#include "core/services/Services.h"

#include <QSet>

#include <vector>

namespace vf::recipes {

namespace {

struct RecetaNube {
    qint64 id = 0;
    QString nombre;
};

struct LineaNube {
    qint64 receta = 0;
    qint64 alimento = 0;
    QString nombre;
    double porcentaje = 0;
    qint64 orden = 0;
};

// Ends the import by exception; `noreturn` lets the readers use the value after the check without
// another branch.
[[noreturn]] void ilegible(const QString& que)
{
    throw AppError(13, QStringLiteral("La respuesta de la nube no se puede leer: %1").arg(que));
}

// A whole number as the service writes it ("12", "12.0").
qint64 entero(const cloud::Fila_Nube& f, int pos, const char* nombre, bool odbc, const QString& fila)
{
    // ODBC rows are read by position and the other mode's rows by field name, so both `pos` and
    // `nombre` must describe the same field.
    const QString t = (odbc ? f.texto(pos) : f.texto(QString::fromLatin1(nombre))).trimmed();
    bool ok = false;
    const double v = t.toDouble(&ok); // C locale: a decimal point
    // The round trip through qint64 rejects fractions: "12.0" gives 12, while "12.5" becomes 12,
    // differs from 12.5 and is reported with its field and row.
    if (!ok || v != double(qint64(v)))
        ilegible(QStringLiteral("%1 \"%2\" en %3").arg(QString::fromLatin1(nombre), t, fila));
    return qint64(v);
}

// The ODBC positions follow the column order of the `select *` queries, so a change in the remote
// columns must be matched here and in `leerLineas`.
std::vector<RecetaNube> leerRecetas(const std::vector<cloud::Fila_Nube>& filas, bool odbc)
{
    std::vector<RecetaNube> v;
    for (size_t i = 0; i < filas.size(); ++i) {
        const cloud::Fila_Nube& f = filas[i];
        const QString fila = QStringLiteral("la receta %1").arg(i + 1);
        RecetaNube r;
        r.id = entero(f, 1, "id", odbc, fila);
        r.nombre = odbc ? f.texto(2) : f.texto(QStringLiteral("nombre"));
        v.push_back(r);
    }
    return v;
}

std::vector<LineaNube> leerLineas(const std::vector<cloud::Fila_Nube>& filas, bool odbc)
{
    std::vector<LineaNube> v;
    for (size_t i = 0; i < filas.size(); ++i) {
        const cloud::Fila_Nube& f = filas[i];
        const QString fila = QStringLiteral("la línea %1").arg(i + 1);
        LineaNube l;
        l.receta = entero(f, 1, "id_receta", odbc, fila);
        l.alimento = entero(f, 2, "id_alimentos", odbc, fila);
        l.nombre = odbc ? f.texto(3) : f.texto(QStringLiteral("alimento"));
        const QString porc = (odbc ? f.texto(4) : f.texto(QStringLiteral("porcentaje"))).trimmed();
        bool ok = false;
        l.porcentaje = porc.toDouble(&ok); // written with a decimal point, whatever the locale
        if (!ok)
            ilegible(QStringLiteral("porcentaje \"%1\" en %2").arg(porc, fila));
        // A blank order is accepted as 0, but a text that is present must be a whole number.
        const bool sinOrden = (odbc ? f.texto(5) : f.texto(QStringLiteral("orden"))).trimmed().isEmpty();
        l.orden = sinOrden ? 0 : entero(f, 5, "orden", odbc, fila);
        v.push_back(l);
    }
    return v;
}

} // namespace

Outcome Importar_Recetas_Nube(cloud::Consulta_Nube& nube, const ServiciosImportacion& s, const QDate& hoy)
{
    try {
        // Nothing is asked or read until the exchange opens; the reason for a refusal comes from
        // `nube` itself.
        if (!nube.Abrir_Intercambio(cloud::Destino_Nube::Principal, true, true))
            return nube.Rechazo();
        const bool odbc = nube.Es_Odbc();
        const QVariantList cliente { nube.Cliente().toLongLong() };
        const std::vector<RecetaNube> recetas = leerRecetas(
            nube.Consultar(QStringLiteral("select * from recetas_feed where cliente = ? order by id"), cliente), odbc);
        if (recetas.empty())
            return Outcome::refused(
                odbc ? QStringLiteral("No hay registros a descargar") : QStringLiteral("No existen datos a mostrar"),
                MsgIcon::Exclamation);
        if (!askYesNo(QStringLiteral("ATENCION: Se van a reemplazar las Recetas actuales con los existentes en la "
                                     "nube, ¿Esta Seguro?"),
                QStringLiteral("Importante")))
            return Outcome::cancelled();
        // An empty function means that no backup is made. Any outcome that is not ok, a cancelled
        // one included, stops here, before the deletion.
        if (s.respaldar) {
            if (const Outcome o = s.respaldar(); !o)
                return o;
        }
        // Read ahead of the transaction, so a transport error or a bad percentage cannot interrupt
        // a half-made replacement.
        const std::vector<LineaNube> lineas = leerLineas(
            nube.Consultar(
                QStringLiteral("select * from detalle_receta_feed where cliente = ? order by orden"), cliente),
            odbc);
        nube.Cerrar_Intercambio();

        db::Connection& c = s.conexion();
        db::Transaction t(c);
        c.execute(QStringLiteral("delete from dietas")); // their lines go with them
        const int nr = int(recetas.size());
        s.avance(0, nr, QStringLiteral("Descargando Recetas... ESPERE"));
        // Holds the recipe numbers just inserted, so each line can be checked against them before
        // it is stored.
        QSet<qint64> ids;
        for (int i = 0; i < nr; ++i) {
            const RecetaNube& r = recetas[size_t(i)];
            schema::insert(c, QStringLiteral("dietas"),
                { { QStringLiteral("id_dieta"), r.id }, { QStringLiteral("Descripcion"), r.nombre },
                    { QStringLiteral("fecha"), hoy }, { QStringLiteral("ms"), true },
                    { QStringLiteral("nominal"), 0.0 } });
            ids.insert(r.id);
            s.avance(i + 1, nr, QStringLiteral("Descargando ") + r.nombre + QStringLiteral(" ... ESPERE"));
        }
        const int nl = int(lineas.size());
        // Without lines the progress stays at the end of the recipes stage instead of restarting
        // with a total of 0.
        if (nl > 0)
            s.avance(0, nl,
                odbc ? QStringLiteral("Descargando Detalles... ESPERE")
                     : QStringLiteral("Descargando Detalle... ESPERE"));
        for (int i = 0; i < nl; ++i) {
            const LineaNube& l = lineas[size_t(i)];
            // Throwing leaves the block before `commit`, so the deletion and the recipes inserted
            // so far are undone too.
            if (!ids.contains(l.receta))
                throw AppError(3201,
                    QStringLiteral("La línea de %1 es de la receta %2, que no está entre las recetas de la nube")
                        .arg(l.nombre)
                        .arg(l.receta));
            // A remote share of 35.5 is stored as 35.5 in `Cantidad`, `porc`, `CTC` and `ptc`
            // alike; no kilograms are worked out here.
            schema::insert(c, QStringLiteral("detalle_dieta"),
                { { QStringLiteral("id_dieta"), l.receta }, { QStringLiteral("Id_Alim"), l.alimento },
                    { QStringLiteral("Cantidad"), l.porcentaje }, { QStringLiteral("porc"), l.porcentaje },
                    { QStringLiteral("orden"), l.orden }, { QStringLiteral("CTC"), l.porcentaje },
                    { QStringLiteral("ptc"), l.porcentaje } });
            s.avance(i + 1, nl, QStringLiteral("Descargando ") + l.nombre + QStringLiteral(" ... ESPERE"));
        }
        t.commit();
        return Outcome::ok();
    } catch (const std::exception& e) {
        return Outcome::failed(e);
    }
}

} // namespace vf::recipes
