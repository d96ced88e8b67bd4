/*
 * Turns the bunk-round grid into rows of SQL literals and replaces the client's rows in the remote
 * table with them. The attended path starts from a grid that is already filled; the unattended one
 * loads the report, fills a grid of its own and then joins the same upload. The order is fixed:
 * open the exchange, build the rows with the client code it gives, delete, insert, confirm, close.
 * A failed delete or insert is undone and comes back as a refusal.
 */
#include "bunks/SubirRecorrida.h"

#include "bunks/GrupoRecorrida.h"
#include "bunks/InformeRecorrida.h"

#include "core/cloud/CloudError.h"
#include "core/cloud/ConsultaNube.h"
#include "core/cloud/Literales.h"
#include "core/cloud/SubidaNube.h"
#include "core/grid/GridModel.h"
#include "core/services/ErrorText.h"

#include <functional>
#include <optional>

namespace vf::bunks::recorrida {

namespace {

const QString kTabla = QStringLiteral("inf_recorrida");
const QString kSinDato = QStringLiteral("Sin Dato");

// The stored type of the value picks the literal, so a number or date is written from its value
// and not from its formatted text.
QString literal(const QVariant& v)
{
    // An empty item becomes an empty quoted text rather than NULL, whatever column it belongs to.
    if (!v.isValid() || v.isNull())
        return QStringLiteral("''");
    switch (v.typeId()) {
    case QMetaType::Int:
    case QMetaType::UInt:
    case QMetaType::LongLong:
    case QMetaType::ULongLong:
        return cloud::Numero_Nube(v.toLongLong());
    case QMetaType::Double:
    case QMetaType::Float:
        return cloud::Numero_Nube(v.toDouble());
    case QMetaType::QDate:
        return cloud::Fecha_Nube(v.toDate());
    // The time of day is dropped: 14/03 at 17:30 is sent as 14/03.
    case QMetaType::QDateTime:
        return cloud::Fecha_Nube(v.toDateTime().date());
    default:
        return cloud::Texto_Nube(v.toString());
    }
}

QString falloInsercion()
{
    return QStringLiteral("ERROR en subir Reportes");
}

} // namespace

QString procedimientoSubir()
{
    return QStringLiteral("CmdSubir_Click");
}

QString ventanaRecorrida()
{
    return QStringLiteral("FrmRecorrida");
}

// The names must stay in step with the rows of Valores_Recorrida: "cli" first, then one name per
// item in item order. A column added in one place alone shifts the values or breaks the INSERT.
QString Columnas_Recorrida()
{
    static const char* const nombres[] = { "cli", "dueño", "corral", "tropa", "categoria", "fecha_ingreso", "cabezas",
        "muertes", "kg_Ingreso", "dias", "engorde_diario", "peso_actual", "kg_ganados", "kg_totales", "mortandad",
        "tc_ayer", "tc_ayer_cab", "pv_tc", "ms_cab_ayer", "pv_ms", "consumo_esperado", "dif_cons_teorico", "conversion",
        "dieta", "ms_dieta", "lectura", "tc_hoy", "ultima_pesada", "fecha_up" };
    QStringList out;
    // Read as UTF-8 because "dueño" is not plain ASCII.
    for (const char* n : nombres)
        out << QLatin1Char('`') + QString::fromUtf8(n) + QLatin1Char('`');
    return out.join(QLatin1Char(','));
}

std::vector<QStringList> Valores_Recorrida(const grid::GridModel& g, const QString& cliente)
{
    std::vector<QStringList> filas;
    const QString cli = cloud::Texto_Nube(cliente);
    for (const grid::Row* row : g.allRows()) {
        const grid::Record* r = row->record();
        if (row->isGroupRow() || !r)
            continue;
        QStringList f;
        // One more than the grid's items, for the client literal that leads each row.
        f.reserve(kColumnas + 1);
        f << cli;
        for (int i = 0; i < kColumnas; ++i) {
            // The shown text is compared here because "Sin Dato" marks a missing weighing date,
            // and it would otherwise be sent as text to a date column.
            if (i == CFechaUltimaPesada && r->text(i) == kSinDato)
                f << QStringLiteral("'0000-00-00'");
            else
                f << literal(r->value(i));
        }
        filas.push_back(std::move(f));
    }
    return filas;
}

Outcome Subir_Recorrida(const grid::GridModel& g, const cloud::Ajustes_Nube& ajustes, const Progress& progress)
{
    const int total = g.recordCount();
    progress(0, total, QStringLiteral("Iniciando conexion con el servidor"));
    cloud::Consulta_Nube nube(ajustes);
    // Declared outside the try so that the catch can still ask whether the cloud copy was left
    // incomplete; it stays empty until the exchange is open.
    std::optional<cloud::Subida_Nube> subida;
    try {
        if (!nube.Abrir_Intercambio(cloud::Destino_Nube::Principal, false, true))
            return nube.Rechazo();
        const std::vector<QStringList> filas = Valores_Recorrida(g, nube.Cliente());
        progress(total, total, {});
        // Both ways a step can fail, returning false or throwing CloudError, end in the same undo
        // and refusal. Other exceptions pass on to the outer catch.
        subida.emplace(nube);
        // A statement the service refused, or whose answer never came, ends the upload.
        const auto fallo = [&](const std::function<bool()>& paso) -> std::optional<Outcome> {
            QString causa;
            bool ok = false;
            try {
                ok = paso();
            } catch (const cloud::CloudError& e) {
                causa = QStringLiteral(" (") + e.description() + QLatin1Char(')');
            }
            if (ok)
                return std::nullopt;
            subida->Deshacer();
            return Outcome::refused(
                subida->Mensaje_Fallo(falloInsercion() + causa), MsgIcon::Critical, QStringLiteral("Error"));
        };
        if (auto o = fallo([&] { return subida->Borrar_Filas_Cliente(kTabla, QStringLiteral("cli")); }))
            return *o;
        // An INSERT needs at least one row, so an empty report goes straight from the delete to
        // the confirmation.
        if (!filas.empty()) {
            if (auto o = fallo([&] { return subida->Insertar_Filas(kTabla, Columnas_Recorrida(), filas); }))
                return *o;
        }
        subida->Confirmar();
        nube.Cerrar_Intercambio();
        return Outcome::ok();
    } catch (const std::exception& e) {
        // Once the upload object exists and reports an incomplete copy, the message has to say so;
        // an error before that point is returned as a plain failure.
        if (subida && subida->Copia_Incompleta()) {
            const errors::ErrorInfo info = errors::infoOf(e);
            return Outcome::refused(
                subida->Mensaje_Fallo(errors::enFormulario(info, procedimientoSubir(), ventanaRecorrida())),
                MsgIcon::Critical, errors::titleErrorEn(procedimientoSubir()));
        }
        return Outcome::failed(e);
    }
}

Outcome Subir_Recorrida_Auto(db::Connection& c, const cloud::Ajustes_Nube& ajustes, const QDate& hoy,
    const QDate& fechaDatosReales, const Progress& progress)
{
    try {
        const Recetas recetas = Matriz_Dietas(c);
        const Informe inf = Cargar(c, recetas, { .hoy = hoy, .fechaDatosReales = fechaDatosReales, .hotelero = {} });
        grid::GridModel g;
        Llenar_Grilla(g, inf);
        return Subir_Recorrida(g, ajustes, progress);
    } catch (const std::exception& e) {
        // The unattended caller gets an Outcome in place of an exception, including for types not
        // derived from std::exception, which the next handler covers.
        return Outcome::failed(e);
    } catch (...) {
        return Outcome::failed(errors::ErrorInfo { 0, QStringLiteral("Error desconocido") });
    }
}

} // namespace vf::bunks::recorrida
