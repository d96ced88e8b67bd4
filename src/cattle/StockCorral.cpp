/*
 * Loads the batches of a pen, lays them out in a grid, applies edits of heads and kilos, and
 * subtracts the lines that wait for a save. A row loaded by Cargar_detalle_corral can be edited
 * with editarFila, travel on inside an EgresoPendiente and become a note line through lineaDe.
 * Nothing here writes to the database or keeps state between calls. After a reload Descontar_Lista
 * therefore has to run again, or heads already pending show as available.
 */
#include "cattle/StockCorral.h"

#include "core/db/Connection.h"
#include "core/format/VbFormat.h"
#include "core/grid/GridModel.h"

#include <QHash>

#include <cmath>

namespace vf::cattle {

// The quantities come from the pending row, not from the batch as stored, so edited heads and
// kilos are what reaches the note. idMov, idIng, estado and idProp keep their defaults here.
LineaRemito lineaDe(const EgresoPendiente& p, const QString& motivo)
{
    const FilaStock& f = p.fila;
    LineaRemito l;
    l.sexo = f.sexo;
    l.idCat = f.idCat;
    l.idCor = f.idCorral;
    l.raza = f.raza;
    l.cabezas = f.cabezas;
    l.kgCab = f.kgCab;
    l.kgTot = f.kgTot;
    l.motivo = motivo;
    l.nTropa = f.tropa;
    l.idDetHac = f.idDet;
    l.hotelero = f.hotelero;
    l.idHot = f.idHot;
    l.engordeD = f.engorde;
    l.importe = p.importe;
    l.motivoMuerte = p.motivoMuerte;
    return l;
}

QString Nombre_Categoria(db::Connection& c, qint64 idCat)
{
    const db::Recordset rs
        = c.query(QStringLiteral("select id_cat, categoria from categorias_hacienda where id_cat = ?"), { idCat });
    return rs.isEmpty() ? QString::fromLatin1(kSinEspecificar) : rs.row(0)[1].toString();
}

QString Nombre_Hotelero(db::Connection& c, qint64 idHot)
{
    if (idHot == 0)
        return QStringLiteral("Propio");
    const db::Recordset rs
        = c.query(QStringLiteral("select Nro_prov, Razon from proveedores where Nro_prov = ?"), { idHot });
    return rs.isEmpty() ? QString::fromLatin1(kSinEspecificar) : rs.row(0)[1].toString();
}

std::optional<QString> Buscar_Corral(db::Connection& c, const QString& descripcion)
{
    // Ids are text, so val(id) sorts them as numbers: pen 9 comes before pen 10, which text order
    // would reverse. The second key settles ids of equal value, such as 7 and 07.
    const db::Recordset rs
        = c.query(QStringLiteral("select id from rodeos where descripcion = ? order by val(id), id"), { descripcion });
    if (rs.isEmpty())
        return std::nullopt;
    return rs.row(0)[0].toString();
}

std::vector<FilaStock> Cargar_detalle_corral(db::Connection& c, const QString& idCorral)
{
    std::vector<FilaStock> out;
    if (idCorral.isEmpty())
        return out;
    // The loop below reads these columns by position, r[0] to r[11], so a change to the list has
    // to be made there too.
    const db::Recordset rs = c.query(
        QStringLiteral("select sexo, N_tropa, id_cat, raza, cabezas, Kg_Cab, Kg_Tot, ID_det, Hotelero, Engorde_D, "
                       "Fec_Ingreso, ID_Ingreso "
                       "from detalle_rodeos where Id_Hac = ? order by ID_det"),
        { idCorral });
    // A pen holds few categories and owners: each name is looked up once.
    QHash<qint64, QString> categorias, hoteleros;
    out.reserve(size_t(rs.rowCount()));
    for (const db::Row& r : rs.rows()) {
        FilaStock f;
        f.sexo = r[0].toString();
        f.tropa = r[1].toString();
        f.idCat = r[2].toInt();
        f.raza = r[3].toString();
        f.cabezas = r[4].toInt();
        f.kgCab = r[5].toDouble();
        f.kgTot = r[6].toDouble();
        f.idCorral = idCorral;
        f.idDet = r[7].toInt();
        f.idHot = r[8].toInt();
        f.engorde = r[9].toDouble();
        f.fecIngreso = r[10].toDateTime();
        f.idIngreso = r[11].toInt();
        // Thirty batches of two categories and one owner other than 0 cost four queries: one for
        // the batches, two for categories, one for the owner.
        if (!categorias.contains(f.idCat))
            categorias.insert(f.idCat, Nombre_Categoria(c, f.idCat));
        if (!hoteleros.contains(f.idHot))
            hoteleros.insert(f.idHot, Nombre_Hotelero(c, f.idHot));
        f.categoria = categorias.value(f.idCat);
        f.hotelero = hoteleros.value(f.idHot);
        out.push_back(std::move(f));
    }
    return out;
}

void columnasStock(grid::GridModel& g, const std::map<int, int>& anchos, int ancho10)
{
    // A width of 0 listed in anchos counts as given, so it hides the column instead of falling
    // back to the default w.
    const auto ancho = [&](int item, int w) {
        const auto it = anchos.find(item);
        return it == anchos.end() ? w : it->second;
    };
    // A width of 0 hides the column for good.
    const auto texto = [&](int item, const char* caption, int w) {
        const int a = ancho(item, w);
        return &g.addColumn(item, QString::fromUtf8(caption), a, a > 0);
    };
    const auto kilos = [&](int item, const char* caption) {
        texto(item, caption, 70)->setNumberFormat(QStringLiteral("#,##0.00")).setEditable(true);
    };
    texto(ColSexo, "Sexo", 50);
    texto(ColTropa, "N° Tropa", 100);
    texto(ColCategoria, "Categoria", 100);
    texto(ColRaza, "Raza", 100);
    texto(ColCabezas, "Cabezas", 70)->setNumberFormat(QStringLiteral("0"), fmt::NumberKind::Whole).setEditable(true);
    kilos(ColKgCab, "Kg * Cab.");
    kilos(ColKgTot, "Kg Tot.");
    texto(ColIdCat, "cat", 0);
    texto(ColCorral, "corral", 0);
    texto(ColIdDet, "id_det", 0);
    // Editable, so that a tick box in it can be clicked.
    g.addColumn(Col10, QString(), ancho10, false).setEditable(true);
    texto(ColHotelero, "Hotelero", 100);
    texto(ColIdHot, "id_hot", 0);
    texto(ColEngorde, "engo", 0);
}

void vaciarGrilla(grid::GridModel& g)
{
    g.removeAllRecords();
    g.removeAllColumns();
    g.populate();
}

void columnasSinCategorias(grid::GridModel& g)
{
    // The items are collected first so that no column is removed while the list is being walked.
    std::vector<int> resto;
    for (grid::Column* col : g.columns())
        if (col->item() > ColCategoria)
            resto.push_back(col->item());
    for (int item : resto)
        g.removeColumn(item);
}

void mostrarStock(grid::Record& r, const FilaStock& f)
{
    r.set(ColSexo, f.sexo);
    r.set(ColTropa, f.tropa);
    r.set(ColCategoria, f.categoria);
    r.set(ColRaza, f.raza);
    r.set(ColCabezas, double(f.cabezas));
    r.set(ColKgCab, f.kgCab);
    r.set(ColKgTot, f.kgTot);
    r.set(ColIdCat, f.idCat);
    r.set(ColCorral, f.idCorral);
    r.set(ColIdDet, f.idDet);
    r.set(ColHotelero, f.hotelero);
    r.set(ColIdHot, f.idHot);
    r.set(ColEngorde, f.engorde);
}

std::vector<ColumnaPendiente> columnasPendientes(const QString& corral)
{
    // An entry's position is its column number, and textosPendiente returns its texts in this same
    // order, so a column added or moved here has to be added or moved there.
    return { { QStringLiteral("Sexo"), 60 }, { corral, 110 }, { QStringLiteral("Categoria"), 100 },
        { QStringLiteral("Raza"), 80 }, { QStringLiteral("Cabezas"), 70, true },
        { QStringLiteral("Kg. / Cab."), 80, true }, { QStringLiteral("Kg. / totales"), 90, true },
        { QStringLiteral("cat"), 0 }, { QStringLiteral("corral"), 0 }, { QStringLiteral("Motivo"), 0 },
        { QStringLiteral("N Tropa"), 90 }, { QStringLiteral("id_det"), 0 }, { QStringLiteral("Hotelero"), 110 },
        { QStringLiteral("Id_Hot"), 0 } };
}

QStringList textosPendiente(const FilaStock& f, const QString& corral, const QString& motivo)
{
    const QString kilos = QStringLiteral("#,##0.00");
    return { f.sexo, corral, f.categoria, f.raza, QString::number(f.cabezas), fmt::Format(f.kgCab, kilos),
        fmt::Format(f.kgTot, kilos), QString::number(f.idCat), f.idCorral, motivo, f.tropa, QString::number(f.idDet),
        f.hotelero, QString::number(f.idHot) };
}

void Recalcular_Kg_Tot(std::vector<FilaStock>& filas)
{
    for (FilaStock& f : filas)
        f.kgTot = double(f.cabezas) * f.kgCab;
}

void Descontar_Lista(std::vector<FilaStock>& filas, const std::vector<EgresoPendiente>& pendientes)
{
    // Two lines of one batch add up: a row of 10 heads at 200 kilos loses 4, then 3, and is left
    // with 3 heads and 600 kilos. The total follows from the row's own kilos per head, because
    // those of the pending line may have been edited.
    for (const EgresoPendiente& p : pendientes) {
        for (auto it = filas.begin(); it != filas.end(); ++it) {
            if (it->idDet != p.fila.idDet)
                continue;
            it->cabezas -= p.fila.cabezas;
            if (it->cabezas <= 0)
                filas.erase(it);
            else
                it->kgTot = it->kgCab * double(it->cabezas);
            // Leaving at once is required after erase, which invalidates the iterator, and limits
            // the reduction to the first row of the batch.
            break;
        }
    }
}

Outcome editarFila(FilaStock& f, CampoStock campo, std::optional<double> valor, const PlausibleLimits& limites)
{
    switch (campo) {
    case CampoStock::Cabezas:
        // The ceiling is the row's present heads, so edits can only lower them: once 10 has become
        // 6, 8 is refused. NaN gets past the range comparisons and is caught by the floor test,
        // since it equals nothing.
        if (!valor || *valor <= 0 || *valor > double(f.cabezas) || std::floor(*valor) != *valor)
            return Outcome::refused(QString::fromLatin1(kMsgCabezas), MsgIcon::Exclamation);
        f.cabezas = qint64(*valor);
        f.kgTot = f.kgCab * double(f.cabezas);
        return Outcome::ok();
    case CampoStock::KgCab:
    case CampoStock::KgTot:
        if (!valor || !std::isfinite(*valor) || *valor < 0)
            return Outcome::refused(QString::fromLatin1(kMsgSoloNumeros), MsgIcon::Exclamation);
        // A typed total of 1000 over 4 heads gives 250 per head. Without heads there is nothing to
        // divide by, so the row's own figure stands.
        const double kgCab = campo == CampoStock::KgCab ? *valor : f.cabezas > 0 ? *valor / double(f.cabezas) : f.kgCab;
        if (Outcome o = comprobarKgCab(QStringLiteral("Kg * Cab."), kgCab, limites); !o)
            return o;
        // Both values change only after the limits have accepted the kilos per head. A typed total
        // is kept as typed, not rebuilt from the quotient, so 1000 over 3 heads stays exactly
        // 1000.
        f.kgCab = kgCab;
        f.kgTot = campo == CampoStock::KgCab ? *valor * double(f.cabezas) : *valor;
        return Outcome::ok();
    }
    return Outcome::ok();
}

Outcome comprobarValuacion(std::optional<double> valor)
{
    // isfinite is needed because NaN < 1 is false and infinity is above 1, so the last test alone
    // would accept both.
    if (!valor || !std::isfinite(*valor) || *valor < 1)
        return Outcome::refused(QString::fromLatin1(kMsgSoloNumeros), MsgIcon::Exclamation);
    return Outcome::ok();
}

} // namespace vf::cattle
