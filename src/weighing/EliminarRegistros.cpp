/*
 * Undoes recorded cattle movements picked from the records list, and corrects the weights of a
 * single note line. A deletion first turns each row's kind text into a TipoMovimiento, then runs
 * one undo routine per row inside a single transaction, so the selection is deleted whole or not
 * at all. The undo routines work from the stored note lines: they find the batch in detalle_rodeos
 * that a line touched, reverse the effect there, and delete the record last, because its lines go
 * with it. A refusal deep inside travels up as an exception and comes back to the caller as an
 * Outcome.
 */
#include "weighing/EliminarRegistros.h"

#include "weighing/ConsultaRegistros.h"

#include "commercial/GuardarLiquidacion.h"
#include "pens/ConteoStockCarne.h"

#include "core/db/Connection.h"
#include "core/format/VbFormat.h"
#include "core/schema/ColumnValues.h"

#include <algorithm>

namespace vf::weighing {

namespace {

const QString kTitulo = QString::fromUtf8(kTituloEliminar);

// A refusal found inside the transaction: thrown so the transaction rolls back on the way out.
struct Rechazo {
    // Handed unchanged to the caller of eliminarRegistros, so its text, icon and title must
    // already be final when it is thrown.
    Outcome outcome;
};

[[noreturn]] void rechazar(const QString& texto, const QString& titulo = kTitulo)
{
    throw Rechazo { Outcome::refused(texto, MsgIcon::Exclamation, titulo) };
}

void rechazarCambio()
{
    rechazar(QStringLiteral("No se encontro el registro de ingreso anterior para deshacer el cambio de corral, no se "
                            "podrá eliminar el cambio de corral"),
        QStringLiteral("Deshacer Cambio de Corral"));
}

// Fields are grouped by type, and lineasDe fills them by position, so a field added or moved here
// needs the same change there.
struct LineaNota {
    QString sexo, corral, raza, tropa;
    qint64 cat = 0, cabezas = 0, idIng = 0, idHot = 0, idDetHac = 0;
    double kgCab = 0, engorde = 0;
};

std::vector<LineaNota> lineasDe(db::Connection& c, qint64 idNota)
{
    std::vector<LineaNota> out;
    // The values go in by the order of the struct, not of the select: r[2] is the pen but stands
    // second, while r[1], the category, comes after the four texts. A change to the column list
    // shifts these indexes.
    for (const auto& r : c.query(QStringLiteral("select Sexo, Id_Cat, Id_cor, Raza, Cabezas, N_tropa, Kg_Cab, Id_Ing, "
                                                "Id_Hot, Engorde_D, ID_Det_Hac from Detalle_Rem_Carne where Id_Mov = ? "
                                                "order by Id_Prop"),
                              { idNota })
                             .rows())
        out.push_back({ r[0].toString(), r[2].toString(), r[3].toString(), r[5].toString(), r[1].toInt(), r[4].toInt(),
            r[7].toInt(), r[8].toInt(), r[10].toInt(), r[6].toDouble(), r[9].toDouble() });
    return out;
}

// The batch of a note line: its own while it still matches pen, category, sex, breed and tropa,
// else the first that matches those and the owner too; 0 when none.
qint64 loteDe(db::Connection& c, const LineaNota& l)
{
    // The question marks are bound by position, so p below must keep this order, and the extra
    // condition of each query takes the value appended last.
    const QString coincide = QStringLiteral("Id_Hac = ? and id_cat = ? and sexo = ? and raza = ? and N_tropa = ?");
    const QVariantList p { l.corral, l.cat, l.sexo, l.raza, l.tropa };
    // The remembered batch id alone is not enough: the batch may since have changed pen or
    // category, and then the line must not be undone on it. An id of 0 means none was recorded and
    // goes straight to the wider search.
    if (l.idDetHac != 0) {
        QVariantList propio = p;
        propio << l.idDetHac;
        if (!c.query(QStringLiteral("select ID_det from detalle_rodeos where ") + coincide
                      + QStringLiteral(" and ID_det = ?"),
                  propio)
                 .isEmpty())
            return l.idDetHac;
    }
    // Several batches may match here; the lowest ID_det is taken, so the same data gives the same
    // choice.
    QVariantList delDueno = p;
    delDueno << l.idHot;
    const db::Recordset rs = c.query(QStringLiteral("select top 1 ID_det from detalle_rodeos where ") + coincide
            + QStringLiteral(" and Hotelero = ? order by ID_det"),
        delDueno);
    return rs.isEmpty() ? 0 : rs.at(0, 0).toInt();
}

// existe stays false when no note has the id; the callers test it before they trust the other
// fields.
struct Cabecera {
    bool existe = false;
    bool cambCor = false, ingreso = false, egreso = false;
    qint64 idLiq = 0;
    QDate fecha;
    QString remito;
};

Cabecera cabecera(db::Connection& c, qint64 id)
{
    const db::Recordset rs = c.query(
        QStringLiteral("select Camb_Cor, Ingreso, Egreso, id_liq, Fec_Ing, Remito from Remitos_Carne where ID = ?"),
        { id });
    if (rs.isEmpty())
        return {};
    return { true, rs.at(0, 0).toBool(), rs.at(0, 1).toBool(), rs.at(0, 2).toBool(), rs.at(0, 3).toInt(),
        rs.at(0, 4).toDate(), rs.at(0, 5).toString() };
}

void borrarNota(db::Connection& c, qint64 id)
{
    // Its lines go with it (Relation22 cascades).
    c.execute(QStringLiteral("delete from Remitos_Carne where ID = ?"), { id });
}

// Sets the head count of a batch. Zero or less removes the row instead, so no batch is left
// standing without animals.
void cambiarCabezas(db::Connection& c, qint64 idDet, qint64 cabezas)
{
    if (cabezas <= 0)
        c.execute(QStringLiteral("delete from detalle_rodeos where ID_det = ?"), { idDet });
    else
        schema::update(c, QStringLiteral("detalle_rodeos"), { { QStringLiteral("cabezas"), cabezas } },
            QStringLiteral("ID_det = ?"), { idDet });
}

qint64 cabezasDe(db::Connection& c, qint64 idDet)
{
    return c.scalar(QStringLiteral("select cabezas from detalle_rodeos where ID_det = ?"), { idDet }).toInt();
}

// A purchase, sale or death note: its lines undone on the batches, then the note.
void deshacerNota(db::Connection& c, qint64 id, const QDate& hoy)
{
    const Cabecera h = cabecera(c, id);
    if (!h.existe)
        return;
    // Checked before the first batch is touched. A note without a remito number is named by its id
    // in the message.
    if (h.idLiq != 0)
        rechazar(QStringLiteral("El remito %1 está incluido en una liquidación: elimine primero la liquidación")
                     .arg(h.remito.isEmpty() ? QString::number(id) : h.remito));
    for (const LineaNota& l : lineasDe(c, id)) {
        // The batch and its count are read afresh for each line, since an earlier line of the same
        // note may have changed or re-created that batch.
        const qint64 lote = loteDe(c, l);
        if (lote != 0) {
            const qint64 tiene = cabezasDe(c, lote);
            // An entry is taken off and an exit put back. With 50 head in the batch, undoing a
            // purchase of 20 leaves 30, and undoing a sale of 20 gives 70; undoing a purchase of
            // all 50 reaches 0 and deletes the batch.
            cambiarCabezas(c, lote, h.ingreso ? tiene - l.cabezas : tiene + l.cabezas);
        } else if (h.egreso) {
            // The exit had emptied the batch: it comes back as the line describes it.
            schema::insert(c, QStringLiteral("detalle_rodeos"),
                {
                    { QStringLiteral("Id_Hac"), l.corral },
                    { QStringLiteral("id_cat"), l.cat },
                    { QStringLiteral("sexo"), l.sexo },
                    { QStringLiteral("raza"), l.raza },
                    { QStringLiteral("cabezas"), l.cabezas },
                    { QStringLiteral("Kg_Cab"), l.kgCab },
                    { QStringLiteral("Kg_Tot"), l.kgCab * double(l.cabezas) },
                    { QStringLiteral("N_tropa"), l.tropa },
                    { QStringLiteral("ID_Ingreso"), l.idIng },
                    { QStringLiteral("Hotelero"), l.idHot },
                    { QStringLiteral("Engorde_D"), l.engorde },
                    { QStringLiteral("Fec_Ingreso"), h.fecha },
                    { QStringLiteral("Actualizado"), hoy },
                });
        }
    }
    borrarNota(c, id);
}

// A pen change named by its entry note N: every moved batch goes back to the pen of its line in
// the exit note N-1, then both notes go.
void deshacerCambio(db::Connection& c, qint64 id)
{
    const Cabecera n = cabecera(c, id);
    if (!n.existe)
        return; // a second row of a pen change already undone
    const Cabecera x = cabecera(c, id - 1);
    // Both notes must be the two halves of one pen change: N the entry, N-1 the exit, on the same
    // date. Without this test an unrelated note that happens to have the previous id would be
    // deleted at the end.
    if (!n.cambCor || !n.ingreso || !x.existe || !x.cambCor || !x.egreso || x.fecha != n.fecha)
        rechazarCambio();
    struct Salida {
        QString corral, tropa;
        qint64 cabezas = 0, idIng = 0;
        bool usada = false;
    };
    std::vector<Salida> salidas;
    for (const auto& r : c.query(QStringLiteral("select Id_cor, N_tropa, Cabezas, Id_Ing from Detalle_Rem_Carne where "
                                                "Id_Mov = ? order by Id_Prop"),
                              { id - 1 })
                             .rows())
        salidas.push_back({ r[0].toString(), r[1].toString(), r[2].toInt(), r[3].toInt() });
    for (const LineaNota& l : lineasDe(c, id)) {
        const qint64 lote = loteDe(c, l);
        if (lote == 0)
            continue; // moved on since: nothing to bring back
        // Lines are paired by tropa and head count, as the two notes share no other key here. The
        // usada mark keeps two equal lines apart: with two exit lines of 10 head of one tropa, the
        // first entry line takes the first and the second takes the next.
        auto s = std::find_if(salidas.begin(), salidas.end(),
            [&](const Salida& s) { return !s.usada && s.tropa == l.tropa && s.cabezas == l.cabezas; });
        // The call throws, so s is valid below; batches already moved back by earlier lines are
        // rolled back.
        if (s == salidas.end())
            rechazarCambio();
        s->usada = true;
        schema::update(c, QStringLiteral("detalle_rodeos"),
            { { QStringLiteral("Id_Hac"), s->corral }, { QStringLiteral("ID_Ingreso"), s->idIng } },
            QStringLiteral("ID_det = ?"), { lote });
        if (cabezasDe(c, lote) <= 0)
            cambiarCabezas(c, lote, 0);
    }
    borrarNota(c, id);
    borrarNota(c, id - 1);
}

void deshacerRecategorizacion(db::Connection& c, qint64 id)
{
    const db::Recordset rs
        = c.query(QStringLiteral("select id_cat_ant, id_hac from Cambio_categoria where Id = ?"), { id });
    // With no row, or no earlier category recorded, this is 0: the batch keeps its present
    // category and only the record is deleted.
    const qint64 anterior = rs.isEmpty() ? 0 : rs.at(0, 0).toInt();
    if (anterior > 0)
        schema::update(c, QStringLiteral("detalle_rodeos"), { { QStringLiteral("id_cat"), anterior } },
            QStringLiteral("ID_det = ?"), { rs.at(0, 1).toInt() });
    c.execute(QStringLiteral("delete from Cambio_categoria where Id = ?"), { id });
}

void eliminar(db::Connection& c, const RegistroSeleccionado& r, TipoMovimiento t, const QDate& hoy)
{
    // There is no default branch, so a kind added to the enum does nothing here until it gets its
    // own case.
    switch (t) {
    case TipoMovimiento::RemitoCompra:
    case TipoMovimiento::RemitoVenta:
    case TipoMovimiento::Muerte:
        deshacerNota(c, r.id, hoy);
        break;
    case TipoMovimiento::CambioCorral:
        deshacerCambio(c, r.id);
        break;
    case TipoMovimiento::LiquidacionCompra:
    case TipoMovimiento::LiquidacionVenta:
        // A settlement that cannot be deleted stops the whole selection, not just its own row.
        if (Outcome o = commercial::Borrar_Liquidacion(c, r.id); !o.isOk())
            throw Rechazo { o };
        break;
    case TipoMovimiento::Pesada:
        // Only the row: what the weighing gave the batch stays (its category change is listed apart).
        c.execute(QStringLiteral("delete from Pesadas where ID = ?"), { r.id });
        break;
    case TipoMovimiento::Tratamiento:
        // Its batches go with it (Relation23 cascades).
        c.execute(QStringLiteral("delete from Tratamientos_Sanitarios where ID = ?"), { r.id });
        break;
    case TipoMovimiento::Recategorizacion:
        deshacerRecategorizacion(c, r.id);
        break;
    }
}

bool esLiquidacion(TipoMovimiento t)
{
    return t == TipoMovimiento::LiquidacionCompra || t == TipoMovimiento::LiquidacionVenta;
}

} // namespace

Outcome eliminarRegistros(db::Connection& c, const std::vector<RegistroSeleccionado>& filas, const QDate& hoy)
{
    // Every kind is resolved before the transaction opens, so one row with an unknown kind text,
    // such as a detail row, refuses the selection with nothing changed.
    std::vector<std::pair<RegistroSeleccionado, TipoMovimiento>> orden;
    for (const RegistroSeleccionado& r : filas) {
        const std::optional<TipoMovimiento> t = tipoDeTexto(r.tipo);
        if (!t)
            return Outcome::refused(
                QStringLiteral("No se puede eliminar datos contenidos"), MsgIcon::Exclamation, kTitulo);
        orden.emplace_back(r, *t);
    }
    // Settlements first: the notes they release may be in the same selection.
    std::stable_partition(orden.begin(), orden.end(), [](const auto& p) { return esLiquidacion(p.second); });
    try {
        db::Transaction t(c);
        for (const auto& [r, tipo] : orden)
            eliminar(c, r, tipo, hoy);
        // Runs once, after the last deletion and before the commit, so that it works on the final
        // batches.
        pens::recontarRodeos(c);
        t.commit();
    } catch (const Rechazo& r) {
        // Rechazo does not derive from std::exception, so the handler below would not catch it.
        return r.outcome;
    } catch (const std::exception& e) {
        return Outcome::failed(e);
    }
    return Outcome::ok();
}

// Stores a corrected weight on one note line and returns both weights with their display texts.
// The user edits either the weight per head or the total, and the other is worked out from
// cabezas.
Result<KilosCorregidos> corregirKilos(
    db::Connection& c, const QString& etiqueta, int columna, double valor, qint64 cabezas)
{
    const bool deNota = etiqueta.contains(QStringLiteral("Compra")) || etiqueta.contains(QStringLiteral("Venta"))
        || etiqueta.contains(QStringLiteral("Muerte"));
    const int dosPuntos = etiqueta.indexOf(QLatin1Char(':'));
    if (!deNota || dosPuntos < 0)
        return Outcome::refused(QStringLiteral("no se puede modificar la fila seleccionada"), MsgIcon::Exclamation);
    // The key is whatever follows the first colon: "Compra:123" gives 123.
    const qint64 idProp = etiqueta.mid(dosPuntos + 1).toLongLong();
    KilosCorregidos k;
    double guardarKgCab = 0;
    if (columna == kColKgCab) {
        k.kgCab = valor;
        k.kgTot = double(cabezas) * valor;
        guardarKgCab = k.kgCab;
    } else {
        k.kgTot = valor;
        // No head means no division; the weight per head is then 0.
        k.kgCab = cabezas > 0 ? valor / double(cabezas) : 0;
        // Only the stored weight per head is rounded, and the total stays as typed: 1000 kg over 3
        // head stores 333 and 1000, while k.kgCab keeps 333.33. An exact half goes to the even
        // number, so 12.5 becomes 12.
        guardarKgCab = fmt::roundHalfEven(k.kgCab, 0);
    }
    k.textoKgCab = fmt::Format(k.kgCab, QStringLiteral("#,##0"));
    k.textoKgTot = fmt::Format(k.kgTot, QStringLiteral("#,##0"));
    try {
        c.execute(QStringLiteral("update Detalle_Rem_Carne set Kg_Cab = ?, KG_Tot = ? where Id_Prop = ?"),
            { guardarKgCab, k.kgTot, idProp });
    } catch (const std::exception& e) {
        return Outcome::failed(e);
    }
    return k;
}

// Both texts must match exactly; any other state text, an empty one included, counts as settled.
Outcome comprobarModificar(const QString& tipo, const QString& estado)
{
    if (tipo != textoTipo(TipoMovimiento::RemitoCompra))
        return Outcome::refused(QStringLiteral("No se permite modificar el movimiento seleccionado"));
    if (estado != QStringLiteral("No Liquidado"))
        return Outcome::refused(QStringLiteral("No se permite modificar el remito por que ya fue Liquidado"));
    return Outcome::ok();
}

} // namespace vf::weighing
