/*
 * Turns the entry of a sanitary treatment into checked, priced lines and stores them with their
 * batches. The pen's batches are read first; Recalcular prices the entry as it changes, and
 * Ingresar checks it and calls the same Recalcular, so a line carries the cost that was shown. The
 * finished lines are held by the caller until grabarTratamiento writes them together. Refused
 * checks come back as outcomes with a message, and storage failures as failed outcomes.
 */
#include "health/Tratamientos.h"

#include "core/db/Connection.h"
#include "core/format/TypedNumber.h"
#include "core/format/VbFormat.h"
#include "core/schema/ColumnValues.h"

namespace vf::health {

namespace {

Outcome refusal(const char* text)
{
    return Outcome::refused(QString::fromUtf8(text), MsgIcon::Exclamation, QString::fromUtf8(kTituloIngresar));
}

// leerCantidad reads a blank as 0, so a blank has to be ruled out here first. A typed "0" does
// count as entered.
bool entered(const QString& texto, fmt::NumberKind kind)
{
    return !texto.trimmed().isEmpty() && fmt::readTypedNumber(texto, kind).has_value();
}

} // namespace

std::vector<LoteCorral> Cargar_detalle_corral(db::Connection& c, const QString& corral)
{
    std::vector<LoteCorral> out;
    // The left joins keep a batch whose category or owner is missing, so its heads can still be
    // treated.
    const db::Recordset rs = c.query(
        QStringLiteral("select d.N_tropa, k.categoria, k.id_cat, d.raza, d.cabezas, d.Id_Hac, d.Hotelero, p.Razon, "
                       "p.Nro_prov from (detalle_rodeos d left join categorias_hacienda k on k.id_cat = d.id_cat) "
                       "left join proveedores p on p.Nro_prov = d.Hotelero where d.Id_Hac = ? order by d.ID_det"),
        { corral });
    for (const db::Row& r : rs.rows()) {
        LoteCorral l;
        l.tropa = r[0].toString();
        // The joined key decides, so only a category that was not found gets the substitute text.
        l.categoria = r[2].isNull() ? QStringLiteral("Sin Especificar") : r[1].toString();
        l.raza = r[3].toString();
        l.cabezas = r[4].toInt();
        l.idHac = r[5].toString();
        // Owner 0 is tested before the join's result, because it stands for the feedlot itself and
        // needs no supplier row.
        if (r[6].toInt() == 0)
            l.hotelero = QStringLiteral("Propio");
        else
            l.hotelero = r[8].isNull() ? QStringLiteral("Sin Especificar") : r[7].toString();
        out.push_back(l);
    }
    return out;
}

std::optional<double> leerCantidad(const QString& texto, fmt::NumberKind kind)
{
    if (texto.trimmed().isEmpty())
        return 0.0;
    return fmt::readTypedNumber(texto, kind);
}

// For 10 animals, a dose of 2.5 and a cost per dose of 1250, the cost is 1250 × 10 × 2.5 = 31250.
CostoLinea Recalcular(qint64 animales, const QString& dosis, const QString& costoDosis)
{
    CostoLinea out;
    // Set before the texts are read, so the count appears even when the dose or the cost is no
    // number.
    out.cantidad = fmt::Format(double(animales), QStringLiteral("#,##0"));
    const std::optional<double> costo = leerCantidad(costoDosis, fmt::NumberKind::Amount);
    const std::optional<double> dosisAnimal = leerCantidad(dosis);
    if (!costo || !dosisAnimal)
        return out;
    const double total = *costo * double(animales) * *dosisAnimal;
    out.costoTotal = fmt::Format(total, QStringLiteral("#,##0.00"));
    // Rounded to the two decimals of the text, so the number stored later is the one displayed.
    out.costo = fmt::roundHalfAway(total, 2);
    return out;
}

Outcome comprobarCabezasTratadas(const QString& tropa, qint64 cabezas, qint64 cabezasLote)
{
    if (cabezas <= cabezasLote)
        return Outcome::ok();
    return Outcome::refused(QStringLiteral("La tropa %1 tiene %2 cabezas: no se pueden tratar %3")
                                .arg(tropa, QString::number(cabezasLote), QString::number(cabezas)),
        MsgIcon::Exclamation);
}

Result<LineaTratamiento> Ingresar(const EntradaLinea& e)
{
    if (e.idProducto == 0)
        return refusal("Debe seleccionar un producto en descripcion");
    if (!entered(e.dosis, fmt::NumberKind::Decimal))
        return refusal("Ingrese la dosis por animal");
    if (!entered(e.costoDosis, fmt::NumberKind::Amount))
        return refusal("Ingrese el costo por dosis");
    qint64 animales = 0;
    for (const LoteTratado& l : e.lotes)
        animales += l.cabezas;
    // The sum is checked, not each batch: a ticked batch with 0 heads passes as long as another
    // one has some.
    if (animales <= 0)
        return refusal("Ingrese la cantidad de animales a tratar");
    for (const LoteTratado& l : e.lotes) {
        // Without a known head count there is no limit to compare with.
        if (!l.cabezasLote)
            continue;
        const Outcome o = comprobarCabezasTratadas(l.tropa, l.cabezas, *l.cabezasLote);
        // Rebuilt from the same text and icon only to put this entry's title on the message.
        if (!o)
            return Outcome::refused(o.text(), o.icon(), QString::fromUtf8(kTituloIngresar));
    }
    LineaTratamiento l;
    l.idProducto = e.idProducto;
    l.descripcion = e.producto;
    l.dosis = e.dosis;
    l.costoDosisTexto = e.costoDosis;
    // entered() has already shown that this text reads as a number, so the optional holds a value.
    l.costoDosis = *leerCantidad(e.costoDosis, fmt::NumberKind::Amount);
    l.cantidad = animales;
    l.costoTotal = Recalcular(animales, e.dosis, e.costoDosis).costo.value_or(0);
    l.corral = e.corral;
    l.lotes = e.lotes;
    return l;
}

Outcome comprobarGrabar(const std::vector<LineaTratamiento>& lineas)
{
    if (lineas.empty())
        return Outcome::refused(QStringLiteral("Antes de Grabar debe agregar un tratamiento a por lo menos un corral"),
            MsgIcon::Exclamation);
    return Outcome::ok();
}

Result<std::vector<qint64>> grabarTratamiento(
    db::Connection& c, const QDate& fecha, const std::vector<LineaTratamiento>& lineas)
{
    std::vector<qint64> ids;
    try {
        db::Transaction tx(c);
        for (const LineaTratamiento& l : lineas) {
            // The line goes in before its batches because the ID returned here is what links their
            // rows to it.
            const qint64 id = schema::insert(c, QStringLiteral("Tratamientos_Sanitarios"),
                { { QStringLiteral("Fecha"), fecha }, { QStringLiteral("Corral"), l.corral },
                    { QStringLiteral("Id_Prod"), l.idProducto }, { QStringLiteral("Descripcion"), l.descripcion },
                    { QStringLiteral("Dosis"), l.dosis }, { QStringLiteral("Cosxdos"), l.costoDosis },
                    { QStringLiteral("Cant"), l.cantidad }, { QStringLiteral("Costot"), l.costoTotal } });
            for (const LoteTratado& t : l.lotes)
                schema::insert(c, QStringLiteral("Detalle_trat_sanit"),
                    { { QStringLiteral("Id"), id }, { QStringLiteral("Ntropa"), t.tropa },
                        { QStringLiteral("Categoria"), t.categoria }, { QStringLiteral("Raza"), t.raza },
                        { QStringLiteral("Cabezas"), t.cabezas } });
            ids.push_back(id);
        }
        // The IDs are returned only after this commit; a failure before it returns an outcome in
        // their place.
        tx.commit();
    } catch (const std::exception& e) {
        return Outcome::failed(e);
    }
    return ids;
}

} // namespace vf::health
